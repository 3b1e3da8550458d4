/*
 * Plays a few keys through Driver, clicks mnu_Undo and compares the board, counter, history, sound
 * and drawn tiles with the expected state. Only the last push can be taken back: man and crate
 * return one cell, the history loses its last key, and the menu item is disabled until another
 * push. A walk after the push ends the chance to undo, but a bump does not. The board stores no
 * man, so his place is checked apart from the cell codes.
 */
#include <gtest/gtest.h>

#include "core/undo.h"
#include "core/animations.h"
#include "render/tiles.h"
#include "case_name.h"
#include "driver.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

struct UndoCase {
    const char* name;
    const char* row;        // placed at board column 3, row 5, with floor below it
    // 9999 is the case where a push and its undo do not cancel out: the counter ends at 9998, one
    // below where it began.
    std::int32_t steps;     // StepCount before the keys
    const char* keys;       // the last push comes among these
    // The codes are 1 wall, 2 floor, 3 goal, 4 crate and 5 crate on a goal, so "#@* #" reads 12521
    // with floor under the man.
    const char* afterUndo;  // row 5's board codes after the undo (man not stored)
    int manCol;             // the man's place in the row after the undo
    const char* history;
    const char* counter;
    int crateTile;   // pic_Obj column drawn where the pushed crate had come to rest
    // The undo does not turn him: after the keys 98 he keeps frame 4 from the bump, where the push
    // right alone leaves 6.
    int facing;      // the frame the man is drawn with at his old cell
};

const UndoCase kUndo[] = {
    {"push then undo", "#@$  #", 0, "9", "124221", 1, "", "0000", ObjFloor, 6},
    {"off a goal and back", "#@* #", 0, "9", "12521", 1, "", "0000", ObjFloor, 6},
    {"onto a goal and back", "#@$.#", 0, "9", "12431", 1, "", "0000", ObjGoal, 6},
    {"from goal to goal and back", "#@*.#", 0, "9", "12531", 1, "", "0000", ObjGoal, 6},
    {"push, bump, undo", "#@$  #", 0, "98", "124221", 1, "", "0000", ObjFloor, 4},
    {"walk, push, undo", "#@ $ #", 0, "99", "122421", 2, "9", "0001", ObjFloor, 6},
    {"push left", "# $@ #", 0, "7", "124221", 3, "", "0000", ObjFloor, 2},
    {"undo at 9999 shows 9998", "#@$  #", 9999, "9", "124221", 1, "", "9998", ObjFloor, 6},
};

class Undo : public ::testing::TestWithParam<UndoCase> {};

TEST_P(Undo, TakesBackTheLastPush) {
    const UndoCase& c = GetParam();
    Driver d({record({c.row, "#   .#"}, 3, 5)});
    ASSERT_TRUE(d.start());
    const Grid before = d.game.Board;
    d.game.StepCount = c.steps;
    d.keys(c.keys);
    // Both columns are kept from before the undo, because the checks below look at the cells that
    // man and crate have left. A push right from column 4 puts him at 5 and the crate at 6.
    const int crateCol = d.game.PushedCrateCol;
    const int manCol = d.game.ManCol;
    d.fake.sound.played.clear();

    ASSERT_TRUE(d.click("mnu_Undo"));

    std::string row;
    for (int i = 0; c.row[i]; ++i) row += static_cast<char>('0' + d.game.Board(3 + i, 5));
    EXPECT_EQ(row, c.afterUndo);
    if (std::string(c.keys).size() == 1) {
        EXPECT_EQ(d.game.Board, before) << "the whole layout is as before the push";
    }
    EXPECT_EQ(d.manBoardCol(), 3 + c.manCol);
    EXPECT_EQ(d.manBoardRow(), 5);
    EXPECT_EQ(d.game.MoveHistory, c.history);
    EXPECT_EQ(d.counterDigits(d.game.pic_Step), c.counter);
    EXPECT_FALSE(d.game.mnu_Undo.enabled);
    EXPECT_EQ(d.fake.sound.played, std::vector<std::string>{"TVKUNDO.WAV"});

    EXPECT_EQ(d.tileAt(d.game.ManCol, 5), (TileId{SheetSprite, c.facing, 0})) << "the man at his old cell";
    EXPECT_EQ(d.tileAt(manCol, 5), (TileId{SheetObj, ObjCrate, 0})) << "the plain crate back where he stood";
    EXPECT_EQ(d.tileAt(crateCol, 5), (TileId{SheetObj, c.crateTile, 0}));
    // The board code doubles as the tile's column in SheetObj. The saved picture must show the
    // cell he returned to, not the one he left.
    const std::int16_t under = d.game.Board(d.manBoardCol(), 5);
    EXPECT_EQ(d.game.pic_SpriteSave.pixel(16, 16), tileColour(SheetObj, under, 0)) << "the tile under the man";

    // A second undo needs a new push.
    EXPECT_FALSE(d.click("mnu_Undo"));
}

INSTANTIATE_TEST_SUITE_P(Table, Undo, ::testing::ValuesIn(kUndo), CaseName{});

TEST(Undo, AWalkAfterThePushLeavesNothingToTakeBack) {
    Driver d({record({"#@$  #", "#    #"}, 3, 5)});
    ASSERT_TRUE(d.start());
    // 9 pushes the crate right and 0 then walks down into the second row, so the last step is not
    // a push.
    d.keys("90");
    const Grid board = d.game.Board;
    EXPECT_FALSE(d.click("mnu_Undo"));
    EXPECT_EQ(d.game.Board, board);
    EXPECT_EQ(d.game.StepCount, 2);
    EXPECT_EQ(d.game.MoveHistory, "90");
}

TEST(Undo, IsSilentWithSoundOffAndUsesTheScenery) {
    Driver d({record({"#@$  #"}, 3, 5)});
    ASSERT_TRUE(d.start());
    d.game.mnu_Sound.checked = false;
    // Changed after the start, so the undo has to draw with the scenery of the moment, the last
    // number in TileId.
    d.game.SceneryIndex = 3;
    d.key(39);
    ASSERT_TRUE(d.click("mnu_Undo"));
    EXPECT_TRUE(d.fake.sound.played.empty());
    EXPECT_EQ(d.tileAt(3 + 2, 5), (TileId{SheetObj, ObjCrate, 3}));
    EXPECT_EQ(d.tileAt(3 + 3, 5), (TileId{SheetObj, ObjFloor, 3}));
}

TEST(Undo, TheCrateBackOnItsGoalShimmersAgain) {
    Driver d({record({"#@* #"}, 3, 5)});
    ASSERT_TRUE(d.start());
    d.key(39);
    ASSERT_TRUE(d.click("mnu_Undo"));
    EXPECT_EQ(d.game.Board(5, 5), CrateOnGoal);
    EXPECT_EQ(d.tileAt(5, 5), (TileId{SheetObj, ObjCrate, 0})) << "drawn still by the undo";
    tmr_Goal_Timer(d.game);
    EXPECT_EQ(d.tileAt(5, 5).sheet, SheetGoal) << "and joins the shimmer on the next tick";
}

}  // namespace
