/*
 * Drives the menu commands that pick a level by a typed answer, against a real game directory and
 * faked dialogs, profile, sound and window. A test lays out files and profile keys, starts the
 * game, queues its answers and clicks; the click runs its whole dialog loop before it returns, so
 * the answers must be queued first. The outcome is read from the messages, the game mode, the
 * grids and the one-line control state. Refused choices are checked against a snapshot taken
 * before the click, since they must leave the level in play as it was.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/level_setup.h"
#include "case_name.h"
#include "driver.h"
#include "model/level_record.h"
#include "play_support.h"
#include "render/tiles.h"
#include "core/messages.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// Answers go to the end of the queue, so one call can serve several clicks, each dialog taking the
// next one.
void answer(Driver& d, std::initializer_list<std::string> typed) {
    for (const auto& t : typed) d.fake.dialogs.inputAnswers.push_back(t);
}

// ---- "&Replay Original Level" ----

struct ReplayLevelCase {
    // Becomes the test's name through CaseName when the table is instantiated.
    const char* name;
    std::vector<std::string> typed;  // answers in turn; Cancel once they run out
    int level;                       // LevelNumber afterwards (3 = unchanged)
    // One dialog for each answer typed, and a single one for the empty list, which is cancelled at
    // once.
    std::size_t dialogs;
};

// The range is checked on the number as typed and the rounding comes afterwards: 5.4 would round
// to 5 and 0.9 to 1, yet both are refused, while 4.6 passes and becomes 5. Halves go to the even
// neighbour, so 3.5 gives 4 and 2.5 gives 2. Blanks count as a wrong answer and ask again; the
// empty text ends the asking.
const ReplayLevelCase kReplayLevel[] = {
    {"a level reached", {"4"}, 4, 1},
    {"beyond, zero, then a half rounded to even", {"6", "0", "3.5"}, 4, 3},
    {"a half rounded down to even", {"2.5"}, 2, 1},
    {"above the last reached, then rounded up to it", {"5.4", "4.6"}, 5, 2},
    {"fractions outside, then the first", {"5.6", "0.9", "1"}, 1, 3},
    {"spaces around", {" 1 "}, 1, 1},
    {"hexadecimal", {"&H5"}, 5, 1},
    {"exponent", {"2e0"}, 2, 1},
    {"spaces, then nothing", {"   ", ""}, 3, 2},
    {"no number, negative, huge, infinite, then nothing", {"abc", "-1", "1e300", "1e999", ""}, 3, 5},
    {"cancelled", {}, 3, 1},
};

// The parameterised runs are listed as Table/ReplayOriginalLevel, so the plain tests below can
// share the name without sharing this fixture.
class ReplayOriginalLevel : public ::testing::TestWithParam<ReplayLevelCase> {};

TEST_P(ReplayOriginalLevel, AsksUntilAValidNumberOrNothing) {
    const auto& c = GetParam();
    Driver d(numberedLevels(8));
    // Five levels reached out of eight in the file: the upper limit in the prompt must come from
    // the progress and not from the file's length.
    d.fake.profile.values[{"Tvk", "Level"}] = "5";
    ASSERT_TRUE(d.start());
    // Level 3 is put in play by hand so that the default answer, 3, differs from the stored
    // progress, 5.
    d.game.LevelNumber = 3;
    mnu_NewGame_Click(d.game);
    d.key(39);  // one step into level 3
    for (const auto& t : c.typed) d.fake.dialogs.inputAnswers.push_back(t);

    ASSERT_TRUE(d.click("mnu_Level"));

    ASSERT_EQ(d.fake.dialogs.inputs.size(), c.dialogs);
    for (const auto& in : d.fake.dialogs.inputs) {
        EXPECT_EQ(in.prompt, "Please select the level: (1-5)");
        EXPECT_EQ(in.title, "TOVRIK");
        EXPECT_EQ(in.defaultText, "3") << "the same default every time";
    }
    EXPECT_TRUE(d.fake.dialogs.messages.empty());
    EXPECT_EQ(d.game.LevelNumber, c.level);
    // Holds because no row of the table picks level 3 itself. A row that did would restart the
    // level and need a column of 4 and no steps.
    const bool restarted = c.level != 3;
    // A fresh level n has its man at column n + 1, and the one step taken in level 3 adds another.
    // Level 4 restarted and level 3 left alone thus both give 5, and the step count on the next
    // line tells them apart.
    EXPECT_EQ(d.manBoardCol(), c.level + (restarted ? 1 : 2)) << "level " << c.level << " is on the board";
    EXPECT_EQ(d.game.StepCount, restarted ? 0 : 1);
    // Three fixed zeros before the number suit levels of one digit, which is what the table has.
    EXPECT_EQ(d.counterDigits(d.game.pic_Level), "000" + std::to_string(c.level));
    EXPECT_EQ(d.fake.profile.tvk("Level"), "5") << "the progress stays";
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayOriginalLevel, ::testing::ValuesIn(kReplayLevel), CaseName{});

TEST(ReplayOriginalLevel, TheSameLevelAgainRestartsItAndAdvancesTheScenery) {
    Driver d(numberedLevels(3));
    d.fake.profile.values[{"Tvk", "Level"}] = "3";
    ASSERT_TRUE(d.start());
    d.key(39);
    // Read after the step, so that the growth checked below is due to the choice of the level and
    // not to the move.
    const int refreshes = d.fake.window.refreshes;
    answer(d, {"1"});
    ASSERT_TRUE(d.click("mnu_Level"));
    EXPECT_EQ(d.game.SceneryIndex, 1) << "Orderly moves on even for the same level";
    EXPECT_EQ(d.game.StepCount, 0);
    EXPECT_EQ(d.game.MoveHistory, "");
    EXPECT_GT(d.fake.window.refreshes, refreshes);
    EXPECT_EQ(controlState(d), OriginalRow);
}

TEST(ReplayOriginalLevel, ACancelledChoiceKeepsTheScenery) {
    Driver d(numberedLevels(3));
    ASSERT_TRUE(d.start());
    // No answer is queued, so the one dialog is cancelled; its prompt is recorded all the same.
    ASSERT_TRUE(d.click("mnu_Level"));
    EXPECT_EQ(d.fake.dialogs.inputs.at(0).prompt, "Please select the level: (1-1)") << "no Level key reads 1";
    EXPECT_EQ(d.game.SceneryIndex, 0);
}

TEST(ReplayOriginalLevel, AProgressPastTheLevelFileOffersOnlyItsLevels) {
    // Level is only ever written up to the last level; one edited by hand must not lead past it.
    Driver d(numberedLevels(3));
    ASSERT_TRUE(d.start());
    // Changed after the start, which shows that the menu reads the progress afresh at the click.
    // The limit is then the smaller of 70000 and the three levels present, so 9 is refused and 3
    // accepted.
    d.fake.profile.values[{"Tvk", "Level"}] = "70000";
    answer(d, {"9", "3"});
    ASSERT_TRUE(d.click("mnu_Level"));
    EXPECT_EQ(d.fake.dialogs.inputs.at(0).prompt, "Please select the level: (1-3)");
    EXPECT_EQ(d.fake.dialogs.inputs.size(), 2u);
    EXPECT_EQ(d.game.LevelNumber, 3);
}

// ---- "&Load Self-Edit Level" ----

TEST(LoadSelfLevel, WithoutSelfEditedLevelsSaysSoBeforeAnyDialog) {
    // The empty entry stands for a profile without the key; the others are stored as they are.
    // Zero, no number and a negative number must count as no levels at all.
    for (const char* stored : {"", "0", "abc", "-4"}) {
        Driver d;
        if (*stored) d.fake.profile.values[{"Tvk", "SelfLevel"}] = stored;
        ASSERT_TRUE(d.start());
        ASSERT_TRUE(d.click("mnu_LoadSelf"));
        EXPECT_TRUE(d.fake.dialogs.inputs.empty()) << stored;
        EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::NoSelfLevels}) << stored;
        EXPECT_EQ(d.fake.dialogs.messages.at(0).style, 48);
        // The list is compared as a whole, so the sound of the refusal must be the first one
        // played since the driver was made.
        EXPECT_EQ(d.fake.sound.played, std::vector<std::string>{"TVKUNDO.WAV"});
        EXPECT_EQ(controlState(d), OriginalRow);
    }
}

TEST(LoadSelfLevel, LoadsForEditingWithTheEditBar) {
    Driver d;
    d.fake.profile.values[{"Tvk", "SelfLevel"}] = "3";
    // The picture's upper left corner lies at board (4, 5), which puts the man at (5, 6), a crate
    // at (6, 6), a crate on a goal at (7, 6) and a bare goal at (8, 6).
    const std::string level = record({"######", "#@$*.#", "######"}, 4, 5);
    d.writeFile("self.3", level);
    ASSERT_TRUE(d.start());
    // Leaves one move in the history and one on the step counter. Loading resets the counter but
    // keeps the history, which the last check relies on.
    d.key(39);
    // Any value other than 1 would do here; the load has to bring the selection back to 1.
    d.game.SelectedObject = 4;
    // 4 is above the limit and 0 below it, so two dialogs are spent before 3 is taken.
    answer(d, {"4", "0", "3"});

    ASSERT_TRUE(d.click("mnu_LoadSelf"));

    ASSERT_EQ(d.fake.dialogs.inputs.size(), 3u);
    EXPECT_EQ(d.fake.dialogs.inputs[0].prompt, "Please select the level: (1-3)");
    EXPECT_EQ(d.fake.dialogs.inputs[0].defaultText, "3");
    EXPECT_EQ(d.fake.dialogs.inputs[2].defaultText, "3");
    EXPECT_TRUE(d.fake.dialogs.messages.empty());
    EXPECT_EQ(d.game.GameMode, Mode::EditLoaded);
    EXPECT_EQ(d.game.LevelOrigin, Origin::SelfEdited);
    EXPECT_EQ(d.game.SelfLevelName, "3");
    EXPECT_EQ(d.game.CurrentFileName, "self.3");
    EXPECT_EQ(controlState(d), SelfRow);
    EXPECT_TRUE(d.game.tmr_Sprite.enabled);
    EXPECT_TRUE(d.game.frm_Edit.loaded);
    EXPECT_TRUE(d.game.frm_Edit.visible);
    EXPECT_FALSE(d.game.frm_Edit.btn_Edit.enabled);
    EXPECT_TRUE(d.game.frm_Edit.btn_Test.enabled);
    EXPECT_EQ(d.game.SelectedObject, 1);

    // The man stays in both grids while editing.
    const Grid layout = decodeRecord([&] { LevelRecord r; std::copy(level.begin(), level.end(), r.begin()); return r; }());
    EXPECT_EQ(d.game.Board, layout);
    EXPECT_EQ(d.game.LevelLayout, layout);
    EXPECT_EQ(d.manBoardCol(), 5);
    EXPECT_EQ(d.manBoardRow(), 6);
    // Two goals: the bare one and the one under the crate.
    EXPECT_EQ(d.game.GoalCount, 2);
    EXPECT_EQ(d.tileAt(5, 6), (TileId{SheetObj, ObjFirstMan, 0}));
    EXPECT_EQ(d.tileAt(7, 6), (TileId{SheetObj, ObjCrateOnGoal, 0}));
    EXPECT_EQ(d.tileAt(0, 0), (TileId{SheetObj, 0, 0})) << "the background";
    EXPECT_EQ(d.counterDigits(d.game.pic_Level), "0003");
    EXPECT_EQ(d.counterDigits(d.game.pic_Step), "0000");
    EXPECT_EQ(d.game.StepCount, 0);
    EXPECT_EQ(d.game.MoveHistory, "9") << "loading for editing leaves the moves alone";
}

TEST(LoadSelfLevel, TheTypedTextNamesTheFileAndTheCounterShowsItsNumber) {
    struct Case {
        const char* typed;
        const char* file;
        const char* counter;
    };
    // The file name comes from the text and the counter from the number in it. "07" opens self.07
    // and not self.7, though both count as 7, and "3.5" opens self.3.5 while the counter shows the
    // rounded 4. Spaces around the text are dropped for the file name alone.
    const Case cases[] = {{" 7 ", "self.7", "0007"}, {"07", "self.07", "0007"}, {"2.5", "self.2.5", "0002"},
                          {"3.5", "self.3.5", "0004"}, {"&H9", "self.&H9", "0009"}};
    for (const auto& c : cases) {
        Driver d;
        // Nine is the highest number typed below, so the range check lets the whole table through.
        d.fake.profile.values[{"Tvk", "SelfLevel"}] = "9";
        d.writeFile(c.file, singleLevel());
        d.writeFile("self.1", singleLevel());
        ASSERT_TRUE(d.start());
        answer(d, {c.typed});
        ASSERT_TRUE(d.click("mnu_LoadSelf"));
        EXPECT_TRUE(d.fake.dialogs.messages.empty()) << c.typed;
        EXPECT_EQ(d.game.CurrentFileName, c.file) << c.typed;
        EXPECT_EQ(d.game.SelfLevelName, c.typed) << "kept exactly as typed";
        EXPECT_EQ(d.counterDigits(d.game.pic_Level), c.counter) << c.typed;
    }
}

TEST(LoadSelfLevel, AMissingNumberKeepsTheLevelInPlay) {
    Driver d;
    d.fake.profile.values[{"Tvk", "SelfLevel"}] = "3";
    // Files 1 and 3 leave a gap: 2 is within the range offered, so the load fails at the file and
    // not at the number.
    d.writeFile("self.1", singleLevel());
    d.writeFile("self.3", singleLevel());
    ASSERT_TRUE(d.start());
    d.key(39);
    // Both snapshots follow the step, so a refused load that put the level back to its start would
    // be noticed.
    const Grid board = d.game.Board;
    const std::string before = controlState(d);
    answer(d, {"2"});
    ASSERT_TRUE(d.click("mnu_LoadSelf"));
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::SelfLevelNotFound});
    EXPECT_EQ(d.fake.sound.played.back(), "TVKUNDO.WAV");
    EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
    EXPECT_EQ(d.game.Board, board);
    EXPECT_EQ(d.game.StepCount, 1);
    EXPECT_EQ(controlState(d), before);
    EXPECT_EQ(d.game.SelfLevelName, "");
    EXPECT_FALSE(d.game.frm_Edit.loaded);
}

TEST(LoadSelfLevel, ALevelSavedWithoutAManLoadsAsItIsAndTheManTimerStops) {
    Driver d;
    d.fake.profile.values[{"Tvk", "SelfLevel"}] = "1";
    // The spot beside the left wall where a man would stand is plain floor, so neither grid can
    // hold a ManStart cell unless the loader adds one.
    d.writeFile("self.1", record({"#####", "# $.#", "#####"}, 4, 5));
    ASSERT_TRUE(d.start());
    answer(d, {"1"});
    ASSERT_TRUE(d.click("mnu_LoadSelf"));
    EXPECT_EQ(d.game.Board.count(ManStart), 0) << "no man is made up";
    EXPECT_EQ(d.game.LevelLayout.count(ManStart), 0);
    EXPECT_FALSE(d.game.tmr_Sprite.enabled);
}

TEST(LoadSelfLevel, ReloadingClosesTheOldBarAndBuildsANewOne) {
    Driver d;
    d.fake.profile.values[{"Tvk", "SelfLevel"}] = "1";
    d.writeFile("self.1", singleLevel());
    ASSERT_TRUE(d.start());
    answer(d, {"1", "1"});
    ASSERT_TRUE(d.click("mnu_LoadSelf"));
    // A new bar starts with this button off, so switching it on by hand marks the old bar; finding
    // it off again shows that the bar was built anew.
    d.game.frm_Edit.btn_Edit.enabled = true;
    const int changes = d.fake.window.editBarChanges;
    ASSERT_TRUE(d.click("mnu_LoadSelf"));
    EXPECT_GE(d.fake.window.editBarChanges, changes + 2) << "closed, then built again";
    EXPECT_FALSE(d.game.frm_Edit.btn_Edit.enabled);
    EXPECT_TRUE(d.game.mnu_DisBanner.checked);
}

// ---- "Load &Other Level" ----

TEST(LoadOtherLevel, AsksOnceWithTheDefaultOne) {
    Driver d;
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_LoadOther"));
    ASSERT_EQ(d.fake.dialogs.inputs.size(), 1u);
    EXPECT_EQ(d.fake.dialogs.inputs[0].prompt, "Please select the level:");
    EXPECT_EQ(d.fake.dialogs.inputs[0].title, "TOVRIK");
    EXPECT_EQ(d.fake.dialogs.inputs[0].defaultText, "1");
    EXPECT_TRUE(d.fake.dialogs.messages.empty());
    EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
}

TEST(LoadOtherLevel, PlaysTheFileOfTheTypedName) {
    Driver d;
    const std::string level = singleLevel();
    d.writeFile("other.12", level);
    ASSERT_TRUE(d.start());
    // Set to something recognisable, since loading must leave it alone.
    d.game.FacingFrame = 2;
    answer(d, {" 12 "});
    ASSERT_TRUE(d.click("mnu_LoadOther"));

    EXPECT_TRUE(d.fake.dialogs.messages.empty());
    EXPECT_EQ(d.game.GameMode, Mode::PlayOther);
    EXPECT_EQ(d.game.LevelOrigin, Origin::Other);
    EXPECT_EQ(d.game.OtherLevelName, " 12 ");
    EXPECT_EQ(d.game.CurrentFileName, "other.12");
    EXPECT_EQ(controlState(d), OtherRow);
    EXPECT_TRUE(d.game.tmr_Sprite.enabled);
    EXPECT_EQ(d.counterDigits(d.game.pic_Level), "0012");
    EXPECT_EQ(d.counterDigits(d.game.pic_Step), "0000");
    EXPECT_EQ(d.game.FacingFrame, 2) << "he keeps his facing";
    // The man stands on floor in the Board and stays in LevelLayout for the replay.
    EXPECT_EQ(d.game.Board(5, 6), Floor);
    EXPECT_EQ(d.game.LevelLayout(5, 6), ManStart);
    // The saved patch is what gets put back when the man moves on, so it has to hold floor and not
    // the man himself.
    EXPECT_EQ(d.game.pic_SpriteSave.pixel(16, 16), tileColour(SheetObj, ObjFloor, 0));

    // Played like any level; solving it keeps its moves beside it.
    d.keys("99");
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::Congratulations});
    EXPECT_EQ(d.game.GameMode, Mode::OtherSolved);
    EXPECT_EQ(d.readFile("othersol.12"), "99");
}

TEST(LoadOtherLevel, TheCounterShowsTheTypedNumberWithinFourDigits) {
    struct Case {
        const char* typed;
        const char* counter;
    };
    // The number is rounded, halves to even, and held between 0 and 9999: 12345 and 1e300 show
    // 9999, -5 and -1e300 show 0000. Text that is no number counts as 0, yet its file is played
    // all the same.
    const Case cases[] = {{"12", "0012"}, {"abc", "0000"}, {"07", "0007"}, {"2.5", "0002"},  {"12345", "9999"},
                          {"-5", "0000"}, {"1e300", "9999"}, {"-1e300", "0000"}, {"9999.4", "9999"}, {"&HFF", "0255"}};
    for (const auto& c : cases) {
        Driver d;
        d.writeFile(std::string("other.") + c.typed, singleLevel());
        ASSERT_TRUE(d.start());
        answer(d, {c.typed});
        ASSERT_TRUE(d.click("mnu_LoadOther"));
        EXPECT_EQ(d.game.GameMode, Mode::PlayOther) << c.typed;
        EXPECT_EQ(d.counterDigits(d.game.pic_Level), c.counter) << c.typed;
    }
}

TEST(LoadOtherLevel, AMissingFileKeepsEverything) {
    Driver d;
    ASSERT_TRUE(d.start());
    // Two of the three moves that solve level 1: a step to the crate and one push. The push is why
    // the control state further down has undo:1.
    d.keys("99");
    const Grid board = d.game.Board;
    answer(d, {"7"});
    ASSERT_TRUE(d.click("mnu_LoadOther"));
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::OtherLevelNotFound});
    EXPECT_EQ(d.fake.dialogs.messages.at(0).title, "TOVRIK");
    EXPECT_EQ(d.fake.sound.played.back(), "TVKUNDO.WAV");
    EXPECT_EQ(d.game.Board, board);
    EXPECT_EQ(d.game.StepCount, 2);
    EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
    EXPECT_EQ(d.game.OtherLevelName, "");
    EXPECT_EQ(controlState(d), "trace:0 undo:1 sol:100 select:111 bar:00 other:1 man:1");
}

TEST(LoadOtherLevel, EndsTheEditingOfALoadedLevel) {
    Driver d;
    d.fake.profile.values[{"Tvk", "SelfLevel"}] = "1";
    d.writeFile("self.1", singleLevel());
    d.writeFile("other.x", singleLevel());
    ASSERT_TRUE(d.start());
    // One answer for each of the two clicks: "1" goes to the self-edited level, "x" to the other
    // one.
    answer(d, {"1", "x"});
    ASSERT_TRUE(d.click("mnu_LoadSelf"));
    ASSERT_TRUE(d.game.frm_Edit.loaded);
    ASSERT_TRUE(d.click("mnu_LoadOther"));
    EXPECT_FALSE(d.game.frm_Edit.loaded);
    EXPECT_EQ(d.game.GameMode, Mode::PlayOther);
    EXPECT_EQ(controlState(d), OtherRow);
    // While editing, the man is a cell of the Board; in play he must be gone from it and stand on
    // floor.
    EXPECT_EQ(d.game.Board.count(ManStart), 0);
    // "&New" brings original play back with its menus.
    ASSERT_TRUE(d.click("mnu_NewGame"));
    EXPECT_EQ(controlState(d), OriginalRow);
}

TEST(LoadOtherLevel, AFolderIsNoLevelFile) {
    Driver d;
    std::filesystem::create_directory(d.dir.path() / "other.dir");
    ASSERT_TRUE(d.start());
    answer(d, {"dir"});
    ASSERT_TRUE(d.click("mnu_LoadOther"));
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::OtherLevelNotFound}) << "a folder is no level file";
    EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
}

TEST(LoadOtherLevel, AFileThatCannotBeReadSaysSoAndKeepsTheLevel) {
    Driver d;
    ASSERT_TRUE(d.start());
    d.writeFile("other.locked", singleLevel());
    // Set once the game has started, because the start has to read the level file itself.
    d.fake.files.failAt = FileStep::Read;
    answer(d, {"locked"});
    ASSERT_TRUE(d.click("mnu_LoadOther"));
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::LevelFileUnreadable});
    EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
}

TEST(LoadOtherLevel, AShortFileReadsItsMissingCellsAsOutside) {
    Driver d;
    // The cut falls between two neighbours: the wall at (4, 6) is still read, and the man's own
    // cell at (5, 6) reads as Outside. The level is played even so, without a man.
    d.writeFile("other.short", singleLevel().substr(0, 125));
    ASSERT_TRUE(d.start());
    answer(d, {"short"});
    ASSERT_TRUE(d.click("mnu_LoadOther"));
    EXPECT_EQ(d.game.GameMode, Mode::PlayOther);
    EXPECT_EQ(d.game.Board(5, 6), Outside) << "cell 131 and on were never in the file";
    EXPECT_EQ(d.game.Board(4, 6), Wall);
}

// ---- Typed names stay in the game directory ----

TEST(TypedNames, ThatWouldLeaveTheGameDirectoryAreFilesThatDoNotExist) {
    // The length is given because the text has a zero byte inside. Taken as a C string it would
    // end at "1" and reach other.1, which exists.
    const std::string nul("1\0x", 3);
    // The names are put behind "other.", so "/../secret" becomes other./../secret, "a/b" becomes
    // other.a/b and "sub/../secret" becomes other.sub/../secret. The folders made below exist so
    // that these paths lead somewhere; "link" leads out of the directory through a symlink.
    const std::string names[] = {"/../secret", "../secret", "a/b", nul, "sub/../secret", "link"};
    for (const auto& typed : names) {
        Driver d;
        TempDir elsewhere;
        {
            std::ofstream(elsewhere.path() / "secret") << singleLevel();
        }
        // Each of these would reach a level file if the name were taken as a path.
        std::filesystem::create_directory(d.dir.path() / "other.");
        std::filesystem::create_directory(d.dir.path() / "other..");
        std::filesystem::create_directories(d.dir.path() / "other.sub");
        d.writeFile("secret", singleLevel());
        d.writeFile("other.1", singleLevel());
        d.writeFile("b", singleLevel());
        std::filesystem::create_directory(d.dir.path() / "other.a");
        d.writeFile("other.a/b", singleLevel());
        std::filesystem::create_symlink(elsewhere.path() / "secret", d.dir.path() / "other.link");
        ASSERT_TRUE(d.start());
        answer(d, {typed});
        ASSERT_TRUE(d.click("mnu_LoadOther"));
        EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::OtherLevelNotFound}) << typed;
        EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal) << typed;
    }
}

TEST(TypedNames, ALinkToAnotherFileOfTheGameDirectoryIsFollowed) {
    Driver d;
    d.writeFile("other.12", singleLevel());
    // The target is relative, so it is looked up beside the link and stays within the game
    // directory. That is what sets it apart from the link that leads out.
    std::filesystem::create_symlink("other.12", d.dir.path() / "other.alias");
    ASSERT_TRUE(d.start());
    answer(d, {"alias"});
    ASSERT_TRUE(d.click("mnu_LoadOther"));
    EXPECT_EQ(d.game.GameMode, Mode::PlayOther);
}

TEST(TypedNames, ASelfEditedNumberFollowedByAPathIsNotFound) {
    Driver d;
    d.fake.profile.values[{"Tvk", "SelfLevel"}] = "3";
    // The folder makes self.2/../secret a path that really leads to the file "secret"; without it
    // the lookup would fail for want of self.2.
    std::filesystem::create_directory(d.dir.path() / "self.2");
    d.writeFile("secret", singleLevel());
    ASSERT_TRUE(d.start());
    // The number read from this text is 2, which passes the range check, so the refusal has to
    // come from the file name.
    answer(d, {"2/../secret"});
    ASSERT_TRUE(d.click("mnu_LoadSelf"));
    EXPECT_EQ(d.fake.dialogs.inputs.size(), 1u) << "2 is in range";
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::SelfLevelNotFound});
    EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
}

TEST(TypedNames, ASolutionIsNeverWrittenThroughALinkLeadingOut) {
    Driver d;
    TempDir elsewhere;
    {
        std::ofstream(elsewhere.path() / "kept") << "outside";
    }
    d.writeFile("other.12", singleLevel());
    std::filesystem::create_symlink(elsewhere.path() / "kept", d.dir.path() / "othersol.12");
    ASSERT_TRUE(d.start());
    answer(d, {"12"});
    ASSERT_TRUE(d.click("mnu_LoadOther"));
    d.keys("99");
    // The failed save is reported before the congratulation and does not take the solved level
    // away. The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(d.messageTexts(), (std::vector<std::string>{msg::SolutionNotSaved, msg::Congratulations}));
    std::ifstream in(elsewhere.path() / "kept");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "outside");
}

}  // namespace
