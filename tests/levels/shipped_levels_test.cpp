// The levels the game ships: each one a sound puzzle, the stored solution
// of each one solves it under the game's own rules with the fewest pushes,
// and the set reads as designed: goals together in goal rooms, rooms that
// use the board, little walking, and a real rise in difficulty.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/level_record.h"
#include "model_files.h"
#include "model/step_rules.h"
#include "solver/solver.h"
#include "tools/levels/level_gen.h"

using namespace tovrik;

namespace {

const std::filesystem::path Source = TOVRIK_SOURCE_DIR;

// What the set must hold to play as designed.
constexpr double MinMedianGoalsTogether = 0.8;  // share of a level's goals beside another goal
constexpr int WideLevels = 20;                  // of the last levels, most this wide or this high
constexpr int WideCols = 16, WideRows = 12;     // (a puzzle that is compact by nature may stay small)
constexpr double MinWideShare = 0.8;
constexpr int LowWalkLevels = 25;               // the last levels, walking at most this much a push
constexpr double MaxWalkPerPush = 4.0;
constexpr int HardLevels = 25;                  // the last levels, each needing this many positions
constexpr std::uint64_t HardNodes = 5000;       // of the fast search,
constexpr int HardestLevels = 10;               // and this many of all levels more than
constexpr std::uint64_t HardestNodes = 100000;

std::vector<Grid> shippedLevels() {
    LevelFile file;
    if (!file.open(Source / "assets/data/tovrik.tvk")) return {};
    std::vector<Grid> levels;
    for (int n = 1; n <= file.levelCount(); ++n) levels.push_back(decodeRecord(file.record(n)));
    return levels;
}

// The man's area, crates ignored, must meet only walls: no outside cell and
// no edge of the board.
bool enclosed(const PlayPosition& pos) {
    std::vector<bool> seen(BoardCells, false);
    std::vector<std::pair<int, int>> queue{{pos.manCol, pos.manRow}};
    seen[static_cast<std::size_t>(pos.manCol + BoardCols * pos.manRow)] = true;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const auto [c, r] = queue[i];
        for (const auto& d : {Left, Up, Right, Down}) {
            const int nc = c + d.dc, nr = r + d.dr;
            if (!Grid::inside(nc, nr)) return false;
            const auto v = pos.board.at(nc, nr);
            if (v == Outside) return false;
            if (v == Wall || seen[static_cast<std::size_t>(nc + BoardCols * nr)]) continue;
            seen[static_cast<std::size_t>(nc + BoardCols * nr)] = true;
            queue.emplace_back(nc, nr);
        }
    }
    return true;
}

std::string storedSolution(int n) {
    return readSolutionFile(Source / "assets/solutions" / ("tvksol." + std::to_string(n))).value_or("");
}

bool isCrate(std::int16_t v) { return v == Crate || v == CrateOnGoal; }
bool isGoal(std::int16_t v) { return v == Goal || v == CrateOnGoal; }

// What replaying the stored solution shows: its pushes, and whether every
// crate of the level was pushed at least once.
struct Replayed {
    int pushes = 0;
    int steps = 0;
    bool everyCrateMoved = false;
};

Replayed replay(const Grid& layout, const std::string& moves) {
    Replayed r;
    PlayPosition pos = setUpPosition(layout);
    std::vector<int> crateAt(BoardCells, -1);  // which crate stands where
    int crates = 0;
    for (int i = 0; i < BoardCells; ++i)
        if (isCrate(layout.raw(i))) crateAt[static_cast<std::size_t>(i)] = crates++;
    std::vector<bool> moved(static_cast<std::size_t>(crates), false);
    for (char ch : moves) {
        const auto dir = directionForDigit(ch);
        if (!dir) return r;
        const int c = pos.manCol + dir->dc, row = pos.manRow + dir->dr;
        const bool push = Grid::inside(c, row) && isCrate(pos.board.at(c, row));
        if (!playMove(pos, ch)) return r;
        ++r.steps;
        if (push) {
            ++r.pushes;
            const int from = c + BoardCols * row, to = from + dir->dc + BoardCols * dir->dr;
            const int id = crateAt[static_cast<std::size_t>(from)];
            moved[static_cast<std::size_t>(id)] = true;
            crateAt[static_cast<std::size_t>(from)] = -1;
            crateAt[static_cast<std::size_t>(to)] = id;
        }
    }
    r.everyCrateMoved = std::all_of(moved.begin(), moved.end(), [](bool m) { return m; });
    return r;
}

// Runs job(k) for k in [0, n) on several threads: the searches over the
// whole set take a while one after another.
template <typename Job>
void inParallel(int n, Job job) {
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int k; (k = next++) < n;) job(k);
        });
    for (auto& w : workers) w.join();
}

}  // namespace

TEST(ShippedLevels, FileHoldsAHundredWholeRecords) {
    EXPECT_EQ(std::filesystem::file_size(Source / "assets/data/tovrik.tvk"), 100u * RecordSize);
    EXPECT_EQ(shippedLevels().size(), 100u);
}

TEST(ShippedLevels, EveryLevelIsWellFormedAndDistinct) {
    std::set<LevelRecord> seen;
    int n = 0;
    for (const Grid& layout : shippedLevels()) {
        SCOPED_TRACE("level " + std::to_string(++n));
        EXPECT_TRUE(seen.insert(encodeRecord(layout)).second) << "same as an earlier level";
        EXPECT_EQ(layout.count(ManStart), 1);
        for (int k = 0; k < BoardCells; ++k) EXPECT_LE(layout.raw(k), ManStart);
        EXPECT_EQ(layout.count(Crate), layout.count(Goal)) << "crates off goals against empty goals";
        EXPECT_GE(layout.count(Crate), 1);
        const PlayPosition pos = setUpPosition(layout);
        EXPECT_TRUE(enclosed(pos));
        // the bottom row is cut off by the window, the top corners hold the counters
        for (int c = 0; c < BoardCols; ++c) EXPECT_LE(layout.at(c, 13), Wall) << "column " << c;
        for (int r : {0, 1}) {
            for (int c : {0, 1, 18, 19}) EXPECT_EQ(layout.at(c, r), Outside) << "cell " << c << "," << r;
        }
    }
}

TEST(ShippedLevels, StoredSolutionsSolveEveryLevel) {
    int n = 0;
    for (const Grid& layout : shippedLevels()) {
        ++n;
        SCOPED_TRACE("level " + std::to_string(n));
        const auto moves = readSolutionFile(Source / "assets/solutions" / ("tvksol." + std::to_string(n)));
        ASSERT_TRUE(moves.has_value());
        EXPECT_GE(moves->size(), 10u);
        EXPECT_LE(moves->size(), 400u);
        PlayPosition pos = setUpPosition(layout);
        for (std::size_t i = 0; i < moves->size(); ++i) {
            ASSERT_TRUE(playMove(pos, (*moves)[i])) << "move " << i + 1 << " refused";
            // the game checks after every step: the level must not end early
            if (i + 1 < moves->size()) {
                EXPECT_FALSE(isSolved(pos.board, pos.goalCount)) << "solved at move " << i + 1;
            }
        }
        EXPECT_TRUE(isSolved(pos.board, pos.goalCount));
    }
}

TEST(ShippedLevels, GoalsStandTogetherInGoalRooms) {
    std::vector<double> together;
    int n = 0;
    for (const Grid& layout : shippedLevels()) {
        ++n;
        int goals = 0, beside = 0;
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c) {
                if (!isGoal(layout.at(c, r))) continue;
                ++goals;
                bool near = false;
                for (const auto& d : {Left, Up, Right, Down})
                    near |= Grid::inside(c + d.dc, r + d.dr) && isGoal(layout.at(c + d.dc, r + d.dr));
                beside += near;
                // a crate on its goal with wall all round is no part of the puzzle
                if (layout.at(c, r) == CrateOnGoal) {
                    int walls = 0;
                    for (const auto& d : {Left, Up, Right, Down})
                        walls += !Grid::inside(c + d.dc, r + d.dr) || layout.at(c + d.dc, r + d.dr) == Wall;
                    EXPECT_LT(walls, 4) << "level " << n << ": crate walled in on its goal at " << c << "," << r;
                }
            }
        together.push_back(goals ? static_cast<double>(beside) / goals : 0.0);
    }
    ASSERT_FALSE(together.empty());
    std::nth_element(together.begin(), together.begin() + static_cast<long>(together.size() / 2), together.end());
    EXPECT_GE(together[together.size() / 2], MinMedianGoalsTogether);
}

TEST(ShippedLevels, LateLevelsUseTheBoardWithLittleWalking) {
    const auto levels = shippedLevels();
    const int count = static_cast<int>(levels.size());
    int wide = 0;
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const Grid& layout = levels[static_cast<std::size_t>(n - 1)];
        const Replayed r = replay(layout, storedSolution(n));
        EXPECT_TRUE(r.everyCrateMoved) << "a crate the solution never pushes";
        if (n > count - LowWalkLevels) {
            EXPECT_LE(r.steps - r.pushes, MaxWalkPerPush * r.pushes) << r.steps << " steps for " << r.pushes << " pushes";
        }
        if (n > count - WideLevels) {
            int c0 = BoardCols, c1 = -1, r0 = BoardRows, r1 = -1;
            for (int row = 0; row < BoardRows; ++row)
                for (int c = 0; c < BoardCols; ++c)
                    if (layout.at(c, row) != Outside)
                        c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, row), r1 = std::max(r1, row);
            wide += c1 - c0 + 1 >= WideCols || r1 - r0 + 1 >= WideRows;
        }
    }
    EXPECT_GE(wide, MinWideShare * WideLevels);
}

// The solver's own searches: the exact one, every refinement on, agrees
// that each stored solution has the fewest pushes, and the fast one needs
// many positions for the last levels, counted in the search the generator
// picked them by. Its counts move when that search changes: the thresholds
// hold for the generator of this tree.
TEST(ShippedLevels, StoredSolutionsHaveTheFewestPushesAndDifficultyRises) {
    const auto levels = shippedLevels();
    const int count = static_cast<int>(levels.size());
    ASSERT_GT(count, HardLevels);
    std::vector<solver::Result> best(levels.size()), fast(levels.size());
    const solver::Limits limits{600.0, std::size_t{1} << 30, 0};
    inParallel(count, [&](int k) {
        const Grid& level = levels[static_cast<std::size_t>(k)];
        best[static_cast<std::size_t>(k)] = solver::solve(level, solver::Mode::PushOptimal, limits);
        fast[static_cast<std::size_t>(k)] = levelgen::scoringSearch(level, solver::Mode::Fast, limits);
    });
    int hardest = 0;
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const auto& b = best[static_cast<std::size_t>(n - 1)];
        const auto& f = fast[static_cast<std::size_t>(n - 1)];
        ASSERT_EQ(b.verdict, solver::Verdict::Solved);
        EXPECT_EQ(replay(levels[static_cast<std::size_t>(n - 1)], storedSolution(n)).pushes, b.pushes);
        ASSERT_EQ(f.verdict, solver::Verdict::Solved);
        if (n > count - HardLevels) {
            EXPECT_GE(f.nodes, HardNodes);
        }
        hardest += f.nodes > HardestNodes;
    }
    EXPECT_GE(hardest, HardestLevels);
}
