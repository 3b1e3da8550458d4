/*
 * Checks the replay of stored solutions. Choosing a solution puts the level back to its start and
 * copies the file into MoveHistory; each press of the trace button then takes the one character at
 * TracePos and tries it as a move. Moves that succeed are appended to that same MoveHistory, so
 * the string grows while it is being read. Solving the level ends the replay with a message and
 * hides the button. A solution or level that cannot be loaded must leave the play in progress
 * untouched, so those tests make a move first and compare afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "driver.h"
#include "files/replay.h"
#include "play_support.h"
#include "core/messages.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// Differs from OriginalRow in the trace column alone.
const char* TracingRow = "trace:1 undo:0 sol:100 select:111 bar:00 other:1 man:1";

void answer(Driver& d, const std::string& typed) { d.fake.dialogs.inputAnswers.push_back(typed); }

// Calls the handler directly, so a press counts even when the button is hidden; tests that care
// about the button check it themselves.
void trace(Driver& d, int presses) {
    for (int i = 0; i < presses; ++i) btn_Trace_Click(d.game);
}

// Level 1 of the default driver: "#@ $ .#" at board (2, 3); "999" solves it.

TEST(Replay, AGenuineSolutionRunsToTracingOver) {
    Driver d;
    d.writeFile("tvksol.1", "999");
    ASSERT_TRUE(d.start());
    d.keys("9");  // moves made so far are thrown away
    // The replay must draw with the scenery in use, so a value other than the initial 0 is set and
    // looked for in the floor pixel below.
    d.game.SceneryIndex = 2;

    ASSERT_TRUE(d.click("mnu_LoadOriginalSol"));

    EXPECT_EQ(d.game.GameMode, Mode::Tracing);
    EXPECT_EQ(d.game.LevelOrigin, Origin::Original);
    EXPECT_EQ(d.game.CurrentFileName, "tvksol.1");
    EXPECT_EQ(d.game.MoveHistory, "999");
    EXPECT_EQ(d.game.TracePos, 0);
    EXPECT_EQ(d.game.StepCount, 0);
    EXPECT_EQ(d.manBoardCol(), 3) << "the level is back at its start";
    EXPECT_TRUE(d.game.btn_Trace.focusRequested);
    EXPECT_EQ(controlState(d), TracingRow) << "an original replay keeps the appearance menus";
    EXPECT_EQ(d.game.pic_SpriteSave.pixel(16, 16), tileColour(SheetObj, 2, 2)) << "floor of the scenery";

    // Arrow keys are not the replay's.
    d.key(39);
    EXPECT_EQ(d.game.StepCount, 0);

    // The first press walks up to the crate, and the second and third push it onto the goal, so
    // the message is due after the third and not before.
    for (int press = 1; press <= 3; ++press) {
        EXPECT_TRUE(d.game.btn_Trace.visible);
        btn_Trace_Click(d.game);
        EXPECT_EQ(d.game.TracePos, press);
        EXPECT_EQ(d.game.StepCount, press) << "one move per press";
        EXPECT_FALSE(d.game.mnu_Undo.enabled) << "a replayed push cannot be taken back";
    }
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::TracingOver});
    EXPECT_FALSE(d.game.btn_Trace.visible);
    EXPECT_EQ(d.game.GameMode, Mode::Tracing);
    EXPECT_EQ(d.game.LevelNumber, 1) << "a replay enters no next level";
    EXPECT_EQ(d.fake.window.aboutShown, 1) << "only the splash";
    EXPECT_EQ(d.readFile("tvksol.1"), "999") << "nothing is saved";
    // Three characters from the file followed by the three moves replayed, which were appended as
    // they were made.
    EXPECT_EQ(d.game.MoveHistory, "999999");
}

TEST(Replay, EveryShippedSolutionTracesItsLevelToTheEnd) {
    const std::filesystem::path source = TOVRIK_SOURCE_DIR;
    std::ifstream levels(source / "assets/data/tovrik.tvk", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(levels)), std::istreambuf_iterator<char>());
    // A level record is 280 bytes, so a remainder would mean a file cut short or with something
    // added.
    ASSERT_EQ(all.size() % 280, 0u);
    Driver d({all});
    ASSERT_TRUE(d.start());
    const int count = d.game.LevelCount;
    ASSERT_GE(count, 1);
    for (int n = 1; n <= count; ++n) {
        std::ifstream in(source / "assets/solutions" / ("tvksol." + std::to_string(n)), std::ios::binary);
        const std::string moves((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(moves.empty()) << n;
        d.writeFile("tvksol." + std::to_string(n), moves);
        // The number in play decides both the solution file that is opened and the level that is
        // shown, so setting it is enough to visit the levels in turn.
        d.game.LevelNumber = n;
        // Messages pile up in the fake; without this the TracingOver of level 1 would fail the
        // checks of level 2.
        d.fake.dialogs.messages.clear();
        ASSERT_TRUE(d.click("mnu_LoadOriginalSol")) << n;
        ASSERT_EQ(d.game.GameMode, Mode::Tracing) << n;
        // All moves but the last, which must leave the level unsolved. A solution with a spare
        // move at its end would be caught here.
        trace(d, static_cast<int>(moves.size()) - 1);
        ASSERT_TRUE(d.fake.dialogs.messages.empty()) << "level " << n << " solved before its last move";
        trace(d, 1);
        ASSERT_EQ(d.messageTexts(), std::vector<std::string>{msg::TracingOver}) << n;
        // One step for each byte means that a shipped solution may hold neither refused moves nor
        // line ends. The step counter stops at 9999, hence the minimum.
        EXPECT_EQ(d.game.StepCount, std::min<std::int32_t>(static_cast<std::int32_t>(moves.size()), 9999)) << n;
        EXPECT_FALSE(d.game.btn_Trace.visible);
        EXPECT_EQ(d.game.LevelNumber, n);
    }
}

TEST(Replay, AFileThatDoesNotSolveGoesOnWithTheMovesThatSucceeded) {
    // A man alone between two walls, with nothing to solve, so the replay cannot end by itself.
    Driver d({record({"#######", "#  @  #", "#######"}, 2, 3)});
    d.writeFile("tvksol.1", "987");
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_LoadOriginalSol"));
    const int start = d.manBoardCol();

    btn_Trace_Click(d.game);  // 9: right
    EXPECT_EQ(d.manBoardCol(), start + 1);
    EXPECT_EQ(d.game.MoveHistory, "9879");
    btn_Trace_Click(d.game);  // 8: into the wall, refused, nothing appended
    EXPECT_EQ(d.game.StepCount, 1);
    EXPECT_EQ(d.game.MoveHistory, "9879");
    btn_Trace_Click(d.game);  // 7: left
    EXPECT_EQ(d.game.MoveHistory, "98797");
    // The file's own moves are used up: the replay reads on into what it appended.
    btn_Trace_Click(d.game);  // 9
    btn_Trace_Click(d.game);  // 7
    // Five presses, one of them refused. The history went from 987 to 9879 and 98797, then
    // positions 4 and 5, the appended 9 and 7, were read and appended once more. The man went
    // right, left, right and left, four steps back to where he began.
    EXPECT_EQ(d.game.TracePos, 5);
    EXPECT_EQ(d.game.MoveHistory, "9879797");
    EXPECT_EQ(d.game.StepCount, 4);
    EXPECT_EQ(d.manBoardCol(), start);
    EXPECT_TRUE(d.game.btn_Trace.visible);
    EXPECT_TRUE(d.fake.dialogs.messages.empty());
}

TEST(Replay, BytesThatAreNoMovesCostOnePressEach) {
    Driver d;
    d.writeFile("tvksol.1", "9 x9\r\n9 ");
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_LoadOriginalSol"));
    EXPECT_EQ(d.game.MoveHistory, "9 x9\r\n9 ") << "kept exactly";
    // Press by press: 9, space, x, 9, carriage return, line feed, 9. The steps go up at presses 1,
    // 4 and 7, and the third step solves the level, so the last space is not reached.
    const int steps[] = {1, 1, 1, 2, 2, 2, 3};
    for (int press = 0; press < 7; ++press) {
        btn_Trace_Click(d.game);
        EXPECT_EQ(d.game.StepCount, steps[press]) << "press " << press + 1;
    }
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::TracingOver});
}

TEST(Replay, AnEmptyFileLoadsAndEveryPressDoesNothing) {
    Driver d;
    d.writeFile("tvksol.1", "");
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_LoadOriginalSol"));
    EXPECT_EQ(d.game.GameMode, Mode::Tracing);
    trace(d, 5);
    // The position moves on even where there is no character to read, which is why it needs the
    // upper bound tested next.
    EXPECT_EQ(d.game.TracePos, 5);
    EXPECT_EQ(d.game.StepCount, 0);
    EXPECT_TRUE(d.game.btn_Trace.visible);
}

TEST(Replay, PressesPastTheLastPositionOfASixteenBitCounterDoNothing) {
    Driver d;
    d.writeFile("tvksol.1", "");
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_LoadOriginalSol"));
    // One short of the largest signed 16-bit value: the first press reaches 32767, and the other
    // two must neither pass it nor wrap round to a negative position.
    d.game.TracePos = 32766;
    trace(d, 3);
    EXPECT_EQ(d.game.TracePos, 32767);
}

TEST(Replay, AMissingSolutionSaysWhereToGetOne) {
    Driver d(numberedLevels(3));
    d.fake.profile.values[{"Tvk", "Level"}] = "3";
    // A solution exists for level 1 but not for level 3, so falling back to some other level's
    // file would be noticed.
    d.writeFile("tvksol.1", "9");
    ASSERT_TRUE(d.start());
    ASSERT_EQ(d.game.LevelNumber, 3);
    // Two moves without solving, so that the step count and the undo state have something to lose.
    d.keys("99");
    const std::string before = controlState(d);
    ASSERT_TRUE(d.click("mnu_LoadOriginalSol"));
    // The name is set before the file is looked for, and stays set when the search fails.
    EXPECT_EQ(d.game.CurrentFileName, "tvksol.3") << "the file of the level in play";
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::SolutionsNotFound});
    EXPECT_EQ(d.fake.dialogs.messages[0].style, 48);
    EXPECT_EQ(d.fake.sound.played.back(), "TVKUNDO.WAV");
    EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
    EXPECT_EQ(d.game.StepCount, 2);
    EXPECT_EQ(controlState(d), before);
}

TEST(Replay, SolutionFilesTheReplayCannotHoldAreRefusedWithAMessage) {
    struct Case {
        std::size_t length;
        bool loads;
    };
    // The limit is 32767 characters, the largest position TracePos takes: that length still loads,
    // and one more is refused.
    for (const Case c : {Case{32767, true}, Case{32768, false}, Case{100000, false}}) {
        Driver d;
        d.writeFile("tvksol.1", std::string(c.length, '8'));
        ASSERT_TRUE(d.start());
        // A step made beforehand separates a refusal, which keeps the count at 1, from a restart,
        // which would clear it.
        d.key(39);
        ASSERT_TRUE(d.click("mnu_LoadOriginalSol"));
        if (c.loads) {
            EXPECT_TRUE(d.fake.dialogs.messages.empty());
            EXPECT_EQ(d.game.GameMode, Mode::Tracing);
            EXPECT_EQ(d.game.MoveHistory.size(), c.length);
        } else {
            EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::SolutionTooLong}) << c.length;
            EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
            EXPECT_EQ(d.game.StepCount, 1) << "the level in play stays";
        }
    }
}

TEST(Replay, ChoosingTheSolutionAgainStartsOver) {
    Driver d;
    d.writeFile("tvksol.1", "999");
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_LoadOriginalSol"));
    trace(d, 2);
    ASSERT_TRUE(d.click("mnu_LoadOriginalSol"));
    EXPECT_EQ(d.game.TracePos, 0);
    EXPECT_EQ(d.game.StepCount, 0);
    // After two presses the history was "99999"; reading the file again must replace it and not
    // add to it.
    EXPECT_EQ(d.game.MoveHistory, "999");
    trace(d, 3);
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::TracingOver});
}

TEST(Replay, AnAppearanceChoiceEndsTheReplayOfAnOriginalLevel) {
    Driver d;
    d.writeFile("tvksol.1", "999");
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_LoadOriginalSol"));
    trace(d, 1);
    ASSERT_TRUE(d.click("mnu_Back(1)"));
    EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
    EXPECT_EQ(controlState(d), OriginalRow);
    EXPECT_EQ(d.game.StepCount, 0);
}

TEST(Replay, ASelfEditedLevelReplaysFromItsOwnPairOfFiles) {
    struct Case {
        const char* typed;
        const char* solution;
        const char* level;
    };
    // The typed text, without its leading space, names both files, so "07" needs selfsol.07 and
    // self.07 although its number is also 7.
    for (const Case c : {Case{" 7", "selfsol.7", "self.7"}, Case{"07", "selfsol.07", "self.07"}}) {
        Driver d;
        d.fake.profile.values[{"Tvk", "SelfLevel"}] = "9";
        d.writeFile(c.level, singleLevel());
        d.writeFile(c.solution, "99");
        ASSERT_TRUE(d.start());
        answer(d, c.typed);
        ASSERT_TRUE(d.click("mnu_LoadSelf"));
        ASSERT_EQ(d.game.GameMode, Mode::EditLoaded);
        ASSERT_TRUE(d.enabled("mnu_LoadSelfSol"));

        ASSERT_TRUE(d.click("mnu_LoadSelfSol"));
        EXPECT_TRUE(d.fake.dialogs.messages.empty()) << c.typed;
        // The solution is read first and the level after it, so the level's name is the one that
        // remains.
        EXPECT_EQ(d.game.CurrentFileName, c.level) << "the level file read last";
        EXPECT_EQ(d.game.GameMode, Mode::Tracing);
        EXPECT_EQ(d.game.LevelOrigin, Origin::SelfEdited);
        EXPECT_FALSE(d.game.frm_Edit.loaded) << "the edit bar closes";
        EXPECT_EQ(controlState(d), "trace:1 undo:0 sol:010 select:000 bar:00 other:1 man:1");
        // Loading for editing had left the man in the Board, so the replay has to take him out and
        // keep him in LevelLayout.
        EXPECT_EQ(d.game.Board(5, 6), Floor) << "the man plays on floor";
        EXPECT_EQ(d.game.LevelLayout(5, 6), ManStart);
        EXPECT_EQ(d.game.Board.count(ManStart), 0);
        EXPECT_EQ(d.counterDigits(d.game.pic_Level), "0007");
        trace(d, 2);
        EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::TracingOver});
        EXPECT_FALSE(d.game.btn_Trace.visible);
    }
}

TEST(Replay, AnOtherLevelReplaysAfterItWasSolved) {
    Driver d;
    d.writeFile("other.bonus", singleLevel());
    ASSERT_TRUE(d.start());
    // The trailing space is dropped from the file names, so both the level and its saved solution
    // end in plain "bonus".
    answer(d, "bonus ");
    ASSERT_TRUE(d.click("mnu_LoadOther"));
    // Solving the level is what writes othersol.bonus, the file that the replay then reads.
    d.keys("99");
    ASSERT_EQ(d.game.GameMode, Mode::OtherSolved);
    ASSERT_EQ(d.readFile("othersol.bonus"), "99");

    ASSERT_TRUE(d.click("mnu_LoadOtherSol"));
    EXPECT_EQ(d.game.GameMode, Mode::Tracing);
    EXPECT_EQ(d.game.CurrentFileName, "other.bonus");
    EXPECT_EQ(controlState(d), "trace:1 undo:0 sol:001 select:000 bar:00 other:1 man:1");
    EXPECT_EQ(d.game.Board(6, 6), Crate) << "the level is back at its start";
    EXPECT_EQ(d.tileAt(5, 6), (TileId{SheetObj, 6, 0}));
    trace(d, 2);
    // Just the last message is compared, since the congratulation for solving the level is already
    // in the list.
    EXPECT_EQ(d.messageTexts().back(), msg::TracingOver);
}

TEST(Replay, ALevelFileGoneSinceLoadingIsReportedAndTheLevelStays) {
    Driver d;
    d.writeFile("other.12", singleLevel());
    d.writeFile("othersol.12", "99");
    ASSERT_TRUE(d.start());
    answer(d, "12");
    ASSERT_TRUE(d.click("mnu_LoadOther"));
    d.key(39);
    // The replay reads the level from its file again, so a level that loaded a moment ago can be
    // missing now, even with its solution still there.
    std::filesystem::remove(d.dir.path() / "other.12");
    const Grid board = d.game.Board;

    ASSERT_TRUE(d.click("mnu_LoadOtherSol"));
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::OtherLevelNotFound});
    EXPECT_EQ(d.game.GameMode, Mode::PlayOther);
    EXPECT_EQ(d.game.Board, board);
    EXPECT_EQ(d.game.StepCount, 1);
    // The solution holds "99", so a history of "9" shows that it was not put in place before the
    // level file was found.
    EXPECT_EQ(d.game.MoveHistory, "9");
    EXPECT_EQ(controlState(d), "trace:0 undo:1 sol:001 select:000 bar:00 other:1 man:1");
}

TEST(Replay, ASolutionLinkedFromOutsideTheGameDirectoryIsNotFound) {
    Driver d;
    TempDir elsewhere;
    {
        // The target holds the very moves that solve level 1, so following the link would start a
        // replay rather than give the message.
        std::ofstream(elsewhere.path() / "moves") << "999";
    }
    std::filesystem::create_symlink(elsewhere.path() / "moves", d.dir.path() / "tvksol.1");
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_LoadOriginalSol"));
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::SolutionsNotFound});
    EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
}

}  // namespace
