// Measures the improvement pass on a level file or a text collection: each
// level searched in fast mode within a count of positions, the solution
// found then shortened, and a line printed with the pushes and moves before
// and after, the positions the pass spent and its time; with --optimal=N
// also the exact search's fewest pushes within N positions, to see how far
// the pass got. Counts of positions, not seconds, bound every search, so the
// pushes are the same on every machine; the seconds are the machine's.
//
//   tovrik_improve_bench LEVELFILE|TEXTFILE [FIRST [LAST]] [--fast=N] [--budget=N]
//                        [--per-search=N] [--optimal=N] [--jobs=N]
//   tovrik_improve_bench --generated=COUNT [--seed=N] [--crates=N] [--rounds=N] [...]
//
// --generated makes COUNT levels with the level generator instead, large
// rooms with doors and two goal rooms (16 x 10 inside, 11 crates, 3 backward
// rounds unless told): the generator's own solution is the one improved
// there, as the generator does where the exact search runs out, and the
// fast search's column shows what the pass makes of that one.
//
// --fast: positions of the fast search (default 2,000,000); --budget: of the
// pass (default 2,000,000); --per-search: of one stretch's search (20,000);
// --jobs: levels at a time (default 1).

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/level_record.h"
#include "model/step_rules.h"
#include "solver/solver.h"
#include "tools/levels/improve.h"
#include "tools/levels/level_gen.h"
#include "tools/levels/notation.h"

using namespace tovrik;

namespace {

std::vector<Grid> readLevels(const std::string& path) {
    std::vector<Grid> grids;
    if (path.ends_with(".tvk")) {
        LevelFile file;
        if (file.open(path))
            for (int n = 1; n <= file.levelCount(); ++n) grids.push_back(decodeRecord(file.record(n)));
        return grids;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    for (const auto& level : notation::parseCollection(bytes.str()).levels) {
        const auto conv = notation::toGrid(level);
        grids.push_back(conv.grid.value_or(Grid{}));  // an empty grid keeps the numbering; it solves nothing
    }
    return grids;
}

// `given`: the solution to improve, or empty for the fast search's.
std::string lineFor(int n, const Grid& g, const std::string& given, std::uint64_t fastNodes,
                    std::uint64_t optimalNodes, const levelgen::ImproveBudget& budget, int& before, int& after) {
    solver::Limits limits;
    limits.seconds = 1e9;
    limits.nodes = fastNodes;
    const auto fast = solver::solve(g, solver::Mode::Fast, limits);
    char text[256];
    if (fast.verdict != solver::Verdict::Solved && given.empty()) {
        std::snprintf(text, sizeof text, "%5d  the fast search found nothing\n", n);
        return text;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const auto better = levelgen::improvePushes(g, given.empty() ? fast.moves : given, budget);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::string fewest = "-";
    if (optimalNodes > 0) {
        limits.nodes = optimalNodes;
        const auto exact = solver::solve(g, solver::Mode::PushOptimal, limits);
        fewest = exact.verdict == solver::Verdict::Solved ? std::to_string(exact.pushes) : "?";
    }
    before = better.pushesBefore;
    after = better.pushesAfter;
    std::string fastColumn;
    if (!given.empty() && fast.verdict == solver::Verdict::Solved)
        fastColumn = "  fast " + std::to_string(fast.pushes) + " -> " +
                     std::to_string(levelgen::improvePushes(g, fast.moves, budget).pushesAfter);
    int floor = 0;
    for (int c = 0; c < BoardCells; ++c) floor += g.raw(c) >= Floor;
    std::snprintf(text, sizeof text, "%5d %6d %6d -> %-6d %6s %7d -> %-7d %10llu %6d %8.2f  floor %d%s%s\n", n,
                  g.count(Crate) + g.count(CrateOnGoal), better.pushesBefore, better.pushesAfter, fewest.c_str(),
                  better.stepsBefore, better.stepsAfter, static_cast<unsigned long long>(better.nodes), better.rounds, s,
                  floor, fastColumn.c_str(), solves(g, better.moves) ? "" : "  DOES NOT REPLAY");
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    std::uint64_t fastNodes = 2'000'000, optimalNodes = 0;
    int jobs = 1, generated = 0, crates = 11, rounds = 3;
    std::uint32_t seed = 1;
    levelgen::ImproveBudget budget;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        if (a.starts_with("--fast=")) fastNodes = std::stoull(a.substr(7));
        else if (a.starts_with("--budget=")) budget.nodes = std::stoull(a.substr(9));
        else if (a.starts_with("--per-search=")) budget.nodesPerSearch = std::stoull(a.substr(13));
        else if (a.starts_with("--optimal=")) optimalNodes = std::stoull(a.substr(10));
        else if (a.starts_with("--jobs=")) jobs = std::max(1, std::atoi(a.substr(7).c_str()));
        else if (a.starts_with("--generated=")) generated = std::atoi(a.substr(12).c_str());
        else if (a.starts_with("--seed=")) seed = static_cast<std::uint32_t>(std::stoul(a.substr(7)));
        else if (a.starts_with("--crates=")) crates = std::atoi(a.substr(9).c_str());
        else if (a.starts_with("--rounds=")) rounds = std::atoi(a.substr(9).c_str());
        else words.push_back(a);
    }
    std::vector<Grid> grids;
    std::vector<std::string> given;
    if (generated > 0) {
        levelgen::RoomShape shape;
        shape.insideWide = 16, shape.insideHigh = 10, shape.wholeBoard = true;
        shape.crates = crates, shape.rounds = rounds, shape.allCratesOff = true, shape.deepestAllOff = true;
        shape.layout = levelgen::RoomLayout::Doors, shape.goals = levelgen::GoalStyle::TwoRooms;
        for (std::uint32_t attempt = 0; static_cast<int>(grids.size()) < generated && attempt < 50u * generated;
             ++attempt) {
            std::mt19937 rng(seed * 2654435761u + attempt);
            if (auto g = levelgen::generateLevel(rng, shape)) {
                grids.push_back(g->layout);
                given.push_back(g->moves);
            }
        }
        words.insert(words.begin(), "generated");
    } else if (words.empty()) {
        std::fprintf(stderr, "usage: tovrik_improve_bench LEVELFILE|TEXTFILE [FIRST [LAST]] [--fast=N] [--budget=N] "
                             "[--per-search=N] [--optimal=N] [--jobs=N]\n");
        return 2;
    }
    if (generated == 0) grids = readLevels(words[0]);
    given.resize(grids.size());
    if (grids.empty()) {
        std::fprintf(stderr, "tovrik_improve_bench: no levels in %s\n", words[0].c_str());
        return 2;
    }
    const int first = std::max(1, words.size() > 1 ? std::atoi(words[1].c_str()) : 1);
    const int last = std::min(static_cast<int>(grids.size()), words.size() > 2 ? std::atoi(words[2].c_str())
                                                                               : static_cast<int>(grids.size()));
    const auto count = static_cast<std::size_t>(std::max(0, last - first + 1));
    std::vector<std::string> lines(count);
    std::vector<int> before(count), after(count);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < jobs; ++w)
        workers.emplace_back([&] {
            for (std::size_t k; (k = next++) < count;)
                lines[k] = lineFor(first + static_cast<int>(k), grids[static_cast<std::size_t>(first - 1) + k],
                                   given[static_cast<std::size_t>(first - 1) + k], fastNodes, optimalNodes, budget,
                                   before[k], after[k]);
        });
    for (auto& w : workers) w.join();
    std::printf("level crates pushes before -> after fewest  moves before -> after  positions rounds  seconds\n");
    int sumBefore = 0, sumAfter = 0;
    for (std::size_t k = 0; k < count; ++k) {
        std::fputs(lines[k].c_str(), stdout);
        sumBefore += before[k];
        sumAfter += after[k];
    }
    std::printf("total pushes %d -> %d\n", sumBefore, sumAfter);
}
