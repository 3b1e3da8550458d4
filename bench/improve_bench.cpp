// Measures the improvement pass on a level file: each level searched in fast
// mode within a count of positions, the solution found then shortened, and
// a line printed with the pushes and moves before and after, the positions
// the pass spent and its time. Counts of positions, not seconds, bound both
// searches, so the pushes are the same on every machine.
//
//   tovrik_improve_bench LEVELFILE [FIRST [LAST]] [--fast=N] [--budget=N] [--per-search=N]
//
// --fast: positions of the fast search (default 2,000,000); --budget: of the
// pass (default 2,000,000); --per-search: of one stretch's search (20,000).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/level_record.h"
#include "model/step_rules.h"
#include "solver/solver.h"
#include "tools/levels/improve.h"

using namespace tovrik;

int main(int argc, char** argv) {
    std::vector<std::string> words;
    std::uint64_t fastNodes = 2'000'000;
    levelgen::ImproveBudget budget;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        if (a.rfind("--fast=", 0) == 0) fastNodes = std::stoull(a.substr(7));
        else if (a.rfind("--budget=", 0) == 0) budget.nodes = std::stoull(a.substr(9));
        else if (a.rfind("--per-search=", 0) == 0) budget.nodesPerSearch = std::stoull(a.substr(13));
        else words.push_back(a);
    }
    if (words.empty()) {
        std::fprintf(stderr, "usage: tovrik_improve_bench LEVELFILE [FIRST [LAST]] [--fast=N] [--budget=N] [--per-search=N]\n");
        return 2;
    }
    LevelFile file;
    if (!file.open(words[0])) {
        std::fprintf(stderr, "cannot open %s\n", words[0].c_str());
        return 2;
    }
    const int first = words.size() > 1 ? std::atoi(words[1].c_str()) : 1;
    const int last = words.size() > 2 ? std::atoi(words[2].c_str()) : file.levelCount();
    std::printf("level crates  pushes before -> after   moves before -> after  positions  rounds  seconds\n");
    int sumBefore = 0, sumAfter = 0;
    for (int n = first; n <= last && n <= file.levelCount(); ++n) {
        const Grid g = decodeRecord(file.record(n));
        solver::Limits limits;
        limits.seconds = 1e9;
        limits.nodes = fastNodes;
        const auto fast = solver::solve(g, solver::Mode::Fast, limits);
        if (fast.verdict != solver::Verdict::Solved) {
            std::printf("%5d  fast search found nothing\n", n);
            continue;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const auto better = levelgen::improvePushes(g, fast.moves, budget);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const bool ok = solves(g, better.moves);
        sumBefore += better.pushesBefore;
        sumAfter += better.pushesAfter;
        std::printf("%5d %6d  %6d -> %-6d        %6d -> %-6d       %9llu  %6d  %7.2f%s\n", n,
                    g.count(Crate) + g.count(CrateOnGoal), better.pushesBefore, better.pushesAfter, better.stepsBefore,
                    better.stepsAfter, static_cast<unsigned long long>(better.nodes), better.rounds, s,
                    ok ? "" : "  DOES NOT REPLAY");
        std::fflush(stdout);
    }
    std::printf("total pushes %d -> %d\n", sumBefore, sumAfter);
}
