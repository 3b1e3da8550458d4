// Makes the game's level set, the larger set the solver is measured on, or
// one level to the player's order, from fixed seeds, so the same program
// always gives the same files: the candidates are made side by side but kept
// in the order of their numbers, and nothing depends on the clock.
//
//   tovrik-generate-levels level [OPTIONS]
//   tovrik-generate-levels shipped LEVELFILE SOLUTIONDIR
//   tovrik-generate-levels bench LEVELFILE [COUNT]

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/step_rules.h"
#include "model/level_record.h"
#include "model/game_files.h"
#include "ports/game_dir.h"
#include "solver/solver.h"
#include "tools/levels/climb.h"
#include "tools/levels/command_line.h"
#include "tools/levels/improve.h"
#include "tools/levels/level_gen.h"
#include "tools/levels/level_metrics.h"
#include "tools/levels/level_rooms.h"
#include "tools/levels/notation.h"

using namespace tovrik;
using levelgen::GeneratedLevel;
using levelgen::RoomShape;

namespace {

// The levels before this one keep their tiers' order; the rest are ordered together.
constexpr std::size_t SortedFrom = 30;

// Positions the large levels' search may expand, as the checks on the set give it.
constexpr std::uint64_t LargeLookNodes = 4000000;

// Two levels whose floors mostly lie on each other are one level twice.
constexpr double MaxSharedFloor = 0.85;

// A generated level with what the solver made of it.
struct Candidate {
    GeneratedLevel level;
    std::string moves;        // the solution to store: the solver's fewest pushes when it found them
    int pushes = 0;           // of that solution
    int crateChanges = 0;     // how often that solution turns to another crate
    bool optimal = false;     // the push-optimal search finished
    bool storedFewest = false;  // the stored solution has as few pushes as it found
    std::uint64_t fastNodes = 0, optimalNodes = 0;  // positions each mode expanded
    levelgen::PlayFeel feel;  // of the stored solution
    double score = 0;
};

struct Tier {
    int count;    // levels taken from this tier
    int tries;    // candidates made for each level taken
    std::vector<RoomShape> shapes;
    bool hardestFirst;  // take the hardest candidates, or those from a third of the way down
    int minSteps, maxSteps;
    std::size_t stateLimit;  // positions each backward search may meet
    std::uint64_t solverNodes;  // positions the solver may expand in each mode
    bool needFewest = false;    // keep only levels whose stored solution has the fewest pushes
    double maxWalk = 0;         // steps of walking per push at most, 0 for any
    std::uint64_t minFastNodes = 0;  // positions the fast search must need at least
    double minFloorUse = 0;  // share of the floor the solution must cross: no empty halls
    int maxUnused = 0;       // cells at most in one patch of floor the solution never crosses, 0 for any
    int choices = 1;         // starts tried in each room, the hardest for the fast search kept
    int attemptsPerLevel = 60;  // rooms made at most for each candidate wanted
    double minBeyond = 0;  // pushes beyond the straight-home bound, as a share of it, at least
    int batch = 96;        // rooms made side by side before the candidates are counted
    std::uint64_t exactNodes = 0;  // positions the exact search may expand, when not solverNodes
    int outlineCap = 0;  // levels of one outline (the box round the walls) in the whole set at most, 0 for any
    // a level the exact search cannot finish is looked over by the large
    // levels' search too: its solution stored when it has fewer pushes and
    // walks no more, and its pushes the ones held against the bound, after
    // the improvement pass has shortened each solution found
    bool largeSearch = false;
    int minFloor = 0;  // floor cells a level has at least
    // changes the climb tries on each room's level before it is measured, 0
    // for none: crates moved, walls added or opened while the crates get
    // more in each other's way
    int climbSteps = 0;
    // a level lying this much of its floor on one taken before is one level twice
    double maxSharedFloor = MaxSharedFloor;
    // no goal shape twice, and holes in the walls walled up
    bool distinctGoals = false;
};

// The fast search's positions for each of the levels one room gave, and the
// one that needs most: the start the player will find hardest.
std::optional<std::pair<GeneratedLevel, solver::Result>> hardestOf(std::vector<GeneratedLevel> made,
                                                                   const solver::Limits& limits) {
    std::optional<std::pair<GeneratedLevel, solver::Result>> best;
    for (auto& g : made) {
        auto fast = levelgen::scoringSearch(g.layout, solver::Mode::Fast, limits);
        if (fast.verdict != solver::Verdict::Solved) continue;
        if (!best || fast.nodes > best->second.nodes) best.emplace(std::move(g), fast);
    }
    return best;
}

// Of these solutions, already shortened by the improvement pass, the one of
// fewest pushes, then of fewest steps, the first of equals; none longer than
// maxSteps, nor walking more than maxWalk steps a push (0 for any), unless all are.
std::string bestOf(const std::vector<levelgen::Improved>& improved, int maxSteps, double maxWalk = 0) {
    std::string best;
    int bestPushes = 0;
    auto fitting = [&](std::size_t steps, int pushes) {
        return static_cast<int>(steps) <= maxSteps &&
               (maxWalk <= 0 || static_cast<double>(static_cast<int>(steps) - pushes) <= maxWalk * pushes);
    };
    for (const auto& better : improved) {
        if (!better.solvedInput) continue;
        const bool fits = fitting(better.moves.size(), better.pushesAfter);
        const bool bestFits = !best.empty() && fitting(best.size(), bestPushes);
        if (best.empty() || (fits && !bestFits) ||
            (fits == bestFits && (better.pushesAfter < bestPushes ||
                                  (better.pushesAfter == bestPushes && better.moves.size() < best.size())))) {
            best = better.moves;
            bestPushes = better.pushesAfter;
        }
    }
    return best;
}

// The same of the solutions at hand, each shortened by the improvement pass.
std::string shortestOf(const Grid& layout, const std::vector<std::string>& found, int maxSteps, double maxWalk = 0) {
    std::vector<levelgen::Improved> improved;
    for (const auto& moves : found) improved.push_back(levelgen::improvePushes(layout, moves));
    return bestOf(improved, maxSteps, maxWalk);
}

// improve: where the exact search runs out, store the fewest pushes the
// improvement pass makes of the generator's solution and the fast search's.
Candidate measure(GeneratedLevel g, const solver::Result& fast, std::uint64_t exactNodes, int maxSteps,
                  std::uint64_t minFastNodes, bool improve, double maxWalk) {
    Candidate c;
    const solver::Limits limits{1e9, std::size_t{512} << 20, exactNodes};
    // a level too easy for its tier is not worth the slower search
    const auto best = fast.verdict == solver::Verdict::Solved && fast.nodes >= minFastNodes
                          ? levelgen::scoringSearch(g.layout, solver::Mode::PushOptimal, limits)
                          : solver::Result{};
    c.fastNodes = fast.nodes;
    c.optimalNodes = best.nodes;
    c.optimal = best.verdict == solver::Verdict::Solved;
    c.moves = g.moves;
    if (c.optimal && best.moves.size() >= 10 && static_cast<int>(best.moves.size()) <= maxSteps &&
        solves(g.layout, best.moves))
        c.moves = best.moves;
    else if (!c.optimal && improve)
        if (auto shorter = shortestOf(g.layout, {g.moves, fast.moves}, maxSteps, maxWalk); !shorter.empty())
            c.moves = std::move(shorter);
    c.feel = levelgen::playFeel(g.layout, c.moves);
    c.pushes = c.feel.pushes;
    c.crateChanges = c.feel.crateSwitches;
    c.storedFewest = c.optimal && c.pushes == best.pushes;
    c.level = std::move(g);
    return c;
}

// Difficulty as a player meets it: the pushes needed, what they go beyond
// pushing each crate straight home, how often he must turn to another crate,
// how many crates must first go out of the way, and a little of how hard the
// solver had to look.
double playScore(const Candidate& c) {
    return levelgen::feelScore(c.feel) + 2.0 * std::log2(1.0 + static_cast<double>(c.fastNodes)) +
           std::log2(1.0 + static_cast<double>(c.optimalNodes));
}

// The first ten levels are ordered as they always were: by pushes, crate
// changes and the solver's positions alone.
double firstLevelsScore(const Candidate& c) {
    return c.pushes + 2.0 * c.crateChanges + 4.0 * std::log2(1.0 + static_cast<double>(c.fastNodes)) +
           2.0 * std::log2(1.0 + static_cast<double>(c.optimalNodes));
}

// Difficulty for the solver alone.
double effortScore(const Candidate& c) { return static_cast<double>(c.fastNodes + c.optimalNodes); }

// One key for a level and its mirror images and turns: its walls, goals,
// crates and man cut to the smallest box, in the least of the eight ways.
std::string shapeKey(const Grid& g) {
    int c0 = BoardCols, c1 = -1, r0 = BoardRows, r1 = -1;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c)
            if (g.at(c, r) != Outside) c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r), r1 = std::max(r1, r);
    if (c1 < 0) return {};
    const int w = c1 - c0 + 1, h = r1 - r0 + 1;
    std::string best;
    for (int t = 0; t < 8; ++t) {
        const bool turn = t & 4;
        const int tw = turn ? h : w, th = turn ? w : h;
        std::string key = std::to_string(tw) + "x" + std::to_string(th) + ":";
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                int sx = turn ? y : x, sy = turn ? x : y;
                if (t & 1) sx = w - 1 - sx;
                if (t & 2) sy = h - 1 - sy;
                key.push_back(static_cast<char>('0' + g.at(c0 + sx, r0 + sy)));
            }
        if (best.empty() || key < best) best = key;
    }
    return best;
}

// One key for a level's goals alone, under turns and mirrors: two levels
// with one goal shape ask the player for one packing.
std::string goalKey(const Grid& g) {
    Grid goals;
    for (int i = 0; i < BoardCells; ++i) {
        const auto c = g.raw(i);
        goals.raw(i) = c == Goal || c == CrateOnGoal ? Wall : Outside;
    }
    return shapeKey(goals);
}

// A level's name in the list below and in the audit: its shape key, hashed
// (64-bit FNV-1a), the same for its turns and mirrors.
std::uint64_t levelKey(const Grid& g) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char ch : shapeKey(g)) h = (h ^ ch) * 1099511628211ull;
    return h;
}

// Levels the large tiers made that were played through and thrown out:
// each crate carried the same road in turn, nothing to find.
constexpr std::uint64_t ThrownOut[] = {
    0x16b01692e2a1bb0aull,  // 16x14, 8 crates, 192 pushes: four crates in turn up the shaft and back down
    0x2d57c8432c3530ccull,  // 16x14, 8 crates, 112 pushes: every crate up the left column and along the top row
};

// Levels already taken, against which a new one must not be a near-copy: the
// same walls turned or mirrored, or most of its floor the same. Null for any.
struct Taken {
    std::set<std::string> keys;
    std::set<std::string> goalKeys;
    std::vector<Grid> layouts;
    bool checkLikeness = true;

    std::map<std::pair<int, int>, int> outlines;  // levels taken of each outline

    // `outlineCap` levels of one outline at most, 0 for any; no level lying
    // `maxShared` of its floor or more on one already taken
    // `distinctGoals`: no goal shape of a level taken before
    bool admit(const Grid& g, int outlineCap = 0, double maxShared = MaxSharedFloor, bool distinctGoals = false) {
        if (keys.count(shapeKey(g))) return false;
        if (std::find(std::begin(ThrownOut), std::end(ThrownOut), levelKey(g)) != std::end(ThrownOut)) return false;
        if (distinctGoals && goalKeys.count(goalKey(g))) return false;
        const auto outline = levelgen::outlineSize(g);
        if (outlineCap > 0 && outlines[outline] >= outlineCap) return false;
        if (checkLikeness)
            for (const Grid& other : layouts)
                if (levelgen::sameWalls(g, other) || levelgen::sharedFloor(g, other) >= maxShared) return false;
        keys.insert(shapeKey(g));
        goalKeys.insert(goalKey(g));
        layouts.push_back(g);
        ++outlines[outline];
        return true;
    }
};

// Each level worked over by the climb, its solution the one the climb found;
// a level the climb cannot solve within the rules is let go.
void climbAll(std::mt19937& rng, std::vector<GeneratedLevel>& made, const Tier& t) {
    levelgen::ClimbRules rules;
    rules.steps = t.climbSteps;
    rules.maxSteps = t.maxSteps;
    rules.maxWalk = t.maxWalk;
    rules.maxUntouched = 1.0 - t.minFloorUse;
    rules.minFloor = t.minFloor;
    std::vector<GeneratedLevel> kept;
    for (auto& g : made) {
        if (g.floorCells < t.minFloor) continue;
        const auto climbed = levelgen::climb(rng, g.layout, rules);
        // the climb's look shortens less than the measure after it: a level
        // short of the mark here does not reach it there
        if (!climbed || climbed->looked.beyond() < t.minBeyond) continue;
        g.layout = climbed->layout;
        g.moves = climbed->looked.moves;
        const auto feel = levelgen::playFeel(g.layout, g.moves);
        g.pushes = feel.pushes;
        g.crateChanges = feel.crateSwitches;
        g.boundGap = feel.pushes - feel.bound;
        g.fewest = false;
        g.floorCells = 0;
        for (int i = 0; i < BoardCells; ++i) g.floorCells += g.layout.raw(i) >= Floor;
        kept.push_back(std::move(g));
    }
    made = std::move(kept);
}

// Threads the tiers make rooms on: by default half the machine, up to 8, so
// the others still get to work; `shipped --jobs N` sets it.
unsigned jobsAsked = 0;
unsigned generatorThreads() {
    return jobsAsked > 0 ? jobsAsked : std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
}

std::vector<Candidate> makeTier(std::uint32_t seed, const Tier& t, double (*score)(const Candidate&), Taken& seen) {
    std::vector<Candidate> pool;
    const int wanted = t.count * t.tries;
    // why candidates were let go: too easy, not the fewest pushes, too much
    // walking or floor left unused, no level of the right length made
    std::array<std::atomic<int>, 4> refused{};
    // the batch is fixed, so the levels made never depend on the number of threads
    const unsigned threads = generatorThreads();
    const int batch = t.batch;
    const int attempts = wanted * t.attemptsPerLevel;
    int first = 0;
    // the candidates the tier takes, hardest first or from a third of the way
    // down, leaving out near-copies of levels taken before; `seen` learns them
    // only once the tier has all it needs
    auto select = [&](Taken& admitted) {
        std::stable_sort(pool.begin(), pool.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
        std::vector<Candidate> taken;
        const std::size_t from = t.hardestFirst ? 0 : pool.size() / 3;
        for (std::size_t i = from; i < pool.size() && static_cast<int>(taken.size()) < t.count; ++i) {
            if (!admitted.admit(pool[i].level.layout, t.outlineCap, t.maxSharedFloor, t.distinctGoals)) continue;
            taken.push_back(pool[i]);
        }
        return taken;
    };
    // more rooms than the candidates asked for are made while near-copies
    // leave the tier short
    for (int more = 0;;) {
        for (; static_cast<int>(pool.size()) < wanted + more && first < attempts; first += batch) {
            std::vector<std::optional<Candidate>> results(static_cast<std::size_t>(batch));
            std::atomic<int> next{0};
            std::vector<std::thread> workers;
            for (unsigned w = 0; w < threads; ++w)
                workers.emplace_back([&] {
                    for (int j; (j = next++) < batch;) {
                        const int attempt = first + j;
                        std::mt19937 rng(seed * 2654435761u + static_cast<std::uint32_t>(attempt));
                        const RoomShape& shape = t.shapes[static_cast<std::size_t>(attempt) % t.shapes.size()];
                        auto made = levelgen::generateLevels(rng, shape, t.stateLimit, t.choices);
                        if (t.climbSteps > 0) climbAll(rng, made, t);
                        std::erase_if(made, [&](const GeneratedLevel& g) {
                            const int steps = static_cast<int>(g.moves.size());
                            return steps < t.minSteps || steps > t.maxSteps;
                        });
                        if (made.empty()) {
                            ++refused[3];
                            continue;
                        }
                        const solver::Limits limits{1e9, std::size_t{512} << 20, t.solverNodes};
                        std::erase_if(made, [&](const GeneratedLevel& g) { return g.floorCells < t.minFloor; });
                        if (made.empty()) {
                            ++refused[3];
                            continue;
                        }
                        auto hardest = hardestOf(std::move(made), limits);
                        if (!hardest || hardest->second.nodes < t.minFastNodes) {
                            ++refused[0];
                            continue;
                        }
                        const int hardestFastPushes = hardest->second.pushes;
                        auto c = measure(std::move(hardest->first), hardest->second,
                                         t.exactNodes > 0 ? t.exactNodes : t.solverNodes, t.maxSteps, t.minFastNodes,
                                         !t.needFewest && !t.largeSearch, t.maxWalk);
                        // a level proved needs its fewest pushes stored, even where only some are asked to be
                        if ((t.needFewest || c.optimal) && !c.storedFewest) {
                            ++refused[1];
                            continue;
                        }
                        // the fewest pushes any search found, held against the bound below
                        int fewestFound = std::min(c.pushes, hardestFastPushes);
                        if (t.largeSearch && !c.optimal) {
                            // as a player's hint looks, with the positions the checks on the set give it
                            const auto looked = levelgen::largeLevelSearch(
                                c.level.layout, solver::Limits{1e9, std::size_t{1} << 30, LargeLookNodes});
                            // the game's own search must reach it
                            if (looked.verdict != solver::Verdict::Solved) {
                                ++refused[0];
                                continue;
                            }
                            fewestFound = std::min(fewestFound, looked.pushes);
                            // the improvement pass shortens what the searches found, the stored
                            // solution too: its fewest pushes are what a player could find, and the
                            // best of them that walks little is stored
                            auto beyond = [&] { return fewestFound - c.feel.bound >= t.minBeyond * c.feel.bound; };
                            std::vector<levelgen::Improved> improved;
                            for (const std::string* moves : {&std::as_const(c.level.moves), &std::as_const(hardest->second.moves), &looked.moves}) {
                                if (!beyond()) break;
                                improved.push_back(levelgen::improvePushes(c.level.layout, *moves));
                                if (improved.back().solvedInput) fewestFound = std::min(fewestFound, improved.back().pushesAfter);
                            }
                            if (beyond())
                                if (auto shorter = bestOf(improved, t.maxSteps, t.maxWalk); !shorter.empty()) {
                                    const auto feel = levelgen::playFeel(c.level.layout, shorter);
                                    if (feel.pushes < c.pushes || (feel.pushes == c.pushes && shorter.size() < c.moves.size())) {
                                        c.moves = std::move(shorter);
                                        c.feel = feel;
                                        c.pushes = c.feel.pushes;
                                        c.crateChanges = c.feel.crateSwitches;
                                    }
                                }
                            if (beyond()) fewestFound = std::min(fewestFound, levelgen::improvePushes(c.level.layout, c.moves).pushesAfter);
                        }
                        const double untouched = levelgen::untouchedFloorShare(c.level.layout, c.moves);
                        if ((t.maxWalk > 0 && static_cast<double>(c.moves.size() - static_cast<std::size_t>(c.pushes)) >
                                                  t.maxWalk * c.pushes) ||
                            1.0 - untouched < t.minFloorUse ||
                            (t.maxUnused > 0 && levelgen::largestUntouchedPatch(c.level.layout, c.moves) > t.maxUnused)) {
                            ++refused[2];
                            continue;
                        }
                        // nothing to find, or goals that break the mirror they were made to keep
                        if (fewestFound - c.feel.bound < t.minBeyond * c.feel.bound ||
                            (shape.mirroredGoals && !levelgen::mirroring(c.level.layout).goals)) {
                            ++refused[0];
                            continue;
                        }
                        if (t.distinctGoals) levelgen::wallUpHoles(c.level.layout);
                        results[static_cast<std::size_t>(j)] = std::move(c);
                    }
                });
            for (auto& w : workers) w.join();
            for (auto& c : results) {
                if (!c || static_cast<int>(pool.size()) >= wanted + more) continue;
                c->score = score(*c);
                pool.push_back(std::move(*c));
            }
            std::cerr << "\r" << first + batch << " rooms, " << pool.size() << " of " << wanted << " candidates (let go "
                      << refused[0] << " " << refused[1] << " " << refused[2] << " " << refused[3] << ")" << std::flush;
        }
        std::cerr << "\ncandidates " << pool.size() << ", let go: easy " << refused[0] << ", not fewest " << refused[1]
                  << ", walking " << refused[2] << ", none of the right length " << refused[3] << "\n";
        Taken admitted = seen;
        auto taken = select(admitted);
        if (static_cast<int>(taken.size()) >= t.count || first >= attempts) {
            seen = std::move(admitted);
            std::stable_sort(taken.begin(), taken.end(), [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
            return taken;
        }
        more += t.count - static_cast<int>(taken.size());
    }
}

// The shipped files are written as the game writes its own: whole, or not at
// all. Says why when it cannot, and tells the caller.
bool writeWhole(GameDir& files, const std::filesystem::path& path, const std::string& bytes) {
    const FileResult written = files.write(
        path.has_parent_path() ? path.parent_path() : std::filesystem::path("."), path.filename().string(), bytes);
    if (!written.ok())
        std::cerr << "tovrik-generate-levels: cannot write " << path.string() << ": " << describe(written) << "\n";
    return written.ok();
}

bool writeLevelFile(GameDir& files, const std::filesystem::path& path, const std::vector<Candidate>& levels) {
    std::string bytes;
    for (const auto& c : levels) {
        const auto r = encodeRecord(c.level.layout);
        bytes.append(r.begin(), r.end());
    }
    return writeWhole(files, path, bytes);
}

void printLevel(std::size_t n, const Candidate& c) {
    std::printf("level %3zu: crates %2d, pushes %3d%s, steps %3zu, crate changes %2d, solver nodes %llu + %llu, score %.1f\n",
                n, c.level.crates, c.pushes, c.optimal ? " (fewest)" : " (not proved)", c.moves.size(), c.crateChanges,
                static_cast<unsigned long long>(c.fastNodes), static_cast<unsigned long long>(c.optimalNodes), c.score);
}

// The game's levels, tier by tier: each tier's levels keep their places
// whatever the later tiers give, so the first tiers alone can be made again
// quickly to check them.
std::vector<Tier> shippedTiers() {
    using levelgen::GoalStyle;
    // an inside of w x h cells, k crates, goals in one room, every crate to be
    // pushed; mirrored rooms keep all their floor, the others lose what the
    // solution never touches
    auto room = [](int w, int h, int k, bool mirrored) {
        RoomShape r;
        r.insideWide = w, r.insideHigh = h, r.crates = k, r.goals = GoalStyle::Room, r.allCratesOff = true;
        r.mirrored = mirrored, r.keepAllFloor = mirrored;
        return r;
    };
    // the same, the start picked among the last few depths of the backward
    // search for the pushes the solver's lower bound does not see
    auto far = [&](int w, int h, int k, bool mirrored) {
        RoomShape r = room(w, h, k, mirrored);
        r.gapWeight = 3.0;
        r.deepestAllOff = true;
        return r;
    };
    // from level 11 on: rooms of many layouts, goals in one or two rooms, in
    // pockets or along a wall, a mirrored room with its goals mirrored too,
    // and every start one the crates cannot simply be pushed home from
    using levelgen::RoomLayout;
    auto made = [&](int w, int h, int k, RoomLayout layout, GoalStyle goals, bool mirrored, int rounds = 1) {
        RoomShape r = far(w, h, k, mirrored);
        r.rounds = rounds;
        r.keepAllFloor = false;
        r.layout = layout, r.goals = goals, r.mirroredGoals = mirrored;
        r.minBeyond = 0.1;
        return r;
    };
    const auto Pieces = RoomLayout::Pieces, Doors = RoomLayout::Doors, Corridor = RoomLayout::Corridor,
               Pillars = RoomLayout::Pillars;
    const auto One = GoalStyle::Room, Two = GoalStyle::TwoRooms, Pockets = GoalStyle::Pockets,
               Wall = GoalStyle::AlongWall;
    // the large levels: the crates pulled out of their goal rooms one at a
    // time into the far rooms, and some pulled again into the doors
    auto large = [&](int w, int h, int k, RoomLayout layout, GoalStyle goals) {
        RoomShape r = made(w, h, k, layout, goals, false, 3);
        r.longPulls = true;
        r.wholeBoard = w + 2 > 16 || h + 2 > 13;
        return r;
    };
    return {
        {10, 3, {room(5, 3, 1, false), room(5, 4, 2, false), room(6, 4, 2, true), room(6, 5, 3, false)},
         false, 10, 120, 60000, 20000, true, 5.0, 0, 0.6},
        {10, 3, {made(6, 5, 3, Pieces, Two, false), made(7, 4, 2, Doors, One, false), made(7, 5, 3, Pillars, Pockets, false),
                 made(7, 5, 3, Corridor, One, true), made(6, 5, 2, Pieces, Two, true), made(8, 5, 3, Doors, Wall, false)},
         false, 15, 150, 40000, 40000, true, 5.0, 0, 0.9, 0, 4, 60, 0.06},
        {10, 3, {made(7, 5, 3, Pieces, Two, false), made(8, 5, 3, Doors, One, false), made(8, 6, 4, Pillars, Pockets, false),
                 made(9, 5, 3, Corridor, One, true), made(8, 6, 4, Pieces, Two, true), made(9, 6, 3, Doors, Wall, false)},
         false, 20, 250, 60000, 40000, true, 5.0, 30, 0.9, 0, 4, 60, 0.06},
        {20, 3, {made(9, 7, 4, Doors, Two, false), made(11, 7, 5, Pillars, One, true), made(10, 7, 4, Corridor, Pockets, false),
                 made(10, 6, 4, Pieces, Two, true), made(11, 7, 5, Doors, Wall, false), made(10, 8, 5, Corridor, One, false)},
         false, 30, 350, 60000, 200000, true, 4.5, 100, 0.9, 0, 4, 60, 0.06},
        // the large rooms are searched backwards in rounds, each on from the
        // start the last one chose, and the exact search proves the fewest pushes
        {25, 2, {made(12, 8, 6, Doors, Two, true, 2), made(13, 8, 7, Pieces, One, true, 2),
                 made(12, 9, 6, Corridor, Pockets, false, 2), made(14, 8, 7, Pillars, Two, false, 2),
                 made(13, 9, 6, Doors, One, false, 2), made(14, 9, 8, Pieces, Pockets, true, 2),
                 made(12, 10, 7, Doors, Wall, false, 2), made(11, 9, 6, Corridor, Two, true, 2)},
         true, 40, 400, 200000, 2000000, true, 4.0, 300, 0.9, 0, 3, 100, 0.06},
        // rooms that use the board, their stored solutions the fewest the
        // exact search proves or, where it cannot finish, the fewest found
        {20, 2, {large(14, 11, 8, Doors, Two), large(16, 10, 8, Corridor, One), large(14, 12, 8, Pillars, Wall),
                 large(15, 11, 8, Pieces, Pockets), large(16, 11, 9, Doors, One), large(13, 12, 8, Corridor, Two)},
         true, 60, 700, 0, 500000, false, 4.0, 0, 0.9, 0, 1, 60, 0.1, 63, 200000, 5, true, 0, 24, 0.75, true},
        // the last levels fill the board: ten crates and more in rooms joined by doors and corridors
        {5, 1, {large(18, 12, 10, Doors, One), large(17, 12, 10, Corridor, Two), large(18, 11, 11, Pillars, One),
                 large(16, 12, 10, Doors, Wall), large(18, 12, 10, Pieces, Two), large(17, 11, 11, Doors, Pockets)},
         true, 80, 700, 0, 500000, false, 4.0, 0, 0.9, 0, 1, 240, 0.07, 63, 200000, 5, true, 110, 24, 0.75, true},
    };
}

int shipped(GameDir& files, const std::filesystem::path& levelFile, const std::filesystem::path& solutionDir,
            std::size_t tierCount, std::size_t firstTier = 0) {
    Taken seen;
    std::vector<Candidate> all;
    const auto tiers = shippedTiers();
    std::uint32_t seed = 20261218u;
    std::optional<std::size_t> largeFrom;  // where the large tiers' levels begin
    for (std::size_t i = 0; i < std::min(tierCount, tiers.size()); ++i) {
        const auto& t = tiers[i];
        if (t.largeSearch && !largeFrom) largeFrom = all.size();
        if (i < firstTier) {
            ++seed;
            continue;
        }
        auto taken = makeTier(seed++, t, i == 0 ? firstLevelsScore : playScore, seen);
        if (static_cast<int>(taken.size()) < t.count) {
            std::cerr << "tovrik-generate-levels: tier " << i + 1 << " gave only " << taken.size() << " levels\n";
            return 1;
        }
        all.insert(all.end(), taken.begin(), taken.end());
        std::cerr << "tier " << i + 1 << ": " << taken.size() << " levels\n";
    }
    // from level 31 on the tiers overlap in difficulty: their levels are put
    // in one order by what the player meets in the stored solution, the
    // large tiers' after all the others, so the set ends on the levels that
    // fill the board
    auto byFeel = [](const Candidate& a, const Candidate& b) { return levelgen::feelScore(a.feel) < levelgen::feelScore(b.feel); };
    const std::size_t large = std::clamp(largeFrom.value_or(all.size()), std::min(SortedFrom, all.size()), all.size());
    if (all.size() > SortedFrom) {
        std::stable_sort(all.begin() + SortedFrom, all.begin() + static_cast<long>(large), byFeel);
        std::stable_sort(all.begin() + static_cast<long>(large), all.end(), byFeel);
    }
    // a level far above both neighbours in pushes moves on past the next,
    // so no level stands out as a wall in the rise
    for (std::size_t i = SortedFrom + 1; i + 1 < all.size(); ++i)
        if (all[i].pushes > 1.9 * (all[i - 1].pushes + all[i + 1].pushes) / 2.0) std::swap(all[i], all[i + 1]);
    if (!writeLevelFile(files, levelFile, all)) return 1;
    std::filesystem::create_directories(solutionDir);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto path = solutionDir / (OriginalSolutionPrefix + std::to_string(i + 1));
        if (!writeWhole(files, path, all[i].moves)) return 1;
        printLevel(i + 1, all[i]);
    }
    return 0;
}

int bench(GameDir& files, const std::filesystem::path& levelFile, int count) {
    // a seed of its own: none of these is one of the shipped levels. Rooms
    // up to the whole board, half of them with every floor cell left open,
    // backward searches that run on from where the last one stopped, and of
    // the candidates those the solver found hardest
    Taken seen;
    seen.checkLikeness = false;
    std::vector<Candidate> all;
    const int perCrates = (count + 10) / 11;
    for (int crates = 2; crates <= 12 && static_cast<int>(all.size()) < count; ++crates) {
        std::vector<RoomShape> shapes;
        for (const auto& [w, h] : {std::pair{4, 3}, {5, 3}, {6, 3}, {4, 4}, {5, 4}, {6, 4}})
            for (bool open : {false, true}) shapes.push_back({w, h, crates, true, open, 8, 3.0});
        const Tier t{perCrates, 4, shapes, true, 1, 32767, 8000, 100000};
        auto taken = makeTier(911207u + static_cast<std::uint32_t>(crates), t, effortScore, seen);
        all.insert(all.end(), taken.begin(), taken.end());
    }
    if (static_cast<int>(all.size()) > count) all.resize(static_cast<std::size_t>(count));
    if (!writeLevelFile(files, levelFile, all)) return 1;
    for (std::size_t i = 0; i < all.size(); ++i) printLevel(i + 1, all[i]);
    return 0;
}

// What the checks on a level set see, level by level and for the whole set:
// the figures the shipped set is held to, for looking over a new set.
int audit(const std::filesystem::path& levelFile, const std::filesystem::path& solutionDir) {
    std::ifstream in(levelFile, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && bytes.empty()) {
        std::cerr << "tovrik-generate-levels: cannot read " << levelFile.string() << "\n";
        return 1;
    }
    std::vector<Grid> levels;
    for (std::size_t at = 0; at + RecordSize <= bytes.size(); at += RecordSize) {
        LevelRecord r{};
        std::copy_n(bytes.begin() + static_cast<long>(at), RecordSize, r.begin());
        levels.push_back(decodeRecord(r));
    }
    int oneGroup = 0, mirrorWalls = 0, mirrorGoals = 0, dead = 0, nothing = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Grid& g = levels[i];
        std::ifstream sol(solutionDir / ("tvksol." + std::to_string(i + 1)));
        std::string moves{std::istreambuf_iterator<char>(sol), std::istreambuf_iterator<char>()};
        std::erase_if(moves, [](char ch) { return !directionForDigit(ch); });
        const auto feel = levelgen::playFeel(g, moves);
        const auto m = levelgen::mirroring(g);
        const auto [w, h] = levelgen::outlineSize(g);
        const double untouched = levelgen::untouchedFloorShare(g, moves);
        int floor = 0, crates = 0;
        for (int c = 0; c < BoardCells; ++c) floor += g.raw(c) >= Floor, crates += g.raw(c) == Crate || g.raw(c) == CrateOnGoal;
        const int groups = levelgen::goalGroups(g);
        oneGroup += groups == 1, mirrorWalls += m.walls, mirrorGoals += m.goals, dead += untouched > 0.1;
        nothing += i >= 10 && feel.pushes <= 1.05 * feel.bound;
        std::printf("level %3zu: %2dx%-2d floor %3d crates %2d pushes %3d steps %3d bound %3d beyond %3d switches %2d away %2d "
                    "groups %d%s untouched %.2f key %016llx\n",
                    i + 1, w, h, floor, crates, feel.pushes, feel.steps, feel.bound, feel.beyondBound(), feel.crateSwitches,
                    feel.cratesAway, groups, m.walls ? (m.goals ? " mirror+goals" : " mirror") : "", untouched,
                    static_cast<unsigned long long>(levelKey(g)));
    }
    std::printf("one goal group %d, mirrored walls %d (goals too %d), > 10 %% untouched %d, within 5 %% of the bound after 10: %d\n",
                oneGroup, mirrorWalls, mirrorGoals, dead, nothing);
    for (std::size_t i = 0; i < levels.size(); ++i)
        for (std::size_t j = i + 1; j < levels.size(); ++j) {
            const double shared = levelgen::sharedFloor(levels[i], levels[j]);
            if (levelgen::sameWalls(levels[i], levels[j]) || shared >= 0.6)
                std::printf("levels %zu and %zu: %s, floor shared %.2f\n", i + 1, j + 1,
                            levelgen::sameWalls(levels[i], levels[j]) ? "same walls" : "different walls", shared);
        }
    return 0;
}

// Level N of a level file worked over by the climb, printed before and after.
int climbOne(const std::filesystem::path& levelFile, int n, int steps, std::uint32_t seed) {
    std::ifstream in(levelFile, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && bytes.empty()) {
        std::cerr << "tovrik-generate-levels: cannot read " << levelFile.string() << "\n";
        return 1;
    }
    if (static_cast<std::size_t>(n) * RecordSize > bytes.size()) {
        std::cerr << "tovrik-generate-levels: " << levelFile.string() << " has no level " << n << "\n";
        return 1;
    }
    LevelRecord r{};
    std::copy_n(bytes.begin() + static_cast<long>((n - 1) * RecordSize), RecordSize, r.begin());
    const Grid level = decodeRecord(r);
    levelgen::ClimbRules rules;
    rules.steps = steps;
    std::mt19937 rng(seed);
    const auto before = levelgen::lookAt(level, rules);
    const auto after = levelgen::climb(rng, level, rules);
    if (!before || !after) {
        std::cerr << "tovrik-generate-levels: level " << n << " is not solved in one look\n";
        return 1;
    }
    std::cout << notation::toText(level) << "bound " << before->bound << ", fewest found " << before->fewest << "\n"
              << notation::toText(after->layout) << "bound " << after->looked.bound << ", fewest found "
              << after->looked.fewest << ", changes kept " << after->kept << "\nsolution: " << after->looked.moves << "\n";
    return 0;
}

const char* const Usage =
    "usage: tovrik-generate-levels level [--seed N] [--size WxH] [--crates N] [--layout LAYOUT]\n"
    "                                    [--goals STYLE] [--mirrored | --mirrored-goals] [--beyond P]\n"
    "                                    [--rounds N] [--long-pulls] [--difficulty D] [--tries N]\n"
    "                                    [-o FILE] [--time S]\n"
    "       tovrik-generate-levels shipped LEVELFILE SOLUTIONDIR [--tiers N] [--from-tier N] [--jobs N]\n"
    "       tovrik-generate-levels audit LEVELFILE SOLUTIONDIR\n"
    "       tovrik-generate-levels climb LEVELFILE N [STEPS [SEED]]\n"
    "       tovrik-generate-levels bench LEVELFILE [COUNT]\n"
    "\n"
    "level     makes one level and prints it in text notation with its solution; the same\n"
    "          options always give the same level\n"
    "  --seed N          where the random choices start (default 1)\n"
    "  --size WxH        the room's inside in cells, 3x3 to 18x12 (default 9x6); wider than\n"
    "                    14 or higher than 11 takes the whole board\n"
    "  --crates N        crates and goals, 1 to 12 (default 3)\n"
    "  --layout LAYOUT   pieces: wall pieces strewn over one hall (default); doors: walls with\n"
    "                    doors split it into rooms; corridor: two rooms joined by a corridor;\n"
    "                    pillars: an open hall set with pillars\n"
    "  --goals STYLE     room: the goals side by side in one goal room (default);\n"
    "                    two-rooms: in two goal rooms far apart; pockets: two by two in\n"
    "                    corners and nooks; wall: in a row along a wall;\n"
    "                    scattered: anywhere on the floor\n"
    "  --mirrored        the walls the same on the left and the right\n"
    "  --mirrored-goals  the same, and the goals mirrored about the same middle\n"
    "  --beyond P        a start only when its fewest pushes exceed pushing every crate\n"
    "                    straight home by P percent at least (default 0)\n"
    "  --rounds N        backward searches, each from where the last ended: deeper starts,\n"
    "                    the pushes no longer proved the fewest but shortened by the\n"
    "                    improvement pass (default 1)\n"
    "  --long-pulls      for large rooms: the crates pulled from their goals one at a time,\n"
    "                    each along a whole path to far floor, then in each further round\n"
    "                    (--rounds) a third of them pulled again into the doors and\n"
    "                    corridors the others passed; the pushes are not the fewest\n"
    "  --difficulty D    stop at the first level whose difficulty reaches D: its fewest\n"
    "                    pushes plus four for each push the crates' distances from the\n"
    "                    goals do not show (default 0: the first level made)\n"
    "  --tries N         levels made at most before the hardest so far is taken (default 200)\n"
    "  -o FILE           also write the level as an other level file (280 digits)\n"
    "  --time S          stop after S seconds with the hardest level made so far; how far\n"
    "                    it gets then depends on the machine. On a terminal the tries are\n"
    "                    counted on the way\n"
    "shipped   makes the game's 100 levels and their solution files tvksol.1 ... tvksol.100,\n"
    "          in tiers of rising difficulty; --tiers N makes only the first N, the same levels;\n"
    "          --from-tier N leaves the tiers before N out, to try one on its own;\n"
    "          --jobs N makes rooms on N threads (default half the cores, up to 8),\n"
    "          the same levels on any number\n"
    "audit     prints what the checks on a level set see, level by level and in total\n"
    "climb     works level N over as the large tiers do: STEPS changes (default 40), each\n"
    "          a crate moved, a floor cell walled or an inner wall opened, kept when the\n"
    "          fewest pushes found go as far or further beyond pushing straight home;\n"
    "          the changes drawn from SEED (default 1); prints the level before and after\n"
    "bench     makes the levels the solver is measured on (default 176)\n"
    "\n"
    "Exit status: 0 done, 1 no level made, 3 bad arguments.\n";

struct BadArgs {
    std::string message;
};

int wholeNumber(const std::string& text, const std::string& what, int lo, int hi) {
    try {
        std::size_t used = 0;
        const long v = std::stol(text, &used);
        if (used == text.size() && v >= lo && v <= hi) return static_cast<int>(v);
    } catch (const std::exception&) {
    }
    throw BadArgs{what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ": " + text};
}

// Seconds above 0 and at most a year; "inf" and "nan" are refused.
double seconds(const std::string& text, const std::string& what) {
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        if (used == text.size() && v > 0 && v <= 365.0 * 24 * 3600) return v;
    } catch (const std::exception&) {
    }
    throw BadArgs{what + " must be a number of seconds above 0 and at most a year: " + text};
}

// The difficulty --difficulty aims at, for the player: a push the bound
// does not see is a detour he must find.
int difficultyOf(const GeneratedLevel& g) { return g.pushes + 4 * std::max(0, g.boundGap); }

int oneLevel(GameDir& files, const std::vector<std::string>& args) {
    std::uint32_t seed = 1;
    RoomShape shape;
    shape.insideWide = 9, shape.insideHigh = 6, shape.crates = 3, shape.goals = levelgen::GoalStyle::Room;
    shape.allCratesOff = true;
    int difficulty = 0, tries = 200;
    std::string output, seedText, sizeText, cratesText, goalsText, difficultyText, triesText, timeText, layoutText,
        beyondText, roundsText;
    bool mirroredGoals = false;
    CLI::App app;
    commandline::valued(app, "--seed", seedText);
    commandline::valued(app, "--size", sizeText);
    commandline::valued(app, "--crates", cratesText);
    commandline::valued(app, "--goals", goalsText);
    commandline::valued(app, "--layout", layoutText);
    commandline::valued(app, "--beyond", beyondText);
    commandline::valued(app, "--rounds", roundsText);
    commandline::valued(app, "--difficulty", difficultyText);
    commandline::valued(app, "--tries", triesText);
    commandline::valued(app, "-o", output);
    commandline::valued(app, "--time", timeText);
    app.add_flag("--mirrored", shape.mirrored);
    app.add_flag("--mirrored-goals", mirroredGoals);
    app.add_flag("--long-pulls", shape.longPulls);
    commandline::parse(app, args);
    if (app.count("--seed")) seed = static_cast<std::uint32_t>(wholeNumber(seedText, "--seed", 0, 2147483647));
    if (app.count("--crates")) shape.crates = wholeNumber(cratesText, "--crates", 1, 12);
    if (app.count("--difficulty")) difficulty = wholeNumber(difficultyText, "--difficulty", 0, 10000);
    if (app.count("--tries")) tries = wholeNumber(triesText, "--tries", 1, 1000000);
    if (app.count("--rounds")) shape.rounds = wholeNumber(roundsText, "--rounds", 1, 20);
    if (app.count("--beyond")) shape.minBeyond = wholeNumber(beyondText, "--beyond", 0, 1000) / 100.0;
    shape.mirroredGoals = mirroredGoals;
    shape.mirrored = shape.mirrored || mirroredGoals;
    const double timeLimit = app.count("--time") ? seconds(timeText, "--time") : 0;
    if (app.count("--goals")) {
        using levelgen::GoalStyle;
        if (goalsText == "room") shape.goals = GoalStyle::Room;
        else if (goalsText == "scattered") shape.goals = GoalStyle::Scattered;
        else if (goalsText == "two-rooms") shape.goals = GoalStyle::TwoRooms;
        else if (goalsText == "pockets") shape.goals = GoalStyle::Pockets;
        else if (goalsText == "wall") shape.goals = GoalStyle::AlongWall;
        else throw BadArgs{"--goals must be room, two-rooms, pockets, wall or scattered: " + goalsText};
    }
    if (app.count("--layout")) {
        using levelgen::RoomLayout;
        if (layoutText == "pieces") shape.layout = RoomLayout::Pieces;
        else if (layoutText == "doors") shape.layout = RoomLayout::Doors;
        else if (layoutText == "corridor") shape.layout = RoomLayout::Corridor;
        else if (layoutText == "pillars") shape.layout = RoomLayout::Pillars;
        else throw BadArgs{"--layout must be pieces, doors, corridor or pillars: " + layoutText};
    }
    if (app.count("--size")) {
        const auto x = sizeText.find('x');
        if (x == std::string::npos) throw BadArgs{"--size must be WIDTHxHEIGHT: " + sizeText};
        shape.insideWide = wholeNumber(sizeText.substr(0, x), "--size width", 3, BoardCols - 2);
        shape.insideHigh = wholeNumber(sizeText.substr(x + 1), "--size height", 3, BoardRows - 2);
    }
    shape.wholeBoard = shape.insideWide + 2 > 16 || shape.insideHigh + 2 > 13;
    // floor the solution never touches is walled up, in a mirrored room only
    // together with its image
    shape.deepestAllOff = shape.minBeyond > 0;
    std::optional<GeneratedLevel> best;
    // a large room can take seconds a try: on a terminal the tries are counted
    const bool progress = ::isatty(STDERR_FILENO) == 1;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    int tried = 0;
    bool outOfTime = false;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (timeLimit > 0 && elapsed() >= timeLimit) {
            outOfTime = true;
            break;
        }
        std::mt19937 rng(seed * 2654435761u + static_cast<std::uint32_t>(attempt));
        auto g = levelgen::generateLevel(rng, shape);
        ++tried;
        if (g && (!best || difficultyOf(*g) > difficultyOf(*best))) best = std::move(g);
        if (progress)
            std::cerr << "\r" << tried << " of " << tries << " tries, "
                      << (best ? "hardest so far " + std::to_string(difficultyOf(*best)) : std::string("no level yet"))
                      << ", " << static_cast<int>(elapsed()) << " s" << std::flush;
        if (best && difficultyOf(*best) >= difficulty) break;
    }
    if (progress && tried > 0) std::cerr << "\n";
    if (!best) {
        std::cerr << "tovrik-generate-levels: no level made in " << tried << " tries"
                  << (outOfTime ? " before the time limit" : "") << "\n";
        return 1;
    }
    // deeper starts than one backward round: the pass shortens what it found
    if (!best->fewest) {
        const auto better = levelgen::improvePushes(best->layout, best->moves);
        best->moves = better.moves;
        best->boundGap -= best->pushes - better.pushesAfter;
        best->pushes = better.pushesAfter;
    }
    if (outOfTime && difficultyOf(*best) < difficulty)
        std::cerr << "tovrik-generate-levels: the time limit stopped the search after " << tried
                  << " tries; the hardest level so far is taken\n";
    std::cout << notation::toText(best->layout) << "crates " << best->crates << ", pushes " << best->pushes
              << (best->fewest ? " (fewest)" : "") << ", steps " << best->moves.size() << ", difficulty "
              << difficultyOf(*best) << "\nsolution: " << best->moves << "\n";
    if (!output.empty()) {
        const auto r = encodeRecord(best->layout);
        if (!writeWhole(files, output, std::string(r.begin(), r.end()))) return 1;
    }
    return 0;
}

}  // namespace

namespace {

int generate(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string command = args.empty() ? "" : args[0];
    const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    // Every file the generator writes goes through this one.
    PosixGameDir files;
    try {
        if (command == "--help" || command == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (command == "level") return oneLevel(files, rest);
        if (command == "shipped" || command == "bench" || command == "audit" || command == "climb") {
            CLI::App app;
            std::vector<std::string> words;
            std::string tiersText, fromText, jobsText;
            app.add_option("words", words);
            if (command == "shipped") {
                commandline::valued(app, "--tiers", tiersText);
                commandline::valued(app, "--from-tier", fromText);
                commandline::valued(app, "--jobs", jobsText);
            }
            commandline::parse(app, rest);
            if (command == "shipped" && words.size() == 2) {
                const int all = static_cast<int>(shippedTiers().size());
                const auto tiers = static_cast<std::size_t>(app.count("--tiers") ? wholeNumber(tiersText, "--tiers", 1, all) : all);
                const auto from = static_cast<std::size_t>(app.count("--from-tier") ? wholeNumber(fromText, "--from-tier", 1, all) : 1);
                if (app.count("--jobs")) jobsAsked = static_cast<unsigned>(wholeNumber(jobsText, "--jobs", 1, 256));
                return shipped(files, words[0], words[1], tiers, from - 1);
            }
            if (command == "audit" && words.size() == 2) return audit(words[0], words[1]);
            if (command == "climb" && (words.size() == 2 || words.size() == 3 || words.size() == 4))
                return climbOne(words[0], wholeNumber(words[1], "LEVEL", 1, 32767),
                                words.size() >= 3 ? wholeNumber(words[2], "STEPS", 0, 100000) : 40,
                                words.size() >= 4 ? static_cast<std::uint32_t>(wholeNumber(words[3], "SEED", 0, 2147483647)) : 1);
            if (command == "bench" && (words.size() == 1 || words.size() == 2))
                return bench(files, words[0], words.size() == 2 ? wholeNumber(words[1], "COUNT", 1, 32767) : 176);
        }
    } catch (const BadArgs& e) {
        std::cerr << "tovrik-generate-levels: " << commandline::shown(e.message) << "\n";
        return 3;
    } catch (const commandline::BadOption& e) {
        std::cerr << "tovrik-generate-levels: " << commandline::shown(e.message) << "\n";
        return 3;
    }
    std::cerr << Usage;
    return 3;
}

}  // namespace

int main(int argc, char** argv) { return commandline::outputWritten("tovrik-generate-levels", generate(argc, argv)); }
