// Makes the game's level set, or the larger set the solver is measured on,
// from fixed seeds, so the same program always gives the same files: the
// candidates are made side by side but kept in the order of their numbers,
// and the solver that scores them stops at a count of positions, not a time.
//
//   tovrik-generate-levels shipped LEVELFILE SOLUTIONDIR
//   tovrik-generate-levels bench LEVELFILE [COUNT]

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/step_rules.h"
#include "model/level_record.h"
#include "files/game_dir.h"
#include "solver/solver.h"
#include "tools/levels/level_gen.h"

using namespace tovrik;
using levelgen::GeneratedLevel;
using levelgen::RoomShape;

namespace {

// A generated level with what the solver made of it.
struct Candidate {
    GeneratedLevel level;
    std::string moves;        // the solution to store: the solver's fewest pushes when it found them
    int pushes = 0;           // of that solution
    int crateChanges = 0;     // how often that solution turns to another crate
    bool optimal = false;     // pushes are the fewest
    std::uint64_t fastNodes = 0, optimalNodes = 0;  // positions each mode expanded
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
};

// Pushes of a solution, and how often it turns from one crate to another.
void countPushes(const Grid& layout, const std::string& moves, int& pushes, int& changes) {
    PlayPosition pos = setUpPosition(layout);
    pushes = changes = 0;
    int last = -1;
    for (char ch : moves) {
        const auto dir = directionForDigit(ch);
        const int c = pos.manCol + dir->dc, r = pos.manRow + dir->dr;
        const auto before = pos.board.at(c, r);
        playMove(pos, ch);
        if (before == Crate || before == CrateOnGoal) {
            ++pushes;
            if (c + BoardCols * r != last) ++changes;
            last = (c + dir->dc) + BoardCols * (r + dir->dr);
        }
    }
}

Candidate measure(GeneratedLevel g, std::uint64_t solverNodes, int maxSteps) {
    Candidate c;
    const solver::Limits limits{1e9, std::size_t{256} << 20, solverNodes};
    const auto fast = solver::solve(g.layout, solver::Mode::Fast, limits);
    const auto best = solver::solve(g.layout, solver::Mode::PushOptimal, limits);
    c.fastNodes = fast.nodes;
    c.optimalNodes = best.nodes;
    c.optimal = best.verdict == solver::Verdict::Solved;
    c.moves = g.moves;
    if (c.optimal && best.moves.size() >= 10 && static_cast<int>(best.moves.size()) <= maxSteps &&
        solves(g.layout, best.moves))
        c.moves = best.moves;
    countPushes(g.layout, c.moves, c.pushes, c.crateChanges);
    c.level = std::move(g);
    return c;
}

// Difficulty as a player meets it: the pushes needed, how often he must turn
// to another crate, and how hard the solver had to look.
double playScore(const Candidate& c) {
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

std::vector<Candidate> makeTier(std::uint32_t seed, const Tier& t, double (*score)(const Candidate&),
                                std::set<std::string>& seen) {
    std::vector<Candidate> pool;
    const int wanted = t.count * t.tries;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const int batch = static_cast<int>(threads) * 4;
    for (int first = 0; static_cast<int>(pool.size()) < wanted && first < wanted * 40; first += batch) {
        std::vector<std::optional<Candidate>> results(static_cast<std::size_t>(batch));
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        for (unsigned w = 0; w < threads; ++w)
            workers.emplace_back([&] {
                for (int j; (j = next++) < batch;) {
                    const int attempt = first + j;
                    std::mt19937 rng(seed * 2654435761u + static_cast<std::uint32_t>(attempt));
                    const RoomShape& shape = t.shapes[static_cast<std::size_t>(attempt) % t.shapes.size()];
                    auto g = levelgen::generateLevel(rng, shape, t.stateLimit);
                    if (!g) continue;
                    const int steps = static_cast<int>(g->moves.size());
                    if (steps < t.minSteps || steps > t.maxSteps) continue;
                    results[static_cast<std::size_t>(j)] = measure(std::move(*g), t.solverNodes, t.maxSteps);
                }
            });
        for (auto& w : workers) w.join();
        for (auto& c : results) {
            if (!c || static_cast<int>(pool.size()) >= wanted) continue;
            c->score = score(*c);
            pool.push_back(std::move(*c));
        }
    }
    std::stable_sort(pool.begin(), pool.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    std::vector<Candidate> taken;
    const std::size_t from = t.hardestFirst ? 0 : pool.size() / 3;
    for (std::size_t i = from; i < pool.size() && static_cast<int>(taken.size()) < t.count; ++i) {
        if (!seen.insert(shapeKey(pool[i].level.layout)).second) continue;
        taken.push_back(pool[i]);
    }
    std::stable_sort(taken.begin(), taken.end(), [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    return taken;
}

// The shipped files are written as the game writes its own: whole, or not at all.
bool writeWhole(const std::filesystem::path& path, const std::string& bytes) {
    return realGameDir().write(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."),
                               path.filename().string(), bytes).ok();
}

bool writeLevelFile(const std::filesystem::path& path, const std::vector<Candidate>& levels) {
    std::string bytes;
    for (const auto& c : levels) {
        const auto r = encodeRecord(c.level.layout);
        bytes.append(r.begin(), r.end());
    }
    return writeWhole(path, bytes);
}

void printLevel(std::size_t n, const Candidate& c) {
    std::printf("level %3zu: crates %2d, pushes %3d%s, steps %3zu, crate changes %2d, solver nodes %llu + %llu, score %.1f\n",
                n, c.level.crates, c.pushes, c.optimal ? " (fewest)" : "", c.moves.size(), c.crateChanges,
                static_cast<unsigned long long>(c.fastNodes), static_cast<unsigned long long>(c.optimalNodes), c.score);
}

int shipped(const std::filesystem::path& levelFile, const std::filesystem::path& solutionDir) {
    std::set<std::string> seen;
    std::vector<Candidate> all;
    // a gentle first ten, the first of them one crate in a small room; then
    // more crates and longer solutions, the hardest end from searches that
    // run on from where the first one stopped
    const std::vector<Tier> tiers = {
        {1, 12, {{2, 1, 1}}, false, 10, 40, 60000, 20000},
        {9, 6, {{2, 2, 1}, {3, 1, 2}, {2, 2, 2}}, false, 14, 90, 60000, 20000},
        {25, 4, {{3, 2, 2}, {3, 2, 3}, {2, 3, 2}, {3, 3, 3}}, true, 20, 200, 60000, 20000},
        {25, 4, {{3, 3, 3}, {4, 2, 4}, {3, 2, 4}, {4, 3, 5}}, true, 30, 300, 60000, 20000},
        {25, 4,
         {{4, 3, 4, false, false, 4, 3.0}, {3, 3, 5, false, false, 4, 3.0}, {4, 3, 6, false, false, 4, 3.0},
          {4, 3, 7, false, false, 4, 3.0}},
         true, 60, 400, 8000, 20000},
        {15, 6,
         {{4, 3, 6, false, false, 14, 3.0}, {4, 3, 7, false, false, 14, 3.0}, {4, 3, 8, false, false, 14, 3.0},
          {4, 3, 9, false, false, 14, 3.0}, {4, 3, 10, false, false, 14, 3.0}},
         true, 180, 400, 6000, 20000},
    };
    std::uint32_t seed = 20240611u;
    for (const auto& t : tiers) {
        auto taken = makeTier(seed++, t, playScore, seen);
        if (static_cast<int>(taken.size()) < t.count) {
            std::cerr << "tovrik-generate-levels: a tier gave only " << taken.size() << " levels\n";
            return 1;
        }
        all.insert(all.end(), taken.begin(), taken.end());
    }
    // after the gentle first ten the tiers overlap: order them all by score
    std::stable_sort(all.begin() + 10, all.end(), [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    if (!writeLevelFile(levelFile, all)) {
        std::cerr << "tovrik-generate-levels: cannot write " << levelFile.string() << "\n";
        return 1;
    }
    std::filesystem::create_directories(solutionDir);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto path = solutionDir / ("tvksol." + std::to_string(i + 1));
        if (!writeWhole(path, all[i].moves)) {
            std::cerr << "tovrik-generate-levels: cannot write " << path.string() << "\n";
            return 1;
        }
        printLevel(i + 1, all[i]);
    }
    return 0;
}

int bench(const std::filesystem::path& levelFile, int count) {
    // a seed of its own: none of these is one of the shipped levels. Rooms
    // up to the whole board, half of them with every floor cell left open,
    // backward searches that run on from where the last one stopped, and of
    // the candidates those the solver found hardest
    std::set<std::string> seen;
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
    if (!writeLevelFile(levelFile, all)) {
        std::cerr << "tovrik-generate-levels: cannot write " << levelFile.string() << "\n";
        return 1;
    }
    for (std::size_t i = 0; i < all.size(); ++i) printLevel(i + 1, all[i]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "shipped") return shipped(args[1], args[2]);
    if ((args.size() == 2 || args.size() == 3) && args[0] == "bench")
        return bench(args[1], args.size() == 3 ? std::stoi(args[2]) : 176);
    std::cerr << "usage: tovrik-generate-levels shipped LEVELFILE SOLUTIONDIR\n"
                 "       tovrik-generate-levels bench LEVELFILE [COUNT]\n";
    return 3;
}
