// The levels the game ships: each one a sound puzzle, the stored solution
// of each one solves it under the game's own rules with the fewest pushes,
// and the set reads as designed: goals together in goal rooms, rooms that
// use the board, little walking, and a real rise in difficulty.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/level_record.h"
#include "model_files.h"
#include "model/step_rules.h"
#include "solver/solver.h"
#include "tools/levels/improve.h"
#include "tools/levels/level_gen.h"
#include "tools/levels/level_metrics.h"
#include "tools/levels/rating.h"

using namespace tovrik;

namespace {

const std::filesystem::path Source = TOVRIK_SOURCE_DIR;

// What the set must hold to play as designed.
constexpr double MinMedianGoalsTogether = 0.8;  // share of a level's goals beside another goal
constexpr double MaxOneGoalGroupShare = 0.7;    // of the levels, those whose goals form one group
constexpr double MinMirroredGoalsShare = 0.75;  // of the levels whose walls mirror, those whose goals do too
constexpr int VariedFrom = 51;                  // from this level on, no outline (box round the walls)
constexpr int MaxLevelsPerOutline = 6;          // used by more levels than this
constexpr int LastLevels = 25;                  // the last levels: floor cells, median at least
constexpr int MinMedianLastFloor = 80;
constexpr int MaxWalkPerPushLast = 4;           // and steps of walking a push at most
constexpr int LargeFloor = 110;                 // a large level: this much floor at least
constexpr int LargeCrates = 10;                 // and this many crates,
constexpr int MinLargeLevels = 5;               // in this many levels at least, each solved by the
constexpr std::uint64_t LargeFastBudget = 4000000;  // game's own search within this many positions
constexpr std::size_t MaxSteps = 700;           // a stored solution's steps at most
constexpr double DeadFloorShare = 0.1;          // floor the stored solution never touches,
constexpr int MaxDeadFloorLevels = 5;           // in this many levels at most
constexpr double MaxSharedFloor = 0.85;         // two levels lying this much on each other are one
constexpr int FreeLevels = 10;                  // after the first levels, a level whose fewest pushes
constexpr double StraightHomeMargin = 0.05;     // are within this of pushing straight home
constexpr int MaxNothingToFind = 3;             // has nothing to find: this many at most
constexpr double MinLastTenOverThirties = 1.5;  // median pushes of the last ten over those of 31-40
constexpr double MaxTenOverTen = 2.0;           // median pushes of a ten over the ten before at most
constexpr double MaxOverNeighbours = 2.0;       // a level's pushes over its neighbours' mean at most
// The exact search's budget, in positions (twice what the generator gives
// it): within it every stored solution is proved to have the fewest pushes,
constexpr std::uint64_t ExactBudget = 6000000;
// but for these large levels, where it cannot finish: their stored solution
// has the fewest pushes of the solutions the searches found (the stored one,
// the fast search's, the large levels' search's), each shortened by the
// improvement pass, and those go beyond pushing straight home.
constexpr int UnprovedLevels[] = {76, 78, 80, 81, 83, 89, 90, 93, 94, 95, 96, 97, 99, 100};
constexpr std::uint64_t FastBudget = 500000;  // the positions the generator's fast searches had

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

int floorCells(const Grid& layout) {
    int n = 0;
    for (int i = 0; i < BoardCells; ++i) n += layout.raw(i) >= Floor;
    return n;
}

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

// Runs job(k) for k in [0, n) on every core, the jobs in their order: the
// searches over the whole set take a while one after another.
template <typename Job>
void inParallel(int n, Job job) {
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    const unsigned threads = std::max(std::thread::hardware_concurrency(), 1u);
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
        EXPECT_LE(moves->size(), MaxSteps);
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

TEST(ShippedLevels, GoalsStandTogetherInSeveralGroupsAndMirrorTheWalls) {
    std::vector<double> together;
    int n = 0, oneGroup = 0, mirroredWalls = 0, mirroredGoals = 0;
    for (const Grid& layout : shippedLevels()) {
        ++n;
        together.push_back(levelgen::goalsTogether(layout));
        oneGroup += levelgen::goalGroups(layout) == 1;
        const auto m = levelgen::mirroring(layout);
        mirroredWalls += m.walls, mirroredGoals += m.goals;
        // a crate on its goal with wall all round is no part of the puzzle
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c) {
                if (layout.at(c, r) != CrateOnGoal) continue;
                int walls = 0;
                for (const auto& d : {Left, Up, Right, Down})
                    walls += !Grid::inside(c + d.dc, r + d.dr) || layout.at(c + d.dc, r + d.dr) == Wall;
                EXPECT_LT(walls, 4) << "level " << n << ": crate walled in on its goal at " << c << "," << r;
            }
    }
    ASSERT_FALSE(together.empty());
    std::nth_element(together.begin(), together.begin() + static_cast<long>(together.size() / 2), together.end());
    EXPECT_GE(together[together.size() / 2], MinMedianGoalsTogether);
    EXPECT_LE(oneGroup, MaxOneGoalGroupShare * n) << "levels with all goals in one group";
    EXPECT_GE(mirroredGoals, MinMirroredGoalsShare * mirroredWalls) << "of " << mirroredWalls << " mirrored levels";
}

TEST(ShippedLevels, LevelsUseTheBoardInShapesOfTheirOwnWithLittleWalking) {
    const auto levels = shippedLevels();
    const int count = static_cast<int>(levels.size());
    std::map<std::pair<int, int>, int> outlines;
    std::vector<int> lastFloor;
    int dead = 0;
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const Grid& layout = levels[static_cast<std::size_t>(n - 1)];
        const std::string moves = storedSolution(n);
        const Replayed r = replay(layout, moves);
        EXPECT_TRUE(r.everyCrateMoved) << "a crate the solution never pushes";
        if (n > count - LastLevels) {
            EXPECT_LE(r.steps - r.pushes, MaxWalkPerPushLast * r.pushes) << r.steps << " steps for " << r.pushes << " pushes";
            lastFloor.push_back(floorCells(layout));
        }
        if (n >= VariedFrom) ++outlines[levelgen::outlineSize(layout)];
        dead += levelgen::untouchedFloorShare(layout, moves) > DeadFloorShare;
    }
    for (const auto& [size, levelsOfIt] : outlines)
        EXPECT_LE(levelsOfIt, MaxLevelsPerOutline) << "outline " << size.first << " x " << size.second;
    ASSERT_FALSE(lastFloor.empty());
    std::nth_element(lastFloor.begin(), lastFloor.begin() + static_cast<long>(lastFloor.size() / 2), lastFloor.end());
    EXPECT_GE(lastFloor[lastFloor.size() / 2], MinMedianLastFloor);
    EXPECT_LE(dead, MaxDeadFloorLevels) << "levels whose solution leaves floor untouched";
}

TEST(ShippedLevels, NoTwoLevelsAreNearCopies) {
    const auto levels = shippedLevels();
    for (std::size_t i = 0; i < levels.size(); ++i)
        for (std::size_t j = i + 1; j < levels.size(); ++j) {
            SCOPED_TRACE("levels " + std::to_string(i + 1) + " and " + std::to_string(j + 1));
            EXPECT_FALSE(levelgen::sameWalls(levels[i], levels[j]));
            EXPECT_LT(levelgen::sharedFloor(levels[i], levels[j]), MaxSharedFloor);
        }
}

namespace {

// Median pushes of the stored solutions of levels first..last, from 1.
double medianPushes(const std::vector<int>& pushes, int first, int last) {
    std::vector<int> part(pushes.begin() + first - 1, pushes.begin() + last);
    std::sort(part.begin(), part.end());
    const std::size_t m = part.size() / 2;
    return part.size() % 2 ? part[m] : (part[m - 1] + part[m]) / 2.0;
}

}  // namespace

TEST(ShippedLevels, EachLevelHasSomethingToFindAndPushesRiseWithoutCliffs) {
    const auto levels = shippedLevels();
    const int count = static_cast<int>(levels.size());
    ASSERT_EQ(count % 10, 0);
    std::vector<int> pushes;
    int nothingToFind = 0;
    std::string which;
    for (int n = 1; n <= count; ++n) {
        const auto feel = levelgen::playFeel(levels[static_cast<std::size_t>(n - 1)], storedSolution(n));
        pushes.push_back(feel.pushes);
        if (n > FreeLevels && feel.pushes <= (1.0 + StraightHomeMargin) * feel.bound) {
            ++nothingToFind;
            which += " " + std::to_string(n);
        }
    }
    EXPECT_LE(nothingToFind, MaxNothingToFind) << "levels whose crates go straight home:" << which;
    EXPECT_GE(medianPushes(pushes, count - 9, count), MinLastTenOverThirties * medianPushes(pushes, 31, 40));
    for (int ten = 11; ten + 9 <= count; ten += 10)
        EXPECT_LE(medianPushes(pushes, ten, ten + 9), MaxTenOverTen * medianPushes(pushes, ten - 10, ten - 1))
            << "levels " << ten << " to " << ten + 9;
    for (int n = 2; n < count; ++n) {
        const double around = (pushes[static_cast<std::size_t>(n - 2)] + pushes[static_cast<std::size_t>(n)]) / 2.0;
        EXPECT_LE(pushes[static_cast<std::size_t>(n - 1)], MaxOverNeighbours * around) << "level " << n;
    }
}

namespace {

// The searches behind the verdict on one level, each a job of its own.
enum class Look {
    Exact,  // a proved level: the exact search
    Fast,   // an unproved one: the fast search as the generator looked
    Large,  // and the large levels' search as a player's hint would look
};

solver::Result look(const Grid& layout, Look how) {
    switch (how) {
    case Look::Exact:
        return levelgen::scoringSearch(layout, solver::Mode::PushOptimal,
                                       solver::Limits{600.0, std::size_t{1} << 30, ExactBudget});
    case Look::Fast:
        return levelgen::scoringSearch(layout, solver::Mode::Fast,
                                       solver::Limits{600.0, std::size_t{512} << 20, FastBudget});
    case Look::Large:
        break;
    }
    return levelgen::largeLevelSearch(layout, solver::Limits{600.0, std::size_t{1} << 30, LargeFastBudget});
}

}  // namespace

// The solver's exact search, rated as the generator rates, agrees that
// each stored solution has the fewest pushes.
TEST(ShippedLevels, StoredSolutionsHaveTheFewestPushes) {
    const auto levels = shippedLevels();
    const int count = static_cast<int>(levels.size());
    const std::set<int> unproved(std::begin(UnprovedLevels), std::end(UnprovedLevels));
    std::vector<std::pair<int, Look>> searches;  // level from 1, and how
    for (int n = count; n >= 1; --n)
        for (const Look how : {Look::Large, Look::Fast, Look::Exact})
            if ((how == Look::Exact) != (unproved.count(n) > 0)) searches.emplace_back(n, how);
    std::vector<solver::Result> found(searches.size());
    inParallel(static_cast<int>(searches.size()), [&](int k) {
        const auto [n, how] = searches[static_cast<std::size_t>(k)];
        found[static_cast<std::size_t>(k)] = look(levels[static_cast<std::size_t>(n - 1)], how);
    });
    std::map<std::pair<int, Look>, const solver::Result*> of;
    for (std::size_t k = 0; k < searches.size(); ++k) of[searches[k]] = &found[k];

    // then the improvement pass, which takes far longer than the searches, on
    // each unproved level's stored solution and those the searches found; a
    // solution two searches found alike is shortened once, as the pass gives
    // the same for the same moves
    std::vector<std::pair<int, std::string>> toImprove;
    for (int n = count; n >= 1; --n) {
        if (!unproved.count(n)) continue;
        std::set<std::string> distinct{storedSolution(n)};
        for (const Look how : {Look::Fast, Look::Large}) distinct.insert(of.at({n, how})->moves);
        for (const auto& moves : distinct) toImprove.emplace_back(n, moves);
    }
    std::vector<int> improved(toImprove.size(), std::numeric_limits<int>::max());
    inParallel(static_cast<int>(toImprove.size()), [&](int k) {
        const auto& [n, moves] = toImprove[static_cast<std::size_t>(k)];
        if (const auto better = levelgen::improvePushes(levels[static_cast<std::size_t>(n - 1)], moves); better.solvedInput)
            improved[static_cast<std::size_t>(k)] = better.pushesAfter;
    });
    std::map<int, int> improvedFewest;  // for each unproved level
    for (std::size_t k = 0; k < toImprove.size(); ++k) {
        int& fewest = improvedFewest.try_emplace(toImprove[k].first, std::numeric_limits<int>::max()).first->second;
        fewest = std::min(fewest, improved[k]);
    }

    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const Grid& layout = levels[static_cast<std::size_t>(n - 1)];
        const int stored = replay(layout, storedSolution(n)).pushes;
        if (!unproved.count(n)) {
            const auto& b = *of.at({n, Look::Exact});
            ASSERT_EQ(b.verdict, solver::Verdict::Solved);
            EXPECT_EQ(stored, b.pushes);
            continue;
        }
        // the stored solution has the fewest pushes the searches found, each
        // shortened by the improvement pass, and those go beyond pushing
        // straight home
        ASSERT_EQ(of.at({n, Look::Fast})->verdict, solver::Verdict::Solved);
        ASSERT_EQ(of.at({n, Look::Large})->verdict, solver::Verdict::Solved);
        const int fewest = std::min(stored, improvedFewest.at(n));
        EXPECT_EQ(stored, fewest) << "a solution of fewer pushes was found";
        EXPECT_GT(fewest, (1.0 + StraightHomeMargin) * levelgen::straightHomeBound(layout));
    }
}

// The large levels, rooms that fill the board with ten crates and more, are
// there, and the game's own search, as a player's hint would run it, solves each.
TEST(ShippedLevels, LargeLevelsAreSolvedByTheGamesOwnSearch) {
    const auto levels = shippedLevels();
    std::vector<int> large;
    for (int n = 1; n <= static_cast<int>(levels.size()); ++n) {
        const Grid& layout = levels[static_cast<std::size_t>(n - 1)];
        if (floorCells(layout) >= LargeFloor && layout.count(Crate) + layout.count(CrateOnGoal) >= LargeCrates)
            large.push_back(n);
    }
    EXPECT_GE(static_cast<int>(large.size()), MinLargeLevels) << "levels of the size of the large classics";
    std::vector<solver::Result> found(large.size());
    inParallel(static_cast<int>(large.size()), [&](int k) {
        const solver::Limits limits{600.0, std::size_t{1} << 30, LargeFastBudget};
        found[static_cast<std::size_t>(k)] =
            solver::solve(levels[static_cast<std::size_t>(large[static_cast<std::size_t>(k)] - 1)], solver::Mode::Fast, limits);
    });
    for (std::size_t k = 0; k < large.size(); ++k) {
        SCOPED_TRACE("level " + std::to_string(large[k]));
        const Grid& layout = levels[static_cast<std::size_t>(large[k] - 1)];
        ASSERT_EQ(found[k].verdict, solver::Verdict::Solved);
        EXPECT_TRUE(solves(layout, found[k].moves));
        EXPECT_TRUE(solves(layout, storedSolution(large[k])));
    }
}
