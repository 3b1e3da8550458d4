// Large levels made by pulling the crates away one at a time: each replays
// under the game's rules from a start with every crate off its goal, crosses
// all of its floor, keeps clear of the counters' corners and the bottom row,
// and the same seed makes the same level.

#include <gtest/gtest.h>

#include <random>

#include "model/step_rules.h"
#include "tools/levels/level_gen.h"
#include "tools/levels/level_metrics.h"
#include "tools/levels/level_rooms.h"

using namespace tovrik;

TEST(LongPulls, LargeRoomsGiveWholeLevelsThatReplayTheSameFromTheSameSeed) {
    levelgen::RoomShape shape;
    shape.insideWide = 18, shape.insideHigh = 12, shape.crates = 10, shape.wholeBoard = true;
    shape.layout = levelgen::RoomLayout::Doors, shape.goals = levelgen::GoalStyle::Room;
    shape.allCratesOff = true, shape.rounds = 2, shape.longPulls = true;
    int made = 0;
    for (std::uint32_t seed = 1; seed <= 30 && made < 3; ++seed) {
        std::mt19937 rng(seed), again(seed);
        const auto levels = levelgen::generateLevels(rng, shape, 0, 2);
        const auto same = levelgen::generateLevels(again, shape, 0, 2);
        ASSERT_EQ(levels.size(), same.size());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const auto& g = levels[i];
            SCOPED_TRACE("seed " + std::to_string(seed));
            ++made;
            EXPECT_TRUE(g.layout == same[i].layout && g.moves == same[i].moves);
            EXPECT_TRUE(solves(g.layout, g.moves));
            EXPECT_EQ(g.layout.count(Crate), 10);
            EXPECT_EQ(g.layout.count(CrateOnGoal), 0);
            const auto feel = levelgen::playFeel(g.layout, g.moves);
            EXPECT_EQ(feel.pushes, g.pushes);
            EXPECT_LE(levelgen::straightHomeBound(g.layout), g.pushes);
            EXPECT_EQ(levelgen::untouchedFloorShare(g.layout, g.moves), 0.0);
            EXPECT_GE(g.floorCells, 80);
            for (int c = 0; c < BoardCols; ++c) EXPECT_LE(g.layout.at(c, BoardRows - 1), Wall);
            for (int r : {0, 1})
                for (int c : {0, 1, BoardCols - 2, BoardCols - 1}) EXPECT_EQ(g.layout.at(c, r), Outside);
        }
    }
    EXPECT_GE(made, 3);
}

TEST(LongPulls, HolesInTheWallsBecomeWallAndTheFloorStays) {
    // a hall whose top wall is two thick, with a block of wall inside it
    Grid g;
    for (int r = 1; r <= 8; ++r)
        for (int c = 2; c <= 12; ++c) g.at(c, r) = (r <= 2 || r == 8 || c == 2 || c == 12) ? Wall : Floor;
    for (int r = 4; r <= 6; ++r)
        for (int c = 5; c <= 7; ++c) g.at(c, r) = Wall;
    g.at(6, 5) = Outside;  // a pocket the block shuts in
    g.at(9, 1) = Outside;  // a slit cut into the top wall from outside
    g.at(3, 3) = ManStart, g.at(10, 5) = Crate, g.at(10, 6) = Goal;
    Grid walled = g;
    levelgen::wallUpHoles(walled);
    EXPECT_EQ(walled.at(6, 5), Wall) << "the shut-in pocket";
    EXPECT_EQ(walled.at(9, 1), Wall) << "the slit between two walls";
    EXPECT_EQ(walled.at(9, 0), Outside) << "the outside beyond it";
    EXPECT_EQ(walled.at(1, 1), Outside) << "the outside beside the hall";
    for (int i = 0; i < BoardCells; ++i) {
        if (g.raw(i) != Outside) {
            EXPECT_EQ(walled.raw(i), g.raw(i)) << "cell " << i;
        }
    }
}
