// The solver against levels whose answers are known: fewest pushes counted
// by hand or by the generator's own breadth-first search, and levels that
// cannot be solved.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>

#include "model/level_record.h"
#include "model/step_rules.h"
#include "solver/deadlocks.h"
#include "solver/level_analysis.h"
#include "solver/matching.h"
#include "solver/positions.h"
#include "solver/pull_search.h"
#include "solver/solver.h"
#include "tools/levels/level_gen.h"
#include "tools/levels/notation.h"

using namespace tovrik;

namespace {

Grid level(const std::string& text) {
    const auto c = notation::parseCollection(text);
    EXPECT_EQ(c.levels.size(), 1u);
    const auto g = notation::toGrid(c.levels.at(0));
    EXPECT_TRUE(g.grid.has_value()) << g.reason;
    return g.grid.value_or(Grid{});
}

solver::Bits cratesOf(const Grid& g) {
    solver::Bits crates;
    for (int i = 0; i < BoardCells; ++i)
        if (g.raw(i) == Crate || g.raw(i) == CrateOnGoal) crates.set(i);
    return crates;
}

}  // namespace

TEST(Solver, PushOptimalModeFindsTheFewestPushes) {
    struct Case {
        const char* text;
        int pushes;
    };
    const Case cases[] = {
        {"#####\n#@$.#\n#####\n", 1},
        {"######\n#@$ .#\n######\n", 2},
        // round the crate, then push it down the left wall
        {"#######\n#     #\n# $@  #\n#.    #\n#######\n", 2},
        // two crates, each on its shortest way: three and two pushes
        {"#######\n#@$  .#\n# $   #\n#.    #\n#######\n", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Grid g = level(c.text);
        const int expected = c.pushes;
        EXPECT_EQ(levelgen::fewestPushes(g), expected);
        for (auto mode : {solver::Mode::PushOptimal, solver::Mode::Fast}) {
            const auto r = solver::solve(g, mode);
            ASSERT_EQ(r.verdict, solver::Verdict::Solved);
            EXPECT_TRUE(solves(g, r.moves));
            if (mode == solver::Mode::PushOptimal) EXPECT_EQ(r.pushes, expected);
            else EXPECT_GE(r.pushes, expected);
        }
    }
}

TEST(Solver, ProvesDeadlockedAndUnreachableLevelsUnsolvable) {
    const char* cases[] = {
        // crate in a corner
        "#####\n#@ $#\n#.  #\n#####\n",
        // the goal lies down a passage no crate can be pushed into
        "######\n#@$  #\n# ####\n#.#\n###\n",
        // two crates side by side against the wall: neither can ever move
        "########\n#. $$ .#\n#      #\n#  @   #\n########\n",
        // the crate is out of the man's reach
        "#######\n#@ #  #\n#  #$.#\n#######\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // drawn straight into a grid, since the last one is no importable level
        Grid g;
        int row = 2;
        for (const char* p = text; *p; ++p) {
            int col = 3;
            for (; *p && *p != '\n'; ++p, ++col) {
                const char ch = *p;
                g.at(col, row) = ch == '#' ? Wall : ch == '.' ? Goal : ch == '$' ? Crate : ch == '@' ? ManStart : Floor;
            }
            ++row;
            if (!*p) break;
        }
        for (auto mode : {solver::Mode::Fast, solver::Mode::PushOptimal})
            EXPECT_EQ(solver::solve(g, mode).verdict, solver::Verdict::Unsolvable);
    }
}

TEST(Solver, ReportsUnknownWhenTheMemoryOrNodeLimitStopsIt) {
    LevelFile file;
    ASSERT_TRUE(file.open(std::filesystem::path(TOVRIK_SOURCE_DIR) / "assets/data/tovrik.tvk"));
    const Grid g = decodeRecord(file.record(100));
    const auto tight = solver::solve(g, solver::Mode::PushOptimal, {10.0, 1});
    EXPECT_EQ(tight.verdict, solver::Verdict::Unknown);
    EXPECT_TRUE(tight.memoryLimitHit);
    const auto counted = solver::solve(g, solver::Mode::Fast, {10.0, std::size_t{1} << 26, 5});
    EXPECT_EQ(counted.verdict, solver::Verdict::Unknown);
    EXPECT_TRUE(counted.nodeLimitHit);
    EXPECT_EQ(counted.nodes - counted.pulled, 6u);  // the limit counts the searches from the start
}

// Open rooms, every floor cell kept, make many corrals: the pushes into
// them that the solver tries alone must still lead to the fewest pushes.
TEST(Solver, FewestPushesInOpenGeneratedRooms) {
    int checked = 0;
    for (std::uint32_t seed = 1; checked < 24 && seed < 200; ++seed) {
        std::mt19937 rng(seed);
        const levelgen::RoomShape shape{3 + static_cast<int>(seed % 2), 2, 2 + static_cast<int>(seed % 3), false, true};
        const auto level = levelgen::generateLevel(rng, shape, 20000);
        if (!level) continue;
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto fewest = levelgen::fewestPushes(level->layout);
        if (!fewest) continue;
        ++checked;
        const auto best = solver::solve(level->layout, solver::Mode::PushOptimal);
        ASSERT_EQ(best.verdict, solver::Verdict::Solved);
        EXPECT_TRUE(solves(level->layout, best.moves));
        EXPECT_EQ(best.pushes, *fewest);
        const auto fast = solver::solve(level->layout, solver::Mode::Fast);
        ASSERT_EQ(fast.verdict, solver::Verdict::Solved);
        EXPECT_TRUE(solves(level->layout, fast.moves));
    }
    EXPECT_EQ(checked, 24);
}

// Fast mode on every shipped level; push-optimal mode where it is quick (up
// to six crates), checked against the generator's unpruned breadth-first
// search where that is affordable (up to four).
TEST(Solver, EveryShippedLevelSolvedAndAtTheFewestPushes) {
    LevelFile file;
    ASSERT_TRUE(file.open(std::filesystem::path(TOVRIK_SOURCE_DIR) / "assets/data/tovrik.tvk"));
    ASSERT_GT(file.levelCount(), 0);
    for (int n = 1; n <= file.levelCount(); ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const Grid g = decodeRecord(file.record(n));
        const int crates = g.count(Crate) + g.count(CrateOnGoal);
        // the late levels are hard on purpose: no clock, so a busy machine cannot fail them
        const solver::Limits noClock{600.0, std::size_t{1} << 30, 0};
        const auto fast = solver::solve(g, solver::Mode::Fast, noClock);
        ASSERT_EQ(fast.verdict, solver::Verdict::Solved);
        EXPECT_TRUE(solves(g, fast.moves));
        if (crates > 6) continue;
        const auto best = solver::solve(g, solver::Mode::PushOptimal, noClock);
        ASSERT_EQ(best.verdict, solver::Verdict::Solved);
        EXPECT_TRUE(solves(g, best.moves));
        EXPECT_LE(best.pushes, fast.pushes);
        if (crates <= 4) {
            if (const auto bfs = levelgen::fewestPushes(g)) {
                EXPECT_EQ(best.pushes, *bfs);
            }
        }
    }
}

// Positions where a careless solver goes wrong: a goal room that only fills
// from the back, a crate on a goal it must leave, a frozen block, and rooms
// every push of which freezes.
namespace {

struct CornerCase {
    const char* name;
    const char* text;
    bool solvable;
};
const CornerCase cornerCases[] = {
    {"a goal room behind one door fills from the back",
     " ######\n #..  #\n #..  #\n #    #\n ### ##\n##    #\n#  $$ #\n# $$ @#\n#     #\n#######\n", true},
    {"a goal a crate can reach only from a door it cannot pass",
     "  ######\n  #..  #\n  #..  #\n### ## #\n#   $  #\n# $$ $ #\n#  @   #\n########\n", false},
    {"four crates in a block: no push can begin",
     "########\n#.    .#\n#  $$  #\n#  $$  #\n#. @  .#\n########\n", false},
    {"every push of the pair against the wall freezes it off its goals",
     "#######\n#$$   #\n#  @  #\n#.   .#\n#######\n", false},
    {"two crates along a wall that has one goal: neither freezes, one is always left over",
     "########\n#. $$  #\n#      #\n#   @  #\n#     .#\n########\n", false},
    {"a crate that starts on a goal ahead of its turn",
     " ######\n #.*  #\n #..  #\n #    #\n ### ##\n##    #\n#  $$ #\n# $  @#\n#     #\n#######\n", true},
    {"a tunnel the crate must go all the way through",
     "#########\n#  ######\n#@$    .#\n#  ######\n#########\n", true},
    {"a crate pushed first onto the goal in the corner walls the other goal off",
     "########\n#.  .# #\n###    #\n#  $ $ #\n#   @  #\n########\n", true},
    {"a crate frozen on the goal in the corner from the start walls the other goal off",
     "########\n#.  *# #\n###    #\n#  $   #\n#   @  #\n########\n", false},
};

}  // namespace

TEST(Solver, HardCornerCases) {
    // the default search, the plain one, and the default with each later
    // refinement turned the other way; the search from the goals under a
    // limit on positions too, which has it take its turns from the first few
    auto with = [](bool solver::Features::*flag, bool on) {
        solver::Features f;
        f.*flag = on;
        return f;
    };
    solver::Features cycle;
    cycle.featureSpace = true;
    cycle.plainFirst = false;
    auto flipped = [](solver::Features f, bool solver::Features::*flag) {
        f.*flag = !(f.*flag);
        return f;
    };
    solver::Features pullChecks;
    pullChecks.pullFreeze = false;
    pullChecks.pullPatterns = false;
    struct Variant {
        const char* name;
        solver::Features features;
        std::uint64_t nodes = 0;
    };
    const Variant variants[] = {
        {"every refinement", solver::Features{}},
        {"plain search", solver::Features::classic()},
        {"feature cells from the start", cycle},
        {"no feature cells", with(&solver::Features::featureSpace, false)},
        {"learned deadlocks not kept", with(&solver::Features::keepLearned, false)},
        {"an order for each door of a goal room", with(&solver::Features::roomEntrances, true)},
        {"small corral searches only", with(&solver::Features::largeCorrals, false)},
        {"the freeze of a whole block", with(&solver::Features::frozenBlocks, true)},
        {"crates frozen on goals not taken for walls", with(&solver::Features::frozenGoalWalls, false)},
        {"a search from the goals as well", with(&solver::Features::pullSearch, true)},
        {"a search from the goals soon after the start", with(&solver::Features::pullSearch, true), 400},
        {"no search from the goals", with(&solver::Features::pullSearch, false)},
        {"those walls looked at before every position's pushes", with(&solver::Features::frozenWallsEveryPush, true)},
        {"no searches round a pushed crate", with(&solver::Features::localPatterns, false)},
        {"feature cells from the start, hot-spot advice the other way", flipped(cycle, &solver::Features::hotSpots)},
        {"feature cells from the start, goal rooms packed by their own order the other way",
         flipped(cycle, &solver::Features::roomPlan)},
        {"feature cells from the start, the leading cell the other way",
         flipped(cycle, &solver::Features::leadingCell)},
        {"no short look of the search on the bound", with(&solver::Features::boundPeek, false)},
        {"the search from the goals without its own deadlocks", pullChecks},
        {"the search from the goals without its own deadlocks soon after the start", pullChecks, 400},
        {"searches of corrals of many crates", with(&solver::Features::wideCorrals, true)},
    };
    for (const auto& c : cornerCases) {
        SCOPED_TRACE(c.name);
        const Grid g = level(c.text);
        const auto fewest = levelgen::fewestPushes(g);  // -1 for none
        ASSERT_TRUE(fewest.has_value());
        ASSERT_EQ(*fewest >= 0, c.solvable);
        for (const auto& [search, features, nodes] : variants)
            for (auto mode : {solver::Mode::Fast, solver::Mode::PushOptimal}) {
                SCOPED_TRACE(search);
                solver::Limits limits;
                limits.features = features;
                limits.nodes = nodes;
                const auto r = solver::solve(g, mode, limits);
                ASSERT_EQ(r.verdict, c.solvable ? solver::Verdict::Solved : solver::Verdict::Unsolvable);
                if (!c.solvable) continue;
                EXPECT_TRUE(solves(g, r.moves));
                if (mode == solver::Mode::PushOptimal) {
                    EXPECT_EQ(r.pushes, *fewest);
                }
            }
    }
}

// The man's place after a push, worked out from his area before it and by
// the quick growth of his area on whole words, against his area walked cell
// by cell: crates strewn over a board of pillars, a corridor
// and a pocket, every push from his area of every layout, so pushes that cut
// his area in two, open a pocket behind the crate or take his top-left cell
// all come up; and every pull, as the search from the goals makes them.
TEST(Solver, TheManAfterAPushOrAPullIsPlacedAsHisAreaGrownAfresh) {
    const Grid g = level("##########\n#@   #   #\n#  ##  # #\n#      ###\n## ## #  #\n#  $ .   #\n##########\n");
    solver::Level board;
    ASSERT_TRUE(board.analyse(g, true));
    std::vector<int> floor;
    for (int i = 0; i < BoardCells; ++i)
        if (board.walkable[i]) floor.push_back(i);
    std::mt19937 rng(5);
    solver::Reach reach, grown;
    int pushes = 0, pulls = 0;
    for (int round = 0; round < 1000; ++round) {
        solver::Bits crates;
        const int man = floor[rng() % floor.size()];
        for (int k = 0; k < 2 + round % 9; ++k) {
            const int c = floor[rng() % floor.size()];
            if (c != man) crates.set(c);
        }
        reach.flood(board, crates, man);
        for (int q = 0; q < reach.count; ++q)
            for (int d = 0; d < 4; ++d) {
                const int c = board.next[reach.cells[q]][d];
                if (c < 0 || !crates.test(c)) continue;
                const int to = board.next[c][d];
                if (to < 0 || !board.walkable[to] || crates.test(to)) continue;
                solver::Bits after = crates;
                after.reset(c);
                after.set(to);
                SCOPED_TRACE("round " + std::to_string(round) + " push " + std::to_string(c) + " to " + std::to_string(to));
                grown.flood(board, after, c);
                ASSERT_EQ(board.topLeftOf(after, c), grown.topLeft);
                ASSERT_EQ(board.topLeftAfterPush(after, c, to, reach.seen, reach.stamp, reach.topLeft), grown.topLeft);
                ++pushes;
            }
        // a pull: the man beside the crate on c steps away from it, the crate following into his cell m
        for (int q = 0; q < reach.count; ++q)
            for (int d = 0; d < 4; ++d) {
                const int m = reach.cells[q], c = board.next[m][d], away = board.next[m][(d + 2) % 4];
                if (c < 0 || away < 0 || !crates.test(c) || !board.walkable[away] || crates.test(away)) continue;
                solver::Bits after = crates;
                after.reset(c);
                after.set(m);
                SCOPED_TRACE("round " + std::to_string(round) + " pull " + std::to_string(c) + " to " + std::to_string(m));
                grown.flood(board, after, away);
                ASSERT_EQ(board.topLeftAfterPush(after, c, m, reach.seen, reach.stamp, reach.topLeft, away), grown.topLeft);
                ++pulls;
            }
    }
    EXPECT_GT(pushes, 1000);
    EXPECT_GT(pulls, 1000);
}

// A pocket in the right wall with a goal at its foot, shut off by the two
// crates in front of it: pushed in, neither can be brought down to that
// goal. The corral search proves it of those two crates in one position;
// the proof holds in any other branch where they stand so, the third crate
// elsewhere, and, kept, in the next search of the level as well.
TEST(Solver, ACorralDeadlockLearnedInOneBranchIsKnownInAnotherAndInTheNextSearch) {
    const Grid g = level("#########\n## $. $ #\n#   @ $ #\n##    #.#\n#     .##\n# #   # #\n#########\n");
    solver::Level board;
    ASSERT_TRUE(board.analyse(g, true));
    const int man = board.manStart;
    auto at = [&](int dc, int dr) { return man + dc + BoardCols * dr; };
    auto crates = [](std::initializer_list<int> cells) {
        solver::Bits b;
        for (int c : cells) b.set(c);
        return b;
    };
    solver::Reach reach;
    solver::DeadlockMemory memory;
    solver::LearnedDeadlocks kept;
    const solver::Bits start = crates({at(-1, -1), at(2, -1), at(2, 0)});
    {
        solver::Deadlocks first(board, reach, memory);
        first.start(true, &kept);
        reach.flood(board, start, man);
        std::array<int, BoardCells> area{};
        std::copy(reach.cells.begin(), reach.cells.begin() + reach.count, area.begin());
        ASSERT_EQ(first.chooseCorral(start, area, reach.count), solver::CorralDeadlocked);
        // the other branch: the third crate pushed down, the man beside the pocket's crates
        EXPECT_TRUE(first.patternDead(crates({at(-1, 0), at(2, -1), at(2, 0)}), at(2, 0), at(1, 0)));
    }
    const solver::Bits other = crates({at(-1, 0), at(2, -1), at(2, 0)});
    solver::Deadlocks next(board, reach, memory);
    next.start(true, &kept);
    EXPECT_TRUE(next.patternDead(other, at(2, 0), at(1, 0)));
    solver::Deadlocks fresh(board, reach, memory);
    fresh.start(true, nullptr);
    EXPECT_FALSE(fresh.patternDead(other, at(2, 0), at(1, 0)));
}

// Four crates that cut off a corral the man cannot enter and can never all
// be placed, which only a search of all four shows. The small corral search
// leaves corrals of more than three crates alone; the larger one takes them
// once the level has needed many positions, and not before.
TEST(Solver, LargerCorralSearchesProveAFourCrateCorralLostOnceALevelRunsLong) {
    const Grid g = level("#########\n# @ $ . #\n# .#  . #\n#  .$ $ #\n# #$ ## #\n# #   # #\n#########\n");
    ASSERT_EQ(levelgen::fewestPushes(g), -1);
    solver::Level board;
    ASSERT_TRUE(board.analyse(g, true));
    solver::Bits crates;
    for (int i = 0; i < BoardCells; ++i)
        if (g.raw(i) == Crate) crates.set(i);
    struct Case {
        const char* name;
        bool large;
        std::uint64_t positionsBefore;
        bool lost;
    };
    const Case cases[] = {
        {"small searches", false, 1000000, false},
        {"larger searches, early in the level", true, 0, false},
        {"larger searches, the level running long", true, 1000000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        solver::Reach reach;
        solver::DeadlockMemory memory;
        solver::LearnedDeadlocks learned;
        learned.positions = c.positionsBefore;
        solver::Deadlocks deadlocks(board, reach, memory);
        deadlocks.start(true, &learned, c.large);
        reach.flood(board, crates, board.manStart);
        std::array<int, BoardCells> area{};
        std::copy(reach.cells.begin(), reach.cells.begin() + reach.count, area.begin());
        EXPECT_EQ(deadlocks.chooseCorral(crates, area, reach.count) == solver::CorralDeadlocked, c.lost);
    }
}

// The man shut in by the crates round him, on a board where the other checks
// find nothing: no crate on a cell it cannot leave for a goal or frozen off
// one, every crate a goal of its own, and the corral of six or seven crates too
// large for the corral searches. In the one three of them can never all be
// placed, and only those three are learned; in the other he pushes them
// apart onto their goals.
TEST(Solver, TheManShutInWithManyCratesIsLostOnlyWhenTheyCannotAllBePlaced) {
    struct Case {
        const char* name;
        const char* text;
        bool wide;
        std::uint64_t positionsBefore;
        bool lost;
    };
    const char* lost = "########\n#  .#. #\n# .   ##\n#. *$$ #\n#  $@$ #\n## #** #\n########\n";
    const char* open = "########\n#..  .##\n#.  $$ #\n#  $@$ #\n#  $$ .#\n#    . #\n########\n";
    const Case cases[] = {
        {"lost, corrals of many crates not searched", lost, false, 1000000, false},
        {"lost, searched early in the level", lost, true, 0, false},
        {"lost, searched with the level running long", lost, true, 1000000, true},
        {"pushed apart onto the goals", open, true, 1000000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Grid g = level(c.text);
        ASSERT_EQ(levelgen::fewestPushes(g) == -1, c.text == lost);
        solver::Level board;
        ASSERT_TRUE(board.analyse(g, true));
        const solver::Bits crates = cratesOf(g);
        solver::LearnedDeadlocks learned;
        learned.positions = c.positionsBefore;
        solver::Reach reach;
        solver::DeadlockMemory memory;
        solver::Deadlocks deadlocks(board, reach, memory);
        deadlocks.start(true, &learned, true, c.wide);
        reach.flood(board, crates, board.manStart);
        ASSERT_EQ(reach.count, 1);
        std::array<int, BoardCells> area{};
        std::copy(reach.cells.begin(), reach.cells.begin() + reach.count, area.begin());
        EXPECT_EQ(deadlocks.chooseCorral(crates, area, reach.count) == solver::CorralDeadlocked, c.lost);
        ASSERT_EQ(learned.patterns.size(), c.lost ? 1u : 0u);
        if (c.lost) {
            EXPECT_EQ(learned.patterns[0].crates.count(), 3);
        }
    }
}

// A crate just pushed onto a goal and frozen there. In the block, the far
// crate freezes only through the middle one, both goals and so both passed
// over by the check of the pushed crate's own neighbours; in the corner, the
// frozen crate is the only way to the goal behind it. Each beside the same
// position with the crate that could be lost already placed, or on its way.
TEST(Solver, ACrateFrozenOnAGoalLosesTheCratesItFreezesOrWallsOff) {
    struct Case {
        const char* name;
        const char* text;  // after the push, the man where it left him
        int pushed;        // the pushed crate's side of the man, as the board's directions
        bool lost;
    };
    constexpr int Left = 0, Up = 1;
    const Case cases[] = {
        {"a crate two away frozen off its goal", "########\n###*@  #\n# $*#  #\n#      #\n#  .   #\n########\n", Left, true},
        {"the whole block on goals", "########\n###*@  #\n# **#  #\n#    $ #\n#    . #\n########\n", Left, false},
        {"the goal behind it out of every crate's reach", "########\n#.  *# #\n### @  #\n#  $   #\n#      #\n########\n", Up, true},
        {"a crate still before the goal behind it", "########\n#.$ *# #\n### @  #\n#      #\n#      #\n########\n", Up, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Grid g = level(c.text);
        solver::Level board;
        ASSERT_TRUE(board.analyse(g, true));
        solver::Bits crates;
        for (int i = 0; i < BoardCells; ++i)
            if (g.raw(i) == Crate || g.raw(i) == CrateOnGoal) crates.set(i);
        const int pushed = board.next[board.manStart][c.pushed];
        ASSERT_TRUE(crates.test(pushed));
        solver::Reach reach;
        solver::DeadlockMemory memory;
        solver::Deadlocks deadlocks(board, reach, memory);
        deadlocks.start(false, nullptr);
        // what the freeze of the pushed crate alone showed before
        EXPECT_FALSE(deadlocks.pushDeadlocks(crates, pushed));
        const bool block = deadlocks.goalFreezeDead(crates, pushed, true, false);
        const bool walls = deadlocks.goalFreezeDead(crates, pushed, false, true);
        EXPECT_EQ(block || walls, c.lost);
        EXPECT_EQ(deadlocks.goalFreezeDead(crates, pushed, true, true), c.lost);
        // and the same of the position before its own pushes are tried
        EXPECT_EQ(deadlocks.startWalls(crates), c.lost);
    }
    // Beside the corner goal's frozen crate: the way along the top is shut
    // from the door on, and still open a cell further in.
    const Grid g = level(cases[3].text);
    solver::Level board;
    ASSERT_TRUE(board.analyse(g, true));
    solver::Bits crates;
    for (int i = 0; i < BoardCells; ++i)
        if (g.raw(i) == Crate || g.raw(i) == CrateOnGoal) crates.set(i);
    solver::Reach reach;
    solver::DeadlockMemory memory;
    solver::Deadlocks deadlocks(board, reach, memory);
    deadlocks.start(false, nullptr);
    ASSERT_FALSE(deadlocks.startWalls(crates));
    const int corner = board.next[board.manStart][Up];
    EXPECT_TRUE(deadlocks.walledOff(board.next[corner][Left]));
    EXPECT_FALSE(deadlocks.walledOff(board.next[board.next[corner][Left]][Left]));
}

// Two crates side by side under a wall, a corner behind the left one and the
// bottom goal taken below: the right one can leave only once the left one
// has gone down to the bottom row, where only one crate ever has a goal.
// The man walks round them all, no crate is frozen, and the bound still
// finds each crate a goal; the search of the three crates alone shows it.
// With the left one already on its goal the right one goes round the wall.
TEST(Solver, TheCratesRoundAPushedOneSearchedAloneShowAWedgeNoOtherCheckSees) {
    struct Case {
        const char* name;
        const char* text;  // the man has just pushed the crate on his left onto the bottom goal
        bool lost;
    };
    const Case cases[] = {
        {"wedged under the wall", "#########\n#       #\n#  #  . #\n#   #   #\n# .$$ # #\n#   *@  #\n#########\n", true},
        {"the left one placed", "#########\n#       #\n#  #  . #\n#   #   #\n# * $ # #\n#   *@  #\n#########\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Grid g = level(c.text);
        ASSERT_EQ(levelgen::fewestPushes(g) == -1, c.lost);
        solver::Level board;
        ASSERT_TRUE(board.analyse(g, true));
        solver::Bits crates;
        for (int i = 0; i < BoardCells; ++i)
            if (g.raw(i) == Crate || g.raw(i) == CrateOnGoal) crates.set(i);
        const int pushed = board.manStart - 1;
        solver::Reach reach;
        solver::DeadlockMemory memory;
        solver::Deadlocks deadlocks(board, reach, memory);
        deadlocks.start(true, nullptr);
        reach.flood(board, crates, board.manStart);
        std::array<int, BoardCells> area{};
        std::copy(reach.cells.begin(), reach.cells.begin() + reach.count, area.begin());
        EXPECT_FALSE(deadlocks.pushDeadlocks(crates, pushed));
        EXPECT_NE(deadlocks.chooseCorral(crates, area, reach.count), solver::CorralDeadlocked);
        EXPECT_EQ(deadlocks.localDead(crates, pushed, board.manStart), c.lost);
        // learned: the same wedge known at once after another push
        EXPECT_EQ(deadlocks.patternDead(crates, pushed, board.manStart), c.lost);
    }
}

// A packed goal room of 22 crates: pushed straight to its goals in a fixed
// order, the crates need a few thousand positions; the plain search still
// has not finished after several times as many.
TEST(Solver, GoalRoomOrderSolvesAPackedRoomThePlainSearchCannot) {
    LevelFile file;
    ASSERT_TRUE(file.open(std::filesystem::path(TOVRIK_SOURCE_DIR) / "bench/data/big.tvk"));
    const Grid g = decodeRecord(file.record(7));
    solver::Limits limits{600.0, std::size_t{1} << 30, 8000};
    const auto ordered = solver::solve(g, solver::Mode::Fast, limits);
    ASSERT_EQ(ordered.verdict, solver::Verdict::Solved);
    EXPECT_TRUE(solves(g, ordered.moves));
    limits.features.goalRooms = false;
    limits.features.pullSearch = false;  // pulled out of the room from the goals, the crates meet it as well
    EXPECT_EQ(solver::solve(g, solver::Mode::Fast, limits).verdict, solver::Verdict::Unknown);
}

// The search from the goals with its own deadlock checks, alone: what it
// drops must never be a position the start can be reached from, so it still
// pulls its way back to the level as given; and it does drop something.
TEST(Solver, TheSearchFromTheGoalsDropsOnlyPositionsThatCannotBePulledBack) {
    // how many positions it makes, and whether one of them is the start
    auto pull = [](const Grid& g, const solver::Features& features) {
        solver::Level board;
        EXPECT_TRUE(board.analyse(g, true));
        solver::Bits start;
        for (int i = 0; i < BoardCells; ++i)
            if (g.raw(i) == Crate || g.raw(i) == CrateOnGoal) start.set(i);
        const int man = board.topLeftOf(start, board.manStart);
        solver::PullSearch search;
        EXPECT_TRUE(search.start(g, std::size_t{64} << 20, 0, features));
        int made = 0;
        bool reached = false;
        while (!search.exhausted()) {
            search.step([&](std::uint64_t, std::uint64_t, const solver::Bits& crates, std::uint16_t at) {
                ++made;
                reached |= crates == start && at == man;
                return std::uint32_t{solver::None};
            });
        }
        return std::pair{made, reached};
    };
    solver::Features none;
    none.pullFreeze = false;
    none.pullPatterns = false;
    int dropped = 0;
    for (const auto& c : cornerCases) {
        if (!c.solvable) continue;
        SCOPED_TRACE(c.name);
        const Grid g = level(c.text);
        const auto [without, reachedWithout] = pull(g, none);
        const auto [with, reached] = pull(g, solver::Features{});
        EXPECT_TRUE(reachedWithout);
        EXPECT_TRUE(reached);
        EXPECT_LE(with, without);
        dropped += without - with;
    }
    EXPECT_GT(dropped, 0);
}

// A packed goal room of 22 crates: pulled out of the room from the solved
// board, the crates meet the search from the start within a few hundred
// positions, and the two halves joined replay to a solved board; the search
// from the start alone has not found it after a couple of thousand.
TEST(Solver, TheSearchFromTheGoalsMeetsTheOneFromTheStart) {
    LevelFile file;
    ASSERT_TRUE(file.open(std::filesystem::path(TOVRIK_SOURCE_DIR) / "bench/data/big.tvk"));
    const Grid g = decodeRecord(file.record(7));
    solver::Limits limits{600.0, std::size_t{1} << 30, 2000};
    limits.features.pullSearch = true;
    const auto met = solver::solve(g, solver::Mode::Fast, limits);
    ASSERT_EQ(met.verdict, solver::Verdict::Solved);
    EXPECT_TRUE(solves(g, met.moves));
    limits.features.pullSearch = false;
    EXPECT_EQ(solver::solve(g, solver::Mode::Fast, limits).verdict, solver::Verdict::Unknown);
}

// Fast mode with too little memory for the whole search carries on from the
// best positions still open and finds a solution; the plain search stops
// and says why. Neither ever calls a level unsolvable for want of memory.
TEST(Solver, FastModeOutOfMemoryCarriesOnFromTheBestOpenPositions) {
    LevelFile file;
    ASSERT_TRUE(file.open(std::filesystem::path(TOVRIK_SOURCE_DIR) / "bench/data/big.tvk"));
    const Grid g = decodeRecord(file.record(7));
    solver::Limits limits{600.0, std::size_t{6} << 20, 0};
    const auto carried = solver::solve(g, solver::Mode::Fast, limits);
    ASSERT_EQ(carried.verdict, solver::Verdict::Solved);
    EXPECT_TRUE(carried.memoryLimitHit);
    EXPECT_TRUE(solves(g, carried.moves));
    limits.features = solver::Features::classic();
    const auto stopped = solver::solve(g, solver::Mode::Fast, limits);
    EXPECT_EQ(stopped.verdict, solver::Verdict::Unknown);
    EXPECT_TRUE(stopped.memoryLimitHit);
}

// Positions kept as keys and pushes take about half the memory of whole
// ones: in 3.5 MB a level of 17 crates is solved with room to spare, while
// the search that keeps every position whole runs out a few positions short.
TEST(Solver, CompactPositionsFitALevelTheWholeOnesDoNot) {
    LevelFile file;
    ASSERT_TRUE(file.open(std::filesystem::path(TOVRIK_SOURCE_DIR) / "bench/data/big.tvk"));
    const Grid g = decodeRecord(file.record(20));
    solver::Limits limits{600.0, std::size_t{7} << 19, 0};
    limits.features.tunnels = limits.features.goalRooms = limits.features.restarts = false;
    const auto compact = solver::solve(g, solver::Mode::Fast, limits);
    ASSERT_EQ(compact.verdict, solver::Verdict::Solved);
    EXPECT_FALSE(compact.memoryLimitHit);
    EXPECT_TRUE(solves(g, compact.moves));
    limits.features.compact = false;
    const auto whole = solver::solve(g, solver::Mode::Fast, limits);
    EXPECT_EQ(whole.verdict, solver::Verdict::Unknown);
    EXPECT_TRUE(whole.memoryLimitHit);
}

// The bound after one crate moves, from the kept assignment, against a
// fresh solve: square and wide matrices, some pairs with no path at all.
TEST(Solver, AssignmentAfterOneColumnChangesMatchesAFreshSolve) {
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        const int rows = 1 + static_cast<int>(rng() % 20);
        const int cols = rows + (round % 4 == 0 ? static_cast<int>(rng() % 3) : 0);
        auto cost = [&] { return static_cast<std::uint16_t>(rng() % 9 == 0 ? solver::NoPath : rng() % 30); };
        std::vector<std::uint16_t> m(static_cast<std::size_t>(rows * cols));
        for (auto& x : m) x = cost();
        solver::Assignment a;
        ASSERT_EQ(a.solve(m.data(), rows, cols), solver::minCostAssignment(m.data(), rows, cols));
        const int col = static_cast<int>(rng() % static_cast<unsigned>(cols));
        std::vector<std::uint16_t> column(static_cast<std::size_t>(rows));
        for (auto& x : column) x = cost();
        std::vector<std::uint16_t> changed = m;
        for (int r = 0; r < rows; ++r) changed[static_cast<std::size_t>(r * cols + col)] = column[static_cast<std::size_t>(r)];
        const int fresh = solver::minCostAssignment(changed.data(), rows, cols);
        const int kept = a.columnChanged(col, column.data());
        SCOPED_TRACE("round " + std::to_string(round));
        if (fresh >= solver::NoPath) EXPECT_GE(kept, solver::NoPath);
        else EXPECT_EQ(kept, fresh);
    }
}

// The next position's bound, started from the last one's assignment: its
// columns shuffled, a few of them new, against a fresh solve, many times
// over, so potentials carried on and on must stay right.
TEST(Solver, AssignmentStartedFromTheLastOneMatchesAFreshSolve) {
    std::mt19937 rng(11);
    for (int rows : {1, 2, 7, 16, 24}) {
        auto cost = [&] { return static_cast<std::uint16_t>(rng() % 9 == 0 ? solver::NoPath : rng() % 30); };
        std::vector<std::uint16_t> m(static_cast<std::size_t>(rows * rows));
        for (auto& x : m) x = cost();
        solver::Assignment a;
        ASSERT_EQ(a.solve(m.data(), rows, rows), solver::minCostAssignment(m.data(), rows, rows));
        for (int round = 0; round < 300; ++round) {
            std::vector<int> kept(static_cast<std::size_t>(rows));
            std::iota(kept.begin(), kept.end(), 0);
            std::shuffle(kept.begin(), kept.end(), rng);
            std::vector<std::uint16_t> next(m.size());
            const int fresh = static_cast<int>(rng() % static_cast<unsigned>(rows / 2 + 1)) + (round % 5 == 0 ? rows : 0);
            for (int c = 0; c < rows; ++c) {
                if (c < fresh) kept[static_cast<std::size_t>(c)] = -1;
                const int from = kept[static_cast<std::size_t>(c)];
                for (int r = 0; r < rows; ++r)
                    next[static_cast<std::size_t>(r * rows + c)] =
                        from >= 0 ? m[static_cast<std::size_t>(r * rows + from)] : cost();
            }
            m = next;
            SCOPED_TRACE("rows " + std::to_string(rows) + " round " + std::to_string(round));
            const int expected = solver::minCostAssignment(m.data(), rows, rows);
            const int got = a.solveFrom(m.data(), rows, rows, kept.data());
            if (expected >= solver::NoPath) ASSERT_GE(got, solver::NoPath);
            else ASSERT_EQ(got, expected);
        }
    }
}
