#include <gtest/gtest.h>

#include "core/level_setup.h"
#include "core/moving.h"
#include "case_name.h"
#include "driver.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

struct StepCase {
    const char* name;
    const char* row;   // one row of a level, placed at board column 3, row 5
    int key;
    bool moved;
    const char* after;  // the same row's board codes afterwards (man not stored)
    const char* sound;  // "" for none
};

// The man starts at the '@' of the row; all cases are one key press.
const StepCase kSteps[] = {
    {"walk onto floor", "#@  #", 39, true, "12221", ""},
    {"walk onto goal", "#@. #", 39, true, "12321", ""},
    {"walk left", "# @ #", 37, true, "12221", ""},
    {"push onto floor", "#@$ #", 39, true, "12241", "TVKMOVE.WAV"},
    {"push onto goal", "#@$..#", 39, true, "122531", "TVKGOAL.WAV"},
    {"push off goal onto floor", "#@* #", 39, true, "12341", "TVKMOVE.WAV"},
    {"push from goal to goal", "#@*.#", 39, true, "12351", "TVKGOAL.WAV"},
    {"wall", "#@#", 39, false, "121", ""},
    {"outside", "#@-", 39, false, "120", ""},
    {"crate against crate", "#@$$ #", 39, false, "124421", ""},
    {"crate against crate on goal", "#@$*.#", 39, false, "124531", ""},
    {"crate against wall", "#@$#", 39, false, "1241", ""},
    {"crate against outside", "#@$-", 39, false, "1240", ""},
};

class Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Steps, FollowTheRules) {
    const StepCase& c = GetParam();
    Driver d({record({c.row}, 3, 5)});
    ASSERT_TRUE(d.start());
    const int manBefore = d.manBoardCol();
    d.key(c.key);

    std::string row;
    for (int i = 0; c.row[i]; ++i) row += static_cast<char>('0' + d.game.Board(3 + i, 5));
    EXPECT_EQ(row, c.after);
    EXPECT_EQ(d.manBoardCol(), c.moved ? manBefore + (c.key == 39 ? 1 : -1) : manBefore);
    EXPECT_EQ(d.game.StepCount, c.moved ? 1 : 0);
    EXPECT_EQ(d.game.MoveHistory, c.moved ? (c.key == 39 ? "9" : "7") : "");
    EXPECT_EQ(d.game.StepTaken, c.moved);
    const bool pushed = std::string(c.sound).size() > 0;
    EXPECT_EQ(d.game.mnu_Undo.enabled, pushed);
    std::vector<std::string> expectedSounds;
    if (pushed) expectedSounds.push_back(c.sound);
    EXPECT_EQ(d.fake.sound.played, expectedSounds);
    // He faces the key even when the step is refused.
    EXPECT_EQ(d.game.FacingFrame, c.key == 39 ? 6 : 2);
    EXPECT_EQ(d.counterDigits(d.game.pic_Step), c.moved ? "0001" : "0000");
}

INSTANTIATE_TEST_SUITE_P(Table, Steps, ::testing::ValuesIn(kSteps), CaseName{});

TEST(Steps, TheGridsEdgeRefusesLikeAWall) {
    // Floor reaching the right edge of the grid: the man at column 19 cannot go on,
    // and a crate at column 19 cannot be pushed off the grid.
    Driver d({record({"#@ $"}, 16, 2), record({"#  @"}, 16, 2)});
    ASSERT_TRUE(d.start());
    d.keys("99");
    EXPECT_EQ(d.manBoardCol(), 18);
    EXPECT_EQ(d.game.StepCount, 1);
    EXPECT_EQ(d.game.Board(19, 2), Crate);
    d.game.LevelNumber = 2;
    StartOriginalLevel(d.game);
    d.key(39);
    EXPECT_EQ(d.manBoardCol(), 19);
    EXPECT_EQ(d.game.StepCount, 0);
}

TEST(Steps, UndoStateFollowsTheLastStep) {
    Driver d({record({"#@$  #", "#    #"}, 2, 2)});
    ASSERT_TRUE(d.start());
    d.key(39);  // push
    EXPECT_TRUE(d.game.mnu_Undo.enabled);
    d.key(38);  // refused: wall above
    EXPECT_TRUE(d.game.mnu_Undo.enabled);
    d.key(40);  // walk
    EXPECT_FALSE(d.game.mnu_Undo.enabled);
}

TEST(Steps, CounterSaturatesWhileHistoryGrows) {
    Driver d({record({"#@  #"}, 2, 2)});
    ASSERT_TRUE(d.start());
    d.game.StepCount = 9998;
    d.keys("979");
    EXPECT_EQ(d.game.StepCount, 9999);
    EXPECT_EQ(d.game.MoveHistory, "979");
    EXPECT_EQ(d.counterDigits(d.game.pic_Step), "9999");
}

TEST(Steps, KeysOutsidePlayAndOtherKeysDoNothing) {
    Driver d({record({"#@  #"}, 2, 2)});
    ASSERT_TRUE(d.start());
    for (Mode m : {Mode::EditLoaded, Mode::EditNew, Mode::TestOver, Mode::Tracing, Mode::EditClosed, Mode::OtherSolved}) {
        d.game.GameMode = m;
        d.key(39);
        EXPECT_EQ(d.game.StepCount, 0) << static_cast<int>(m);
    }
    d.game.GameMode = Mode::PlayOriginal;
    d.key(65);  // 'A'
    d.key(118);  // F7 alone
    EXPECT_EQ(d.game.StepCount, 0);
    EXPECT_EQ(d.game.MoveHistory, "");
    EXPECT_EQ(d.game.FacingFrame, 0);
}

TEST(Steps, APushRedrawsExactlyItsThreeCells) {
    Driver d({record({"#.@$ #"}, 3, 5)});
    ASSERT_TRUE(d.start());
    // Board (c, r) is window cell (c, r) with the window's 640 x 442.
    ASSERT_EQ(d.game.OriginCol, 0);
    ASSERT_EQ(d.game.OriginRow, 0);
    const Surface before = d.game.image;
    d.key(39);
    EXPECT_EQ(d.tileAt(5, 5), (TileId{SheetObj, 2, 0})) << "floor restored under the man's old cell";
    EXPECT_EQ(d.tileAt(6, 5), (TileId{SheetSprite, 6, 0})) << "the man facing right";
    EXPECT_EQ(d.tileAt(7, 5), (TileId{SheetObj, 4, 0})) << "the crate on floor";
    int changed = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x)
            changed += d.game.image.pixel(32 * x + 16, 32 * y + 16) != before.pixel(32 * x + 16, 32 * y + 16);
    EXPECT_EQ(changed, 3);
    // Walking back over the goal and off it again restores the goal tile.
    d.keys("77");
    EXPECT_EQ(d.tileAt(4, 5), (TileId{SheetSprite, 2, 0}));
    d.key(39);
    EXPECT_EQ(d.tileAt(4, 5), (TileId{SheetObj, 3, 0})) << "the goal shows again once he leaves it";
}

TEST(Steps, PushOntoGoalDrawsTheStillCrateOnGoal) {
    Driver d({record({"#@$..#"}, 3, 5)});
    ASSERT_TRUE(d.start());
    d.game.SceneryIndex = 4;
    d.game.CharacterIndex = 1;
    d.key(39);
    EXPECT_EQ(d.tileAt(6, 5), (TileId{SheetObj, 5, 4}));
    EXPECT_EQ(d.tileAt(5, 5), (TileId{SheetSprite, 6, 11}));
}

}  // namespace
