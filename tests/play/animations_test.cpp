/*
 * Drives the animation timer handlers by direct calls and checks what each one paints, what it
 * leaves alone and when the window refreshes. A small walled level is loaded through Driver, the
 * game is started, and after a tick the tile in a cell is read back from the image. The sprite
 * timer paints the man without refreshing, so his new frame reaches the screen with the goal
 * timer's refresh. Frame counters and the chosen character and scenery sit in the shared game
 * state, which some tests set directly to avoid the restart a menu choice brings.
 */
#include <gtest/gtest.h>

#include "driver.h"
#include "core/animations.h"
#include "render/tiles.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// Two crates on goals at board (4, 3) and (6, 3); the man at (3, 3).
Driver shimmering() { return Driver({record({"#######", "#@* *.#", "#######"}, 2, 2)}); }

// Each facing owns a pair of columns and a tick swaps to the other one: 0 and 1 at the start, 2
// and 3 once he faces left.
TEST(SpriteTimer, TheManShiftsBetweenTheTwoFramesOfHisFacing) {
    Driver d = shimmering();
    ASSERT_TRUE(d.start());
    const int refreshes = d.fake.window.refreshes;
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        tmr_Sprite_Timer(d.game);
        frames.push_back(d.tileAt(d.game.ManCol, d.game.ManRow).column);
        EXPECT_EQ(d.tileAt(d.game.ManCol, d.game.ManRow).sheet, SheetSprite);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(d.fake.window.refreshes, refreshes) << "the goal timer shows his frames";

    d.key(37);  // refused into the wall, but he turns left
    tmr_Sprite_Timer(d.game);
    EXPECT_EQ(d.tileAt(d.game.ManCol, d.game.ManRow).column, 3);
    tmr_Sprite_Timer(d.game);
    EXPECT_EQ(d.tileAt(d.game.ManCol, d.game.ManRow).column, 2);
}

TEST(SpriteTimer, DrawsFromTheRowOfTheCharacterAndScenery) {
    Driver d = shimmering();
    ASSERT_TRUE(d.start());
    d.game.CharacterIndex = 1;
    d.game.SceneryIndex = 4;
    d.game.FacingFrame = 6;
    tmr_Sprite_Timer(d.game);
    // The column is the partner of frame 6, and the row is 7 * character + scenery, here 7 * 1 + 4
    // = 11.
    EXPECT_EQ(d.tileAt(d.game.ManCol, d.game.ManRow), (TileId{SheetSprite, 7, 11}));
}

TEST(SpriteTimer, AFrameOutsideTheSheetStaysAsItIs) {
    Driver d = shimmering();
    ASSERT_TRUE(d.start());
    // The sheet's frames run from 0 to 7, so 9 belongs to no pair and the tick must not swap it.
    d.game.FacingFrame = 9;
    tmr_Sprite_Timer(d.game);
    EXPECT_EQ(d.game.FacingFrame, 9);
}

TEST(GoalTimer, CratesOnGoalsRunThroughFourFramesAndTheWindowRefreshes) {
    Driver d = shimmering();
    ASSERT_TRUE(d.start());
    d.game.SceneryIndex = 2;
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        const int refreshes = d.fake.window.refreshes;
        tmr_Goal_Timer(d.game);
        EXPECT_EQ(d.fake.window.refreshes, refreshes + 1);
        const TileId a = d.tileAt(4, 3), b = d.tileAt(6, 3);
        EXPECT_EQ(a, b);
        EXPECT_EQ(a.sheet, SheetGoal);
        EXPECT_EQ(a.row, 2);
        frames.push_back(a.column);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    // The handler paints first and advances afterwards: the sixth tick drew frame 1, so the
    // counter already holds the next one, 2.
    EXPECT_EQ(d.game.GoalFrame, 2);
    // The floor keeps row 0 from the drawing at start although SceneryIndex is now 2, because the
    // timer does not repaint it.
    EXPECT_EQ(d.tileAt(5, 3), (TileId{SheetObj, ObjFloor, 0})) << "only cells holding 5";
}

// The refresh may not be skipped when no goal is filled, since the man's frames depend on it to be
// seen.
TEST(GoalTimer, RefreshesEvenWithNoCrateOnAGoal) {
    Driver d({record({"#####", "#@$.#", "#####"}, 2, 2)});
    ASSERT_TRUE(d.start());
    const Surface before = d.game.image;
    const int refreshes = d.fake.window.refreshes;
    tmr_Goal_Timer(d.game);
    EXPECT_EQ(d.fake.window.refreshes, refreshes + 1);
    EXPECT_TRUE(d.game.image == before);
}

// What the screen is handed: the image's changed part since it was last shown.
TEST(ChangedPart, AStepAndTheGoalTimerMarkOnlyTheCellsTheyDraw) {
    Driver d = shimmering();
    ASSERT_TRUE(d.start());
    // Taking the dirty part also clears it, so this drops what start() drew and the next call
    // reports the tick alone.
    d.game.image.takeDirty();
    tmr_Goal_Timer(d.game);
    // One rectangle over both crates on goals, at window cells (4, 3) and (6, 3).
    EXPECT_EQ(d.game.image.takeDirty(), (Rect{4 * Tile, 3 * Tile, 3 * Tile, Tile}));

    Driver plain({record({"######", "#@ $.#", "######"}, 2, 2)});
    ASSERT_TRUE(plain.start());
    plain.game.image.takeDirty();
    tmr_Goal_Timer(plain.game);
    EXPECT_TRUE(plain.game.image.takeDirty().empty()) << "no crate on a goal: nothing new to show";
    plain.key(39);  // a step right, from (3, 3) to (4, 3)
    EXPECT_EQ(plain.game.image.takeDirty(), (Rect{3 * Tile, 3 * Tile, 2 * Tile, Tile}));
    // Both keys fall into one dirty part: the step back marks cells 3 and 4, and the refused key
    // redraws cell 3, already inside that rectangle.
    plain.key(37);
    plain.key(37);  // refused, into the wall: he only turns
    EXPECT_EQ(plain.game.image.takeDirty(), (Rect{3 * Tile, 3 * Tile, 2 * Tile, Tile}));
}

TEST(Timers, DoNothingVisibleWhileTheWindowIsMinimised) {
    Driver d = shimmering();
    ASSERT_TRUE(d.start());
    tmr_Goal_Timer(d.game);
    d.fake.window.minimized = true;
    const int refreshes = d.fake.window.refreshes;
    // Taken after one normal tick and compared before the sprite ticks, which are only required
    // not to refresh the window.
    const Surface goalsBefore = d.game.image;
    for (int i = 0; i < 5; ++i) tmr_Goal_Timer(d.game);
    EXPECT_EQ(d.game.GoalFrame, 1) << "no crate-on-goal frame advances";
    EXPECT_TRUE(d.game.image == goalsBefore);
    for (int i = 0; i < 3; ++i) tmr_Sprite_Timer(d.game);
    EXPECT_EQ(d.fake.window.refreshes, refreshes) << "nothing reaches the screen";

    d.fake.window.minimized = false;
    tmr_Goal_Timer(d.game);
    // The animation resumes at the frame where it stopped; the five ticks missed while minimised
    // are not made up.
    EXPECT_EQ(d.game.GoalFrame, 2);
    EXPECT_EQ(d.fake.window.refreshes, refreshes + 1);
}

TEST(Timers, OnlyDraw) {
    Driver d = shimmering();
    ASSERT_TRUE(d.start());
    d.key(40);  // refused; he now faces down
    const GameState& g = d.game;
    // The board, position and counters are copied here while g stays a reference, so the later
    // comparisons set the live state against these copies.
    const Grid board = g.Board;
    const auto man = std::make_pair(g.ManCol, g.ManRow);
    const auto counters = std::make_tuple(g.StepCount, g.GoalCount, g.LevelNumber, g.MoveHistory);
    for (int i = 0; i < 10; ++i) {
        tmr_Goal_Timer(d.game);
        tmr_Sprite_Timer(d.game);
        frm_About_tmr_Icon_Timer(d.game);
    }
    EXPECT_EQ(g.Board, board);
    EXPECT_EQ(std::make_pair(g.ManCol, g.ManRow), man);
    EXPECT_EQ(std::make_tuple(g.StepCount, g.GoalCount, g.LevelNumber, g.MoveHistory), counters);
    EXPECT_EQ(g.GameMode, Mode::PlayOriginal);
}

TEST(AboutIconTimer, WalksTheSmallManThroughAllEightFrames) {
    Driver d = shimmering();
    ASSERT_TRUE(d.start());
    d.game.IconFrame = 0;
    d.game.CharacterIndex = 1;
    d.game.SceneryIndex = 3;
    std::vector<int> frames;
    for (int i = 0; i < 9; ++i) {
        frm_About_tmr_Icon_Timer(d.game);
        const TileId t = decodeColour(d.game.frm_About.pic_Icon.pixel(16, 16));
        EXPECT_EQ(t.sheet, SheetSprite);
        EXPECT_EQ(t.row, 10);
        frames.push_back(t.column);
    }
    // Unlike the goal timer, this one advances before it paints, so a counter of 0 shows frame 1
    // first and 7 wraps to 0.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
}

}  // namespace
