/*
 * Plays tiny levels through a Driver whose window, dialogs, sound and profile are fakes, and
 * checks what happens once the goals are covered. A test builds the Driver, calls start(), sends
 * keys, then compares the game's state, the stored profile values and the solution files. Values
 * that the start itself must read, such as the stored level, go into the profile before start().
 * Those that only the ending reads can be set afterwards.
 */
#include <gtest/gtest.h>

#include "core/level_setup.h"
#include "core/moving.h"
#include "case_name.h"
#include "driver.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// Three one-push levels: a single right arrow solves each.
Driver threeLevels() {
    // The middle level has a floor cell between box and goal, so one arrow leaves it unsolved. The
    // tests solve only the first and the third, and use the second as the place to arrive at.
    return Driver({record({"#####", "#@$.#", "#####"}, 2, 2), record({"######", "#@$ .#", "######"}, 2, 2),
                   record({"#####", "#@$.#", "#####"}, 8, 6)});
}

struct AboutSeen {
    bool notice, author, win[4];
};

// The pictures are copied while the window is being shown, because the game puts them back
// afterwards. The callback keeps references to both arguments, so they must outlive the showings,
// and it must be set before start() for the splash to be seen[0]. The returned value is empty and
// carries nothing.
AboutSeen watchAbout(Driver& d, std::vector<AboutSeen>& seen) {
    d.fake.window.onAbout = [&d, &seen] {
        const auto& a = d.game.frm_About;
        seen.push_back({a.img_Notice0.visible, a.img_Author0.visible,
                        {a.img_Win[0].visible, a.img_Win[1].visible, a.img_Win[2].visible, a.img_Win[3].visible}});
    };
    return {};
}

TEST(Completion, OriginalLevelStoresSolutionRaisesProgressAndGoesOn) {
    Driver d = threeLevels();
    std::vector<AboutSeen> seen;
    watchAbout(d, seen);
    ASSERT_TRUE(d.start());
    d.key(39);
    EXPECT_EQ(d.readFile("tvksol.1"), "9");
    ASSERT_EQ(seen.size(), 2u);  // the splash, then the congratulation
    EXPECT_FALSE(seen[1].notice);
    EXPECT_FALSE(seen[1].author);
    EXPECT_TRUE(seen[1].win[0] && seen[1].win[1]);
    EXPECT_FALSE(seen[1].win[2] || seen[1].win[3]);
    // Restored for the next showing.
    EXPECT_TRUE(d.game.frm_About.img_Notice0.visible);
    EXPECT_FALSE(d.game.frm_About.img_Win[0].visible);
    EXPECT_EQ(d.fake.profile.tvk("Level"), "2");
    EXPECT_EQ(d.game.LevelNumber, 2);
    EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
    EXPECT_EQ(d.game.SceneryIndex, 1) << "orderly scenery rule";
    EXPECT_EQ(d.game.StepCount, 0);
    EXPECT_EQ(d.counterDigits(d.game.pic_Level), "0002");
    EXPECT_EQ(d.fake.sound.played.back(), "TVKWIN.WAV");
}

// Solving level 1 with 3 stored moves play on to level 2, but 2 is below 3, so the stored value
// stays.
TEST(Completion, ProgressOnlyGrows) {
    Driver d = threeLevels();
    d.fake.profile.values[{"Tvk", "Level"}] = "3";
    ASSERT_TRUE(d.start());
    EXPECT_EQ(d.game.LevelNumber, 3);
    d.game.LevelNumber = 1;
    StartOriginalLevel(d.game);
    d.key(39);
    EXPECT_EQ(d.game.LevelNumber, 2);
    EXPECT_EQ(d.fake.profile.tvk("Level"), "3");
}

// The one case here where stored progress goes down: solving level 3 of 3 with 3 stored writes 1.
// The other pair of win pictures is shown.
TEST(Completion, TheLastLevelCongratulatesAndStartsAgainFromOne) {
    Driver d = threeLevels();
    std::vector<AboutSeen> seen;
    watchAbout(d, seen);
    d.fake.profile.values[{"Tvk", "Level"}] = "3";
    ASSERT_TRUE(d.start());
    d.key(39);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].win[2] && seen[1].win[3]);
    EXPECT_FALSE(seen[1].win[0] || seen[1].win[1]);
    EXPECT_EQ(d.fake.profile.tvk("Level"), "1");
    EXPECT_EQ(d.game.LevelNumber, 1);
    EXPECT_EQ(d.readFile("tvksol.3"), "9");
}

TEST(Completion, CtrlAltF7CountsAnOriginalLevelSolvedWithoutASolution) {
    Driver d = threeLevels();
    ASSERT_TRUE(d.start());
    d.key(118, CtrlMask);  // Ctrl alone: only the normal check
    EXPECT_EQ(d.game.LevelNumber, 1);
    d.key(118, CtrlMask | AltMask);
    EXPECT_EQ(d.game.LevelNumber, 2);
    EXPECT_FALSE(d.exists("tvksol.1"));
    EXPECT_EQ(d.fake.profile.tvk("Level"), "2");
    // The splash and one congratulation: the Ctrl-only key press showed nothing.
    EXPECT_EQ(d.fake.window.aboutShown, 2);
}

struct ModeCase {
    const char* name;
    Mode mode;
    Origin origin;
    // The name's ending comes from the level names set in the test, with their blanks trimmed: "
    // bonus " gives othersol.bonus and "07 " gives selfsol.07.
    const char* solutionFile;  // "" when none is written
    const char* message;
    Mode after;
};

const ModeCase kModes[] = {
    {"other level", Mode::PlayOther, Origin::Other, "othersol.bonus", "Congratulations!", Mode::OtherSolved},
    {"test of a self-edited level", Mode::TestPlay, Origin::SelfEdited, "selfsol.07", "Test over!", Mode::TestOver},
    {"test of a new level", Mode::TestPlay, Origin::NewLevel, "selfsol.5", "Test over!", Mode::TestOver},
    {"replay", Mode::Tracing, Origin::Original, "", "Tracing over!", Mode::Tracing},
};

class CompletionByMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CompletionByMode, EndsTheLevelItsOwnWay) {
    const ModeCase& c = GetParam();
    Driver d = threeLevels();
    ASSERT_TRUE(d.start());
    // A new level takes the number after the stored one, so 4 here leads to selfsol.5.
    d.fake.profile.values[{"Tvk", "SelfLevel"}] = "4";
    d.game.GameMode = c.mode;
    d.game.LevelOrigin = c.origin;
    d.game.OtherLevelName = " bonus ";
    d.game.SelfLevelName = "07 ";
    d.game.btn_Trace.visible = c.mode == Mode::Tracing;
    if (c.mode == Mode::Tracing) {
        HandleKey(d.game, 39, 0);
    } else {
        d.key(118, CtrlMask | AltMask);  // forcing works only in original play
        EXPECT_TRUE(d.messageTexts().empty());
        d.key(39);
    }
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(d.fake.dialogs.messages.back().title, "TOVRIK");
    EXPECT_EQ(d.fake.dialogs.messages.back().style, 48);
    EXPECT_EQ(d.game.GameMode, c.after);
    EXPECT_FALSE(d.game.mnu_Undo.enabled);
    EXPECT_FALSE(d.game.btn_Trace.visible);
    if (*c.solutionFile) {
        EXPECT_EQ(d.readFile(c.solutionFile), "9");
    }
    // Level 1 of the original set is what start() loaded, so these two checks prove that no other
    // mode counts as original progress.
    EXPECT_FALSE(d.exists("tvksol.1"));
    EXPECT_EQ(d.fake.profile.tvk("Level"), std::nullopt);
    EXPECT_EQ(d.fake.sound.played, (std::vector<std::string>{"TVKGOAL.WAV", "TVKWIN.WAV"}));
}

INSTANTIATE_TEST_SUITE_P(Table, CompletionByMode, ::testing::ValuesIn(kModes), CaseName{});

TEST(Completion, AnUnwritableSolutionIsReportedAndTheLevelStillEnds) {
    Driver d = threeLevels();
    ASSERT_TRUE(d.start());
    // A folder in the solution file's place cannot be written, even by root.
    std::filesystem::create_directory(d.dir.path() / "tvksol.1");
    d.key(39);
    EXPECT_EQ(d.messageTexts().size(), 1u);
    EXPECT_EQ(d.game.LevelNumber, 2);
    EXPECT_EQ(d.fake.profile.tvk("Level"), "2");
}

// The check for a solved level runs after an arrow even when the move is refused, not on loading.
// No step was made, so the solution file exists but is empty.
TEST(Completion, AlreadyCoveredGoalsSolveOnTheFirstArrowEvenRefused) {
    Driver d({record({"####", "#@*#", "####"}, 2, 2), record({"####", "#@*#", "####"}, 2, 2)});
    ASSERT_TRUE(d.start());
    d.key(38);  // into the wall
    EXPECT_EQ(d.game.LevelNumber, 2);
    EXPECT_TRUE(d.exists("tvksol.1"));
    EXPECT_EQ(d.readFile("tvksol.1"), "");
}

// With no goals, "every goal covered" would hold trivially; the count of one is the splash alone.
TEST(Completion, ALevelWithoutGoalsIsNeverSolved) {
    Driver d({record({"####", "#@ #", "####"}, 2, 2)});
    ASSERT_TRUE(d.start());
    d.keys("97");
    EXPECT_EQ(d.game.LevelNumber, 1);
    EXPECT_EQ(d.fake.window.aboutShown, 1);
}

// Level 3 is the last of three, so play returns to 1 although 50 is stored. Unlike a stored 3, the
// 50 is left as it is.
TEST(Completion, AStoredLevelBeyondTheFileNeverLeadsPastItsEnd) {
    Driver d = threeLevels();
    ASSERT_TRUE(d.start());
    // The profile changed behind the game's back.
    d.fake.profile.values[{"Tvk", "Level"}] = "50";
    d.game.LevelNumber = 3;
    StartOriginalLevel(d.game);
    d.key(39);
    EXPECT_EQ(d.game.LevelNumber, 1);
    EXPECT_EQ(d.fake.profile.tvk("Level"), "50");
}

}  // namespace
