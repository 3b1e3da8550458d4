// Where the feature-space search files a position: the goals' packing plan,
// the man's regions and the blocked doors of a small room.

#include <gtest/gtest.h>

#include "model/step_rules.h"
#include "solver/feature_space.h"
#include "tools/levels/notation.h"

using namespace tovrik;

namespace {

struct Board {
    Grid grid;
    solver::FeatureSpace space;
    std::array<std::uint64_t, solver::FeatureWords> crates{};

    explicit Board(const char* text, bool hotSpots = false) {
        const auto c = notation::parseCollection(text);
        grid = notation::toGrid(c.levels.at(0)).grid.value();
        std::array<bool, BoardCells> walkable{}, crateFloor{}, goal{};
        std::array<std::array<int, 4>, BoardCells> next{};
        for (int i = 0; i < BoardCells; ++i) {
            const auto v = grid.raw(i);
            walkable[i] = v != Outside && v != Wall;
            crateFloor[i] = walkable[i];
            goal[i] = v == Goal || v == CrateOnGoal;
            for (int d = 0; d < 4; ++d) {
                const int col = i % BoardCols + Directions[d].dc, row = i / BoardCols + Directions[d].dr;
                next[i][d] = Grid::inside(col, row) ? col + BoardCols * row : -1;
            }
        }
        space.prepare(walkable, crateFloor, goal, next, hotSpots);
    }
    // the cell of the level's text at (col, row)
    int cell(int col, int row) const {
        int left = BoardCols, top = BoardRows;
        for (int i = 0; i < BoardCells; ++i)
            if (grid.raw(i) != Outside) left = std::min(left, i % BoardCols), top = std::min(top, i / BoardCols);
        return left + col + BoardCols * (top + row);
    }
    solver::FeatureCell with(std::initializer_list<std::pair<int, int>> at) {
        crates.fill(0);
        for (auto [col, row] : at) {
            const int c = cell(col, row);
            crates[static_cast<std::size_t>(c >> 6)] |= std::uint64_t{1} << (c & 63);
        }
        return space.cellOf(crates.data());
    }
    int hot(std::initializer_list<std::pair<int, int>> at) {
        with(at);
        return space.hotSpots(crates.data());
    }
};

}  // namespace

TEST(FeatureSpace, PlanPacksTheRoomFromTheBackAndCountsOnlyGoalsInTurn) {
    Board b(" ######\n #..  #\n #..  #\n #    #\n ### ##\n##    #\n#  $$ #\n# $$ @#\n#     #\n#######\n");
    // the corner goal, walled on two sides, is filled first
    ASSERT_EQ(b.space.order().size(), 4u);
    EXPECT_EQ(b.space.order().front(), b.cell(2, 1));

    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, int>> crates;
        int packed, outOfPlan, regions, blocked;
    };
    const Case cases[] = {
        {"no crate on a goal", {{3, 6}, {4, 6}, {3, 7}, {2, 7}}, 0, 0, 1, 0},
        {"the corner filled first", {{2, 1}, {4, 6}, {3, 7}, {2, 7}}, 1, 0, 1, 0},
        {"a goal filled ahead of its turn", {{3, 2}, {4, 6}, {3, 7}, {2, 7}}, 0, 1, 1, 0},
        {"a crate in the door cuts the room off", {{2, 1}, {4, 4}, {3, 7}, {2, 7}}, 1, 0, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = b.with(c.crates);
        EXPECT_EQ(f.packed, c.packed);
        EXPECT_EQ(f.outOfPlan, c.outOfPlan);
        EXPECT_EQ(f.regions, c.regions);
        EXPECT_EQ(f.blocked, c.blocked);
    }
}

// A child's regions follow from its parent's: for crates spread out, packed
// in the room, wedged in the door and round a cell they shut in, every crate
// moved to every free cell (a macro push carries it far) is counted as the
// whole count has it.
TEST(FeatureSpace, ChildRegionsFromTheParentAreTheWholeCount) {
    Board b(" ######\n #..  #\n #..  #\n #    #\n ### ##\n##    #\n#  $$ #\n# $$ @#\n#     #\n#######\n");
    const std::initializer_list<std::pair<int, int>> parents[] = {
        {{3, 6}, {4, 6}, {3, 7}, {2, 7}},
        {{4, 4}, {3, 3}, {1, 6}, {2, 8}},
        {{2, 1}, {3, 1}, {2, 2}, {4, 3}},
        {{4, 4}, {4, 5}, {5, 6}, {3, 5}},
        {{2, 6}, {1, 7}, {3, 7}, {2, 8}},
    };
    int moves = 0;
    for (const auto& at : parents) {
        const auto parentCell = b.with(at);
        const auto crates = b.crates;
        b.space.setParent(crates.data(), parentCell.regions);
        for (int from = 0; from < BoardCells; ++from) {
            if (!((crates[static_cast<std::size_t>(from >> 6)] >> (from & 63)) & 1u)) continue;
            for (int to = 0; to < BoardCells; ++to) {
                const auto v = b.grid.raw(to);
                if (v == Outside || v == Wall || ((crates[static_cast<std::size_t>(to >> 6)] >> (to & 63)) & 1u)) continue;
                auto child = crates;
                child[static_cast<std::size_t>(from >> 6)] &= ~(std::uint64_t{1} << (from & 63));
                child[static_cast<std::size_t>(to >> 6)] |= std::uint64_t{1} << (to & 63);
                SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
                ++moves;
                EXPECT_EQ(b.space.cellOfChild(child.data(), from, to).regions, b.space.cellOf(child.data()).regions);
            }
        }
    }
    EXPECT_GT(moves, 100);
}

// A crate in the goal room's only door cuts the way of every crate still
// outside; past the door it stands in nobody's way, and the crates on goals
// have no way left to go.
TEST(FeatureSpace, HotSpotsCountTheCratesInOthersWays) {
    Board b(" ######\n #..  #\n #..  #\n #    #\n ### ##\n##    #\n#  $$ #\n# $$ @#\n#     #\n#######\n", true);
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, int>> crates;
        int hot;
    };
    const Case cases[] = {
        {"one past the door, three below it", {{3, 3}, {3, 6}, {2, 7}, {3, 7}}, 0},
        {"one in the door, three below it", {{4, 4}, {3, 6}, {2, 7}, {3, 7}}, 3},
        {"one in the door, one below, two on goals", {{4, 4}, {3, 6}, {2, 1}, {3, 1}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b.hot(c.crates), c.hot);
    }
    Board off(" ######\n #..  #\n #..  #\n #    #\n ### ##\n##    #\n#  $$ #\n# $$ @#\n#     #\n#######\n");
    EXPECT_EQ(off.hot({{4, 4}, {4, 6}, {2, 7}, {5, 8}}), 0);
}
