/*
 * Drives the level editor through Driver and checks four things: the check before testing or
 * saving, test play, leaving the editor, and the self.N files with the SelfLevel number in the
 * profile. A typical test opens a new or loaded level, paints cells, may play it with keys, then
 * presses a button and compares mode, messages and files. Two grids carry the state: LevelLayout
 * holds the level as edited, and Board is what the test play changes. Saving takes LevelLayout, so
 * a level saved in the middle of a test still has its man and crates where they were placed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor_fixture.h"
#include "model/level_record.h"
#include "core/messages.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// These texts are compared whole with the dialogs shown, so a change of wording in the game has to
// be made here too.
const char* const NoMan = "Please set the initial position of the man!";
const char* const Unbalanced = "Total objects are not equal to total goals!";
// The reason in brackets is either the system's text for an error number or the game's own wording
// for a refused file name.
std::string notSaved(const std::string& why) {
    return "The edited level could not be saved in the game directory (" + why + "). It is still in the editor.";
}

// Turns the encoded record into a string so that it can be compared directly with what readFile
// returns. Cell (c, r) is the character at c + 20 * r.
std::string recordOf(const Grid& grid) {
    const LevelRecord r = encodeRecord(grid);
    return std::string(r.begin(), r.end());
}

// Has to return void, because a failing ASSERT leaves the function with a plain return.
void newLevel(Driver& d) {
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_Edit"));
}

// The editor is still open, in the mode it had, with the level as edited.
void expectStillEditing(Driver& d, Mode mode, const Grid& layout) {
    // The mode is a parameter because a save that fails during a test must leave TestPlay as it
    // was, not drop back to editing.
    EXPECT_EQ(d.game.GameMode, mode);
    EXPECT_TRUE(d.game.frm_Edit.loaded);
    EXPECT_TRUE(d.item("mnu_DisBanner").checked);
    EXPECT_TRUE(d.enabled("mnu_DisBanner"));
    EXPECT_EQ(d.game.LevelLayout, layout);
}

// One level with the messages its check must give, in order, and the counts it must leave in
// GoalCount and CrateCount. An empty message list means that the check passes.
struct CheckCase {
    const char* name;
    std::string level;  // painted over the fresh board; "" leaves it as it is
    bool overwriteMan;
    std::vector<std::string> messages;
    int goals, crates;
};

// The check compares counts and looks for a man, nothing more: a level without walls passes, and
// so does a fresh one with 0 goals and 0 crates. A crate on a goal counts on both sides, so
// "#@$$*..#" has 2 + 1 crates and 1 + 2 goals.
TEST(LevelCheck, Cases) {
    const CheckCase cases[] = {
        {"fresh level", "", false, {}, 0, 0},
        {"one crate on a goal", record({"#####", "#@*##", "#####"}, 2, 2), false, {}, 1, 1},
        {"3 crates, 3 goals", record({"########", "#@$$*..#", "########"}, 2, 2), false, {}, 3, 3},
        {"3 crates, 4 goals", record({"#########", "#@$$*...#", "#########"}, 2, 2), false, {Unbalanced}, 4, 3},
        {"no walls at all", record({"@ $ ."}, 2, 2), false, {}, 1, 1},
        {"no man", record({"#####", "#@$.#", "#####"}, 2, 2), true, {NoMan}, 1, 1},
        {"no man and unbalanced", record({"#####", "#@$$.#", "#####"}, 2, 2), true, {NoMan, Unbalanced}, 1, 2},
    };
    for (const CheckCase& cc : cases) {
        SCOPED_TRACE(cc.name);
        Driver d;
        newLevel(d);
        if (!cc.level.empty()) paint(d, cc.level);
        // The records with a wall frame start at (2, 2), which puts their '@' at (3, 3). Floor
        // pressed there takes the man away again and leaves the other cells as painted.
        if (cc.overwriteMan) place(d, Floor, 3, 3);
        const bool passes = cc.messages.empty();
        EXPECT_EQ(VerifyEditedLevel(d.game), passes);
        // Compared before btn_Test_Click below, which checks the level once more. With both faults
        // present both messages are expected, the man's first, so the check must not stop at the
        // first one.
        EXPECT_EQ(d.messageTexts(), cc.messages);
        // One sound for each message: two messages give the sound twice, and a passing check gives
        // none.
        EXPECT_EQ(d.fake.sound.played, std::vector<std::string>(cc.messages.size(), "TVKUNDO.WAV"));
        for (const auto& m : d.fake.dialogs.messages) {
            EXPECT_EQ(m.title, "TOVRIK");
            EXPECT_EQ(m.style, 48);
        }
        EXPECT_EQ(d.game.GoalCount, cc.goals);
        EXPECT_EQ(d.game.CrateCount, cc.crates);

        // "&Test" goes on exactly when the check passes.
        btn_Test_Click(d.game);
        EXPECT_EQ(d.game.GameMode, passes ? Mode::TestPlay : Mode::EditNew);
        EXPECT_EQ(d.game.frm_Edit.btn_Test.enabled, !passes);
    }
}

TEST(TestPlay, PlaysToTestOverAndKeepsTheSolution) {
    Driver d;
    // With 6 levels counted the new one is number 7, which is why the solution is looked for in
    // selfsol.7 further down.
    d.fake.profile.values[{"Tvk", "SelfLevel"}] = "6";
    newLevel(d);
    paint(d, record({"######", "#@$ .#", "######"}, 2, 2));
    d.keys("9");
    EXPECT_EQ(d.manBoardCol(), 3) << "arrow keys wait for the test";
    // Blanked so that the tile read from it later must have been put there by the start of the
    // test.
    d.game.pic_SpriteSave = Surface(32, 32);
    const int focus = d.fake.window.mainFocus;

    btn_Test_Click(d.game);
    const GameState& g = d.game;
    EXPECT_EQ(g.GameMode, Mode::TestPlay);
    EXPECT_EQ(g.StepCount, 0);
    EXPECT_TRUE(g.MoveHistory.empty());
    EXPECT_EQ(d.counterDigits(g.pic_Step), "0000");
    EXPECT_TRUE(g.frm_Edit.btn_Edit.enabled);
    EXPECT_FALSE(g.frm_Edit.btn_Test.enabled);
    // Board and LevelLayout part here. In play the man is kept outside the board and floor takes
    // his cell, while the layout keeps ManStart so that the test can be restarted and the level
    // saved.
    EXPECT_EQ(g.Board(3, 3), Floor) << "the man leaves the board";
    EXPECT_EQ(g.LevelLayout(3, 3), ManStart);
    EXPECT_EQ(d.fake.window.mainFocus, focus + 1);
    // The picture saved from under the man is plain floor, which is what has to reappear when he
    // leaves his starting cell.
    EXPECT_EQ(decodeColour(g.pic_SpriteSave.pixel(5, 5)), (TileId{SheetObj, 2, 0}));
    EXPECT_TRUE(g.frm_Edit.loaded) << "the bar stays up";

    place(d, Wall, 6, 6);
    EXPECT_EQ(g.Board(6, 6), Outside) << "no editing during the test";
    d.keys("9");
    // The man is at (3, 3), the crate at (4, 3) and the goal at (6, 3). The first step pushes the
    // crate to column 5 and turns undo on; the second puts it on the goal, ends the test and turns
    // undo off again.
    EXPECT_TRUE(d.enabled("mnu_Undo"));
    d.keys("9");
    EXPECT_EQ(g.GameMode, Mode::TestOver);
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{"Test over!"});
    EXPECT_EQ(d.readFile("selfsol.7"), "99");
    EXPECT_FALSE(d.enabled("mnu_Undo"));
    EXPECT_EQ(g.LevelLayout(4, 3), Crate) << "play never changes the edited layout";
    EXPECT_EQ(g.LevelLayout(6, 3), Goal);
    place(d, Wall, 6, 6);
    EXPECT_EQ(g.Board(6, 6), Outside);
    d.keys("7");
    EXPECT_EQ(g.StepCount, 2) << "keys wait after the test is over";
}

// The solution goes under the name typed when loading, with its blanks trimmed: " 7 " gives
// selfsol.7.
TEST(TestPlay, ALoadedLevelKeepsItsSolutionUnderItsTypedName) {
    Driver d;
    ASSERT_TRUE(d.start());
    openSelfLevel(d, " 7 ", onePushLevel());
    // A second goal against one crate makes the check fail. Putting Outside back at (0, 0)
    // restores 1 to 1, and the same button then starts the test.
    place(d, Goal, 0, 0);
    btn_Test_Click(d.game);
    EXPECT_EQ(d.game.GameMode, Mode::EditLoaded) << "a failed check keeps editing";
    place(d, Outside, 0, 0);
    btn_Test_Click(d.game);
    d.keys("9");
    EXPECT_EQ(d.game.GameMode, Mode::TestOver);
    EXPECT_EQ(d.readFile("selfsol.7"), "9");
}

// No goals and no crates are equal counts, so the check passes, but 0 of 0 must not be taken for a
// solved level. The man is surrounded by Outside cells and cannot step anywhere.
TEST(TestPlay, AFreshLevelIsNeverSolved) {
    Driver d;
    newLevel(d);
    btn_Test_Click(d.game);
    d.keys("9907");
    EXPECT_EQ(d.game.GameMode, Mode::TestPlay);
    EXPECT_TRUE(d.messageTexts().empty());
}

// Restarting must rebuild the play from LevelLayout. Starting from the Board left by the earlier
// test would keep moved crates and could lose the goal the man stands on.
TEST(TestPlay, OnABarRebuiltDuringTheTestStartsAgainFromTheEditedLayout) {
    // The man on a goal, a crate pushed (undo on), and a solved test.
    const std::string twoGoals = record({"########", "#@.$ . #", "#  $   #", "########"}, 2, 2);
    struct Case {
        std::string level, keys;
        Mode reached;
    };
    // In twoGoals the man is at (3, 3), a goal at (4, 3) and a crate at (5, 3). "9" leaves him on
    // the goal, "99" also pushes the crate to column 6, and "9" in the one-push level solves it.
    const Case cases[] = {{twoGoals, "9", Mode::TestPlay}, {twoGoals, "99", Mode::TestPlay}, {onePushLevel(), "9", Mode::TestOver}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Driver d;
        newLevel(d);
        paint(d, c.level);
        const Grid edited = d.game.LevelLayout;
        btn_Test_Click(d.game);
        d.keys(c.keys);
        ASSERT_EQ(d.game.GameMode, c.reached);
        // The first click takes the bar down and the second builds it anew with "&Test" enabled,
        // although a test was running or over.
        ASSERT_TRUE(d.click("mnu_DisBanner"));
        ASSERT_TRUE(d.click("mnu_DisBanner"));
        ASSERT_TRUE(d.game.frm_Edit.btn_Test.enabled);

        btn_Test_Click(d.game);
        const GameState& g = d.game;
        EXPECT_EQ(g.GameMode, Mode::TestPlay);
        EXPECT_EQ(g.LevelLayout, edited);
        EXPECT_EQ(d.manBoardCol(), 3);
        EXPECT_EQ(d.manBoardRow(), 3);
        // The board expected in play is the edited layout with floor in the man's cell; nothing
        // else may differ.
        Grid play = edited;
        play(3, 3) = Floor;
        EXPECT_EQ(g.Board, play) << "no goal lost under the man, every crate back";
        // Goals covered by crates have a code of their own, so both codes are counted: twoGoals
        // gives 2 + 0.
        EXPECT_EQ(g.GoalCount, edited.count(Goal) + edited.count(CrateOnGoal));
        EXPECT_EQ(g.StepCount, 0);
        EXPECT_TRUE(g.MoveHistory.empty());
        EXPECT_FALSE(d.enabled("mnu_Undo"));
        // Compares the picture as well as the grids, since tiles from the earlier test could stay
        // on the screen while the data is right. The man's cell must show his starting tile.
        for (int r = 0; r < BoardRows; ++r)
            for (int col = 0; col < BoardCols; ++col)
                ASSERT_EQ(cellTile(d, col, r), editorTile(g, edited(col, r))) << col << "," << r;
    }
}

// "E&xit" from each mode the editor lives in, with each answer.
TEST(ExitEditor, GameModeTransitions) {
    // The mode before leaving, the answer to the question, whether the level is unbalanced first,
    // and the mode afterwards.
    struct Case {
        Mode from;
        int answer;
        bool checkFails;
        Mode to;
    };
    // The one way to stay in the editor is Yes with a level that fails its check. The test modes
    // have no such row: a level passes the check to get there, and presses on the board change
    // nothing during a test.
    const Case cases[] = {
        {Mode::EditNew, ID_NO, false, Mode::EditClosed},     {Mode::EditNew, ID_YES, false, Mode::EditClosed},
        {Mode::EditNew, ID_YES, true, Mode::EditNew},        {Mode::EditLoaded, ID_NO, false, Mode::EditClosed},
        {Mode::EditLoaded, ID_YES, false, Mode::EditClosed}, {Mode::EditLoaded, ID_YES, true, Mode::EditLoaded},
        {Mode::TestPlay, ID_NO, false, Mode::EditClosed},    {Mode::TestPlay, ID_YES, false, Mode::EditClosed},
        {Mode::TestOver, ID_NO, false, Mode::EditClosed},    {Mode::TestOver, ID_YES, false, Mode::EditClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << static_cast<int>(c.from) << " answer " << c.answer
                                          << (c.checkFails ? " failing check" : ""));
        Driver d;
        ASSERT_TRUE(d.start());
        if (c.from == Mode::EditLoaded) {
            openSelfLevel(d, "1", onePushLevel());
        } else {
            ASSERT_TRUE(d.click("mnu_Edit"));
            paint(d, onePushLevel());
        }
        if (c.from == Mode::TestPlay || c.from == Mode::TestOver) btn_Test_Click(d.game);
        if (c.from == Mode::TestOver) d.keys("9");
        // The goal in the corner makes 2 goals against the 1 crate of the one-push level.
        if (c.checkFails) place(d, Goal, 0, 0);
        ASSERT_EQ(d.game.GameMode, c.from);
        // A loaded level may have its file already and a new one has none, so what was there is
        // remembered to show that an unsaved exit leaves it untouched.
        const std::string before = d.exists("self.1") ? d.readFile("self.1") : "";
        // Reaching TestOver has already shown "Test over!"; without clearing, that would be the
        // front message instead of the question.
        d.fake.dialogs.messages.clear();
        d.fake.dialogs.msgAnswers = {c.answer};

        btn_Exit_Click(d.game);
        EXPECT_EQ(d.fake.dialogs.messages.front().text, "Save the edited level?");
        EXPECT_EQ(d.fake.dialogs.messages.front().style, 36);
        EXPECT_EQ(d.game.GameMode, c.to);
        // The bar, the tick in the menu and the menu item's enabled state must change together.
        const bool closed = c.to == Mode::EditClosed;
        EXPECT_EQ(d.game.frm_Edit.loaded, !closed);
        EXPECT_EQ(d.item("mnu_DisBanner").checked, !closed);
        EXPECT_EQ(d.enabled("mnu_DisBanner"), !closed);
        const bool saved = c.answer == ID_YES && !c.checkFails;
        if (saved) {
            EXPECT_EQ(d.readFile("self.1"), recordOf(d.game.LevelLayout));
        } else {
            EXPECT_EQ(d.exists("self.1") ? d.readFile("self.1") : "", before) << "nothing written";
        }
    }
}

// The solution is written when the test is solved, not when the level is saved. Answering No
// therefore leaves selfsol.1 in place, while neither self.1 nor a SelfLevel number appears.
TEST(ExitEditor, NoDiscardsTheEditAndKeepsTheTestSolution) {
    Driver d;
    newLevel(d);
    paint(d, onePushLevel());
    btn_Test_Click(d.game);
    d.keys("9");
    const int profileWrites = d.fake.profile.writes;
    d.fake.dialogs.msgAnswers = {ID_NO};
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.game.GameMode, Mode::EditClosed);
    EXPECT_FALSE(d.exists("self.1"));
    EXPECT_EQ(d.fake.profile.writes, profileWrites);
    EXPECT_EQ(d.fake.profile.tvk("SelfLevel"), std::nullopt);
    EXPECT_EQ(d.readFile("selfsol.1"), "9");

    // Closed: the board stays as drawn, nothing reacts, nothing comes back.
    const Surface shown = d.game.image;
    // A press and a key after closing must leave the picture the same pixel for pixel, so neither
    // the palette nor the man may still react.
    place(d, Wall, 1, 1);
    d.keys("7");
    EXPECT_EQ(d.game.image, shown);
    EXPECT_FALSE(d.game.btn_Trace.visible);
    for (const char* name : {"mnu_SelectScenery", "mnu_SelectMan", "mnu_SelectBack", "mnu_LoadOriginalSol", "mnu_DisBanner"})
        EXPECT_FALSE(d.enabled(name)) << name;
    EXPECT_EQ(d.counterDigits(d.game.pic_Level), "0001");
    // The editor can be entered again.
    ASSERT_TRUE(d.click("mnu_Edit"));
    EXPECT_EQ(d.game.GameMode, Mode::EditNew);
}

TEST(ExitEditor, AFailedCheckKeepsTheBarUntilTheLevelIsPut) {
    Driver d;
    newLevel(d);
    paint(d, record({"#####", "#@$..#", "#####"}, 2, 2));
    // No answer is queued, so the expected messages rely on the fake dialogs answering Yes by
    // themselves. Other tests here that save without setting msgAnswers do the same.
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.messageTexts(), (std::vector<std::string>{"Save the edited level?", Unbalanced}));
    expectStillEditing(d, Mode::EditNew, d.game.LevelLayout);
    EXPECT_FALSE(d.exists("self.1"));

    // The crate replaces the right end of the lower wall and makes it 2 crates to 2 goals. That
    // the level can no longer be solved sensibly does not matter to the check.
    place(d, Crate, 6, 4);
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.game.GameMode, Mode::EditClosed);
    EXPECT_TRUE(d.exists("self.1"));
}

TEST(ExitEditor, DuringATestSavesTheLayoutAsEdited) {
    Driver d;
    newLevel(d);
    paint(d, record({"#######", "#@ $ .#", "#######"}, 2, 2));
    const std::string edited = recordOf(d.game.LevelLayout);
    btn_Test_Click(d.game);
    // The man walks to column 4 and then pushes the crate from column 5 to 6, one short of the
    // goal. The test is still running, with Board different from LevelLayout, when the level is
    // saved.
    d.keys("99");
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.readFile("self.1"), edited);
    EXPECT_EQ(d.readFile("self.1")[3 + 20 * 3], '6') << "the man at his starting cell";
}

TEST(Saving, NewLevelsAreNumberedOnFromSelfLevel) {
    Driver d;
    newLevel(d);
    EXPECT_EQ(d.counterDigits(d.game.pic_Level), "0001");
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.fake.profile.tvk("SelfLevel"), "1");
    EXPECT_EQ(d.readFile("self.1"), recordOf(d.game.LevelLayout)) << "a fresh level saves at once";
    // 20 columns by 14 rows, one character for each cell.
    EXPECT_EQ(d.readFile("self.1").size(), 280u);

    ASSERT_TRUE(d.click("mnu_Edit"));
    EXPECT_EQ(d.counterDigits(d.game.pic_Level), "0002");
    paint(d, onePushLevel());
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.fake.profile.tvk("SelfLevel"), "2");
    EXPECT_EQ(d.readFile("self.2"), onePushLevel());
    const std::string first = d.readFile("self.1");
    // A fresh level is a man at column 9, row 6, and 279 cells of Outside, so these two checks
    // cover the whole record.
    EXPECT_EQ(first[9 + 20 * 6], '6') << "the first level is left alone";
    EXPECT_EQ(std::count(first.begin(), first.end(), '0'), 279);
}

// The number worked out when the editor opened was 1. Saving must go by the profile's value at
// that moment, 4, and so write self.5.
TEST(Saving, SelfLevelIsReadAgainWhenSaving) {
    Driver d;
    newLevel(d);
    // Another level was saved meanwhile, say by a second game directory's run.
    d.fake.profile.values[{"Tvk", "SelfLevel"}] = "4";
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.fake.profile.tvk("SelfLevel"), "5");
    EXPECT_TRUE(d.exists("self.5"));
}

// The highest number is 32767, and a stored value at or above it leaves no number for a new level.
// The counter has four digits and stays at 9999.
TEST(Saving, NoNumberIsLeftAfterTheLast) {
    for (const char* stored : {"32767", "40000", "2147483647"}) {
        SCOPED_TRACE(stored);
        Driver d;
        d.fake.profile.values[{"Tvk", "SelfLevel"}] = stored;
        newLevel(d);
        EXPECT_EQ(d.counterDigits(d.game.pic_Level), "9999");
        place(d, Wall, 0, 0);
        const Grid layout = d.game.LevelLayout;
        btn_Exit_Click(d.game);
        EXPECT_EQ(d.messageTexts().back(),
                  "No more self-edited levels can be numbered: 32767 is the last number. The edited level is still in the "
                  "editor.");
        expectStillEditing(d, Mode::EditNew, layout);
        EXPECT_EQ(d.fake.profile.tvk("SelfLevel"), stored);
        EXPECT_FALSE(d.exists("self.32768"));
        // Read as long long because 2147483647 + 1 does not fit in an int. For the first value
        // this is self.32768 once more.
        EXPECT_FALSE(d.exists(std::string("self.") + std::to_string(std::stoll(stored) + 1)));
    }
}

TEST(Saving, ALoadedLevelIsRewrittenInPlaceKeepingItsTail) {
    Driver d;
    d.fake.profile.values[{"Tvk", "SelfLevel"}] = "9";
    ASSERT_TRUE(d.start());
    openSelfLevel(d, "7", onePushLevel());
    // The tail is added after the level was opened, so it survives only if saving takes it from
    // the file as it is then. The first 280 characters are replaced and the rest is kept.
    d.writeFile("self.7", onePushLevel() + "notes kept by the player");
    place(d, Wall, 0, 0);
    btn_Exit_Click(d.game);
    const std::string saved = d.readFile("self.7");
    EXPECT_EQ(saved.substr(0, 280), recordOf(d.game.LevelLayout));
    EXPECT_EQ(saved[0], '1');
    EXPECT_EQ(saved.substr(280), "notes kept by the player");
    // Rewriting level 7 uses up no new number, so the count stays at 9.
    EXPECT_EQ(d.fake.profile.tvk("SelfLevel"), "9");
    EXPECT_FALSE(d.exists("self.10"));
}

// Blanks go from both ends but the dot inside stays, so the name need not be a number.
TEST(Saving, ALoadedLevelGoesBackUnderItsTrimmedName) {
    Driver d;
    ASSERT_TRUE(d.start());
    openSelfLevel(d, "  2.5 ", onePushLevel());
    place(d, Wall, 0, 0);
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.readFile("self.2.5")[0], '1');
    EXPECT_EQ(d.game.GameMode, Mode::EditClosed);
}

TEST(Saving, ANameThatLeavesTheGameDirectoryIsNotWritten) {
    Driver d;
    ASSERT_TRUE(d.start());
    openSelfLevel(d, "1", onePushLevel());
    // With this directory there, "self.x/../escaped" is a path the system could really open.
    // Without it the write would fail anyway and the test would not show that the name itself is
    // refused.
    std::filesystem::create_directory(d.dir.path() / "self.x");
    d.game.SelfLevelName = "x/../escaped";
    const Grid layout = d.game.LevelLayout;
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.messageTexts().back(), notSaved("not a plain file name"));
    expectStillEditing(d, Mode::EditLoaded, layout);
    EXPECT_FALSE(d.exists("escaped"));
}

// The four steps are failed one at a time, both while editing and while testing. Whichever fails,
// no file may be left over, the number must not be counted, and the editor must stay in its mode.
TEST(Saving, AFailedWriteKeepsTheEditorOpenAndNoFileBehind) {
    for (Mode mode : {Mode::EditNew, Mode::TestPlay}) {
        for (const FileStep step : {FileStep::Open, FileStep::Write, FileStep::Sync, FileStep::Rename}) {
            SCOPED_TRACE(static_cast<int>(mode) * 10 + static_cast<int>(step));
            Driver d;
            newLevel(d);
            paint(d, onePushLevel());
            if (mode == Mode::TestPlay) btn_Test_Click(d.game);
            // A default-made directory_iterator is the end, so this counts the entries. The count
            // also reveals a leftover file under a name the test does not know.
            const auto before = std::distance(std::filesystem::directory_iterator(d.dir.path()), {});
            d.fake.files.failAt = step;
            d.fake.files.failWith = ENOSPC;
            const Grid layout = d.game.LevelLayout;
            btn_Exit_Click(d.game);
            EXPECT_EQ(d.messageTexts().back(), notSaved("No space left on device"));
            EXPECT_EQ(d.fake.sound.played.back(), "TVKUNDO.WAV");
            expectStillEditing(d, mode, layout);
            EXPECT_EQ(d.fake.profile.tvk("SelfLevel"), std::nullopt) << "no number without its file";
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.dir.path()), {}), before);

            // Once the disk has room the same level saves under the same number.
            d.fake.files.failAt.reset();
            // A second exit without the fault must succeed with number 1, which shows that the
            // failed attempt used up nothing.
            btn_Exit_Click(d.game);
            EXPECT_EQ(d.game.GameMode, Mode::EditClosed);
            EXPECT_EQ(d.readFile("self.1"), onePushLevel());
            EXPECT_EQ(d.fake.profile.tvk("SelfLevel"), "1");
        }
    }
}

// A game directory that can no longer be searched holds no level in the way:
// the save says why it fails, not that the numbers ran out.
TEST(Saving, ANewLevelInAFolderThatCannotBeSearchedSaysWhy) {
    Driver d;
    newLevel(d);
    paint(d, onePushLevel());
    // Set after the editor is open, so the fault meets the search for a free number made when
    // saving, not the one made when opening.
    d.fake.files.failAt = FileStep::Find;
    d.fake.files.failWith = EACCES;
    const Grid layout = d.game.LevelLayout;
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.messageTexts().back(), notSaved("Permission denied"));
    expectStillEditing(d, Mode::EditNew, layout);
    EXPECT_FALSE(d.exists("self.1"));
}

TEST(Saving, ANewLevelNeverTakesTheNumberOfAFileThatIsThere) {
    // "SelfLevel" missing, or behind the files: self.1 and self.3 are the player's.
    for (const char* stored : {"", "0", "junk"}) {
        SCOPED_TRACE(stored);
        Driver d;
        // An empty entry leaves the profile without the key. A missing value, "0" and "junk" must
        // all lead to the same number, 3.
        if (*stored) d.fake.profile.values[{"Tvk", "SelfLevel"}] = stored;
        d.writeFile("self.1", "first level");
        // The link points to nothing, so a test that follows links would report self.2 as free.
        // The name is taken all the same, and the new level has to pass over it.
        std::filesystem::create_symlink("nowhere", d.dir.path() / "self.2");
        newLevel(d);
        EXPECT_EQ(d.counterDigits(d.game.pic_Level), "0003") << "the number the level will get";
        paint(d, onePushLevel());
        btn_Test_Click(d.game);
        d.keys("9");
        EXPECT_EQ(d.readFile("selfsol.3"), "9") << "its solution under the same number";
        btn_Exit_Click(d.game);
        EXPECT_EQ(d.game.GameMode, Mode::EditClosed);
        EXPECT_EQ(d.readFile("self.1"), "first level");
        EXPECT_EQ(d.readFile("self.3"), onePushLevel());
        EXPECT_EQ(d.fake.profile.tvk("SelfLevel"), "3");
    }
}

TEST(Saving, ASelfLevelLinkLeadingOutIsNeverWrittenThrough) {
    TempDir outside;
    const auto victim = outside.path() / "victim";
    {
        std::ofstream(victim) << "not the game's";
    }
    Driver d;
    std::filesystem::create_symlink(victim, d.dir.path() / "self.1");
    ASSERT_TRUE(d.start());
    // A new level steps over the link; a loaded level is refused.
    ASSERT_TRUE(d.click("mnu_Edit"));
    paint(d, onePushLevel());
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.readFile("self.2"), onePushLevel());
    openSelfLevel(d, "2", onePushLevel());
    // The file is swapped for a link after loading, so the refusal must come from a look at the
    // file when it is saved, not when it was opened.
    std::filesystem::remove(d.dir.path() / "self.2");
    std::filesystem::create_symlink(victim, d.dir.path() / "self.2");
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.messageTexts().back(), notSaved("not a regular file inside the folder"));
    // Reading follows the link and so shows the outside file. Its old text proves that nothing was
    // written through the link.
    EXPECT_EQ(d.readFile("self.2"), "not the game's");
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the game's");
}

// Even a failure at the rename must leave the old level and its tail complete, so the new text may
// not be written over the old file in place.
TEST(Saving, AFailedRewriteKeepsTheOldFileWhole) {
    for (const FileStep step : {FileStep::Open, FileStep::Write, FileStep::Sync, FileStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        Driver d;
        ASSERT_TRUE(d.start());
        openSelfLevel(d, "4", onePushLevel());
        d.writeFile("self.4", onePushLevel() + "tail");
        place(d, Wall, 0, 0);
        d.fake.files.failAt = step;
        btn_Exit_Click(d.game);
        EXPECT_EQ(d.messageTexts().back(), notSaved("Input/output error"));
        EXPECT_EQ(d.readFile("self.4"), onePushLevel() + "tail");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.dir.path()), {}), 2) << "tovrik.tvk and self.4";
    }
}

TEST(Saving, ALoadedLevelThatCannotBeRewrittenStaysInTheEditor) {
    Driver d;
    ASSERT_TRUE(d.start());
    openSelfLevel(d, "3", onePushLevel());
    std::filesystem::remove(d.dir.path() / "self.3");
    // A directory under the level's name is refused with the same words as a link leading out.
    std::filesystem::create_directory(d.dir.path() / "self.3");
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.messageTexts().back(), notSaved("not a regular file inside the folder"));
    expectStillEditing(d, Mode::EditLoaded, d.game.LevelLayout);
}

// The file is written before the number is stored. If storing fails the level is still safe in
// self.1, so the editor closes and a message tells the player.
TEST(Saving, ANumberThatCannotBeStoredKeepsTheLevelAndSaysSoOnce) {
    Driver d;
    newLevel(d);
    d.fake.profile.writable = false;
    btn_Exit_Click(d.game);
    EXPECT_EQ(d.messageTexts().back(), msg::ProgressNotKept);
    EXPECT_EQ(d.game.GameMode, Mode::EditClosed);
    EXPECT_EQ(d.readFile("self.1"), recordOf(d.game.LevelLayout));
    // The next new level steps over the file its number could not count.
    ASSERT_TRUE(d.click("mnu_Edit"));
    // SelfLevel is still missing, so the search begins at 1 again, finds self.1 there and takes 2.
    // This second failure to store must not bring the message again.
    btn_Exit_Click(d.game);
    EXPECT_TRUE(d.exists("self.2"));
    const auto texts = d.messageTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), msg::ProgressNotKept), 1) << "once a run";
}

}  // namespace

namespace {

TEST(SelfEditedLevel, LoadEditTestAndSaveBackToItsOwnFile) {
    Driver d;
    newLevel(d);
    paint(d, onePushLevel());
    btn_Exit_Click(d.game);
    // A second level raises the count to 2, so that saving level 1 later can be seen to leave the
    // count alone.
    ASSERT_TRUE(d.click("mnu_Edit"));
    btn_Exit_Click(d.game);
    ASSERT_EQ(d.fake.profile.tvk("SelfLevel"), "2");

    d.fake.dialogs.inputAnswers = {"1"};
    ASSERT_TRUE(d.click("mnu_LoadSelf"));
    ASSERT_EQ(d.game.GameMode, Mode::EditLoaded);
    EXPECT_EQ(d.game.SelectedObject, Wall);
    EXPECT_FALSE(d.game.frm_Edit.btn_Edit.enabled);
    // This goal and the crate above it keep the counts equal at 2 to 2, so the test starts. One
    // push fills only the first goal, and the test goes on.
    place(d, Goal, 10, 10);
    place(d, Crate, 10, 9);
    btn_Test_Click(d.game);
    d.keys("9");
    EXPECT_EQ(d.game.GameMode, Mode::TestPlay) << "two goals now";
    btn_Edit_Click(d.game);
    EXPECT_EQ(d.game.GameMode, Mode::EditLoaded);
    // A crate already on its goal replaces the pair: the counts are still 2 to 2, but now the one
    // push is enough to finish.
    place(d, CrateOnGoal, 10, 10);
    place(d, Outside, 10, 9);
    btn_Test_Click(d.game);
    d.keys("9");
    EXPECT_EQ(d.game.GameMode, Mode::TestOver);
    EXPECT_EQ(d.readFile("selfsol.1"), "9");

    btn_Exit_Click(d.game);
    EXPECT_EQ(d.game.GameMode, Mode::EditClosed);
    std::string expected = onePushLevel();
    // The one lasting change to the level is the crate on a goal, code 5, at index 10 + 20 * 10 =
    // 210.
    expected[10 + 20 * 10] = '5';
    EXPECT_EQ(d.readFile("self.1"), expected);
    EXPECT_EQ(d.fake.profile.tvk("SelfLevel"), "2");
    EXPECT_FALSE(d.exists("self.3"));
}

}  // namespace

// Ending the game while a level is edited or tested asks as "E&xit" does; a
// level that was to be saved and could not be keeps the game open.
TEST(EndWhileEditing, AsksAndSavesOrKeepsTheGame) {
    // The fields ends and saved are separate because No ends the game without a file, while Yes on
    // an unbalanced level gives neither.
    struct Case {
        const char* what;
        bool testing;
        std::string level;
        int answer;
        bool ends, saved;
    };
    const std::string balanced = record({"#######", "#@ $ .#", "#######"}, 2, 2);
    const std::string unbalanced = record({"#####", "#@$..#", "#####"}, 2, 2);
    const std::vector<Case> cases = {
        {"No while editing", false, balanced, ID_NO, true, false},
        {"Yes while editing", false, balanced, ID_YES, true, true},
        {"Yes while testing", true, balanced, ID_YES, true, true},
        {"Yes on a level that fails its check", false, unbalanced, ID_YES, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Driver d;
        newLevel(d);
        paint(d, c.level);
        const std::string edited = recordOf(d.game.LevelLayout);
        if (c.testing) {
            btn_Test_Click(d.game);
            // One step is a plain walk here, so the test is still running when the game is ended
            // and the layout must be saved as edited.
            d.keys("9");
        }
        d.fake.dialogs.msgAnswers = {c.answer};
        ASSERT_TRUE(d.click("mnu_Exit"));
        EXPECT_EQ(d.messageTexts().front(), "Save the edited level?");
        EXPECT_EQ(d.fake.window.ended, c.ends);
        EXPECT_EQ(d.game.unloaded, c.ends);
        EXPECT_EQ(d.exists("self.1"), c.saved);
        if (c.saved) {
            EXPECT_EQ(d.readFile("self.1"), edited);
        }
        if (!c.ends) {
            expectStillEditing(d, Mode::EditNew, d.game.LevelLayout);
        }
    }
}

// No level is being edited, so there is nothing to ask about and the game ends at once.
TEST(EndWhileEditing, OutsideTheEditorEndsWithoutAQuestion) {
    Driver d;
    ASSERT_TRUE(d.click("mnu_Exit"));
    EXPECT_TRUE(d.messageTexts().empty());
    EXPECT_TRUE(d.fake.window.ended);
}
