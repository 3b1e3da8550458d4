// What the generator and the checks on the shipped set measure, pinned on
// small levels whose figures can be counted by hand.

#include <gtest/gtest.h>

#include <string>

#include "text_level.h"
#include "tools/levels/level_metrics.h"

using namespace tovrik;
using namespace tovrik::levelgen;
using namespace tovrik::testlevels;

TEST(LevelMetrics, WhatASolutionAsksBeyondPushingStraightHome) {
    // one crate two pushes left and one up from its goal
    const Grid hall = level(
        "########\n"
        "#.     #\n"
        "#  $@  #\n"
        "#      #\n"
        "########\n");
    // two crates in two rows, each with the goal at the end of its own row
    const Grid rows = level(
        "########\n"
        "#@$  . #\n"
        "#  $ . #\n"
        "########\n");
    struct Case {
        const char* what;
        const Grid& level;
        std::string moves;
        int pushes, bound, switches, away;
    } cases[] = {
        {"straight home", hall, {L, L, D, L, U}, 3, 3, 0, 0},
        // the crate first goes right, away from its goal, and comes back round
        {"out of the way first", hall, {D, L, L, U, R, D, R, R, U, L, L, L, D, L, U}, 5, 3, 0, 1},
        {"one crate, then the other", rows, {R, R, R, L, L, D, R, R}, 5, 5, 1, 0},
        {"turn by turn", rows, {R, D, R, L, U, R, D, R, L, U, R}, 5, 5, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayFeel feel = playFeel(c.level, c.moves);
        EXPECT_EQ(straightHomeBound(c.level), c.bound);
        EXPECT_EQ(feel.pushes, c.pushes);
        EXPECT_EQ(feel.steps, static_cast<int>(c.moves.size()));
        EXPECT_EQ(feel.bound, c.bound);
        EXPECT_EQ(feel.beyondBound(), c.pushes - c.bound);
        EXPECT_EQ(feel.crateSwitches, c.switches);
        EXPECT_EQ(feel.cratesAway, c.away);
    }
    // a crate that can reach no goal leaves the bound out of reach
    EXPECT_EQ(straightHomeBound(level("######\n#@$ .#\n######\n")), 2);
    EXPECT_GE(straightHomeBound(level("#####\n#@ $#\n#.  #\n#####\n")), 0x3fff);
}

TEST(LevelMetrics, UntouchedFloorCountsCellsNeitherManNorCrateEnters) {
    // a corridor with a neck down to a pocket of three cells
    const Grid g = level(
        "######\n"
        "#@$ .#\n"
        "## ###\n"
        "#   #\n"
        "#####\n");
    // 8 floor cells: the corridor's 4 touched, the neck and the pocket not
    EXPECT_DOUBLE_EQ(untouchedFloorShare(g, {R, R}), 4.0 / 8.0);
    EXPECT_EQ(largestUntouchedPatch(g, {R, R}), 4);
    // a look down the neck on the way
    EXPECT_DOUBLE_EQ(untouchedFloorShare(g, {R, D, U, R}), 3.0 / 8.0);
    EXPECT_EQ(largestUntouchedPatch(g, {R, D, U, R}), 3);
    EXPECT_DOUBLE_EQ(untouchedFloorShare(g, {R, D, D, L, R, R, L, U, U, R}), 0.0);
}

TEST(LevelMetrics, GoalGroupsAndGoalsTogether) {
    struct Case {
        const char* text;
        int groups;
        double together;
    } cases[] = {
        {"#######\n#@$$$ #\n#...  #\n#######\n", 1, 1.0},     // one row of goals
        {"########\n#.$$ $.#\n#.@ $ .#\n########\n", 2, 1.0},  // a pair at each end
        {"#######\n#.$$$ #\n#. @ .#\n#######\n", 2, 2.0 / 3},  // a pair and a lone goal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Grid g = level(c.text);
        EXPECT_EQ(goalGroups(g), c.groups);
        EXPECT_DOUBLE_EQ(goalsTogether(g), c.together);
    }
}

TEST(LevelMetrics, MirroredWallsAndMirroredGoals) {
    struct Case {
        const char* text;
        bool walls, goals;
    } cases[] = {
        {"#######\n#.$@$.#\n##   ##\n #####\n", true, true},   // goals mirror about the middle column
        {"#######\n#..@$$#\n##   ##\n #####\n", true, false},  // walls mirror, goals on one side
        {"#######\n#.$ $.#\n#  @  #\n#.$ $.#\n#######\n", true, true},  // mirrored top to bottom as well
        {"#######\n#.$@$.#\n##    #\n ######\n", false, false},  // the walls themselves do not mirror
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Mirroring m = mirroring(level(c.text));
        EXPECT_EQ(m.walls, c.walls);
        EXPECT_EQ(m.goals, c.goals);
    }
}

TEST(LevelMetrics, SameWallsUnderTurnsAndMirrorsAndSharedFloor) {
    const Grid a = level(
        "#####\n"
        "#@  ###\n"
        "# $$  #\n"
        "#  . .#\n"
        "#######\n");
    // the same walls mirrored left to right, crates and goals elsewhere
    const Grid mirrored = level(
        "  #####\n"
        "###  @#\n"
        "#.  $ #\n"
        "# $ . #\n"
        "#######\n");
    // the same turned a quarter
    const Grid turned = level(
        "#####\n"
        "#  @#\n"
        "#.$ #\n"
        "# $ #\n"
        "#  ##\n"
        "#. #\n"
        "####\n");
    // one wall cell more
    const Grid changed = level(
        "#####\n"
        "#@  ###\n"
        "# $$# #\n"
        "#  . .#\n"
        "#######\n");
    EXPECT_TRUE(sameWalls(a, mirrored));
    EXPECT_TRUE(sameWalls(a, turned));
    EXPECT_FALSE(sameWalls(a, changed));
    EXPECT_DOUBLE_EQ(sharedFloor(a, mirrored), 1.0);
    EXPECT_DOUBLE_EQ(sharedFloor(a, turned), 1.0);
    EXPECT_DOUBLE_EQ(sharedFloor(a, changed), 12.0 / 13.0);  // all of its 12 cells on a's 13
    // a small room laid inside a large hall covers only its own part of it
    const Grid hall = level(
        "##########\n"
        "#@       #\n"
        "#  $$    #\n"
        "#  ..    #\n"
        "#        #\n"
        "##########\n");
    EXPECT_FALSE(sameWalls(a, hall));
    EXPECT_DOUBLE_EQ(sharedFloor(a, hall), 13.0 / 32.0);
}
