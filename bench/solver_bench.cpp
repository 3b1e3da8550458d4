// Measures the solver on the benchmark levels: every level in fast mode, and
// the levels of up to six crates in push-optimal mode, each within its time
// limit on one core (the levels are solved one after another on this one
// thread). A solution counts only when it replays to a solved board through
// the game's rules.
//
//   tovrik_solver_bench [LEVELFILE] [SECONDS] [FIRST [LAST]] [--without=NAME]... [--plain]
//
// --without turns one of the solver's refinements off (tunnels, rooms,
// patterns, reach, restarts), --plain all of them, to show what each brings.
//
// A file LEVELFILE with ".certificates" for ".tvk" holds a known solution
// for each level, one line of move digits a level: each is replayed, and the
// level is marked "certified" as known to be solvable, else "open".

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "model/step_rules.h"
#include "model/level_record.h"
#include "solver/solver.h"

using namespace tovrik;

namespace {

struct Tally {
    int tried = 0, solved = 0, unsolvable = 0, unknown = 0, failedReplay = 0;
    std::vector<double> seconds;
    double totalSeconds = 0;
    unsigned long long nodes = 0;
};

void report(const char* name, Tally& t) {
    std::sort(t.seconds.begin(), t.seconds.end());
    const double median = t.seconds.empty() ? 0 : t.seconds[t.seconds.size() / 2];
    const double worst = t.seconds.empty() ? 0 : t.seconds.back();
    std::printf("%s: %d levels, solved %d (%.1f%%), unsolvable %d, unknown %d, bad replays %d\n", name, t.tried,
                t.solved, t.tried ? 100.0 * t.solved / t.tried : 0.0, t.unsolvable, t.unknown, t.failedReplay);
    std::printf("%s: median %.4f s, worst %.3f s, %llu nodes, %.0f nodes per second\n", name, median, worst, t.nodes,
                t.totalSeconds > 0 ? static_cast<double>(t.nodes) / t.totalSeconds : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    solver::Features features;
    std::size_t memory = std::size_t{1} << 30;
    std::vector<char*> plain{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plain") features = solver::Features::classic();
        else if (a == "--without=tunnels") features.tunnels = false;
        else if (a == "--without=rooms") features.goalRooms = false;
        else if (a == "--without=patterns") features.patterns = false;
        else if (a == "--without=restarts") features.restarts = false;
        else if (a == "--without=reach") features.reachBound = false;
        else if (a == "--without=compact") features.compact = false;
        else if (a.starts_with("--memory=")) memory = static_cast<std::size_t>(std::stod(a.substr(9)) * (1 << 20));
        else if (a.starts_with("--")) {
            std::fprintf(stderr, "tovrik_solver_bench: unknown option %s\n", a.c_str());
            return 1;
        } else plain.push_back(argv[i]);
    }
    argc = static_cast<int>(plain.size());
    argv = plain.data();
    const std::string path = argc > 1 ? argv[1] : TOVRIK_BENCH_LEVELS;
    const double limit = argc > 2 ? std::stod(argv[2]) : 10.0;
    std::vector<std::string> certificates;
    if (path.size() > 4 && path.ends_with(".tvk")) {
        std::ifstream in(path.substr(0, path.size() - 4) + ".certificates");
        for (std::string line; std::getline(in, line);) certificates.push_back(line);
    }
    LevelFile file;
    if (!file.open(path) || file.levelCount() == 0) {
        std::fprintf(stderr, "tovrik_solver_bench: cannot read %s\n", path.c_str());
        return 1;
    }
    Tally fast, optimal;
    std::vector<std::pair<int, int>> byCrates(25);  // fast mode: solved, tried
    const int first = argc > 3 ? std::stoi(argv[3]) : 1;
    const int last = argc > 4 ? std::stoi(argv[4]) : file.levelCount();
    int certified = 0;
    for (int n = std::max(1, first); n <= std::min<int>(last, file.levelCount()); ++n) {
        const Grid layout = decodeRecord(file.record(n));
        const bool known = static_cast<std::size_t>(n) <= certificates.size() &&
                           solves(layout, certificates[static_cast<std::size_t>(n - 1)]);
        certified += known;
        const int crates = layout.count(Crate) + layout.count(CrateOnGoal);
        for (auto mode : {solver::Mode::Fast, solver::Mode::PushOptimal}) {
            if (mode == solver::Mode::PushOptimal && crates > 6) continue;
            Tally& t = mode == solver::Mode::Fast ? fast : optimal;
            const auto r = solver::solve(layout, mode, {limit, memory, 0, features});
            ++t.tried;
            t.seconds.push_back(r.seconds);
            t.totalSeconds += r.seconds;
            t.nodes += r.nodes;
            const bool counted = r.verdict == solver::Verdict::Solved && solves(layout, r.moves);
            if (mode == solver::Mode::Fast && crates < static_cast<int>(byCrates.size())) {
                byCrates[static_cast<std::size_t>(crates)].first += counted;
                ++byCrates[static_cast<std::size_t>(crates)].second;
            }
            if (r.verdict == solver::Verdict::Solved) {
                if (counted) ++t.solved;
                else ++t.failedReplay;
            } else if (r.verdict == solver::Verdict::Unsolvable) {
                ++t.unsolvable;
            } else {
                ++t.unknown;
            }
            const char* verdict = r.verdict == solver::Verdict::Solved       ? "solved"
                                  : r.verdict == solver::Verdict::Unsolvable ? "unsolvable"
                                  : r.timeLimitHit                           ? "time-out"
                                  : r.memoryLimitHit                         ? "memory-out"
                                  : r.nodeLimitHit                           ? "node-limit"
                                                                             : "unknown";
            std::printf("level %3d crates %2d %-8s %-10s pushes %4d moves %5zu nodes %9llu %8.3f s%s\n", n, crates,
                        mode == solver::Mode::Fast ? "fast" : "optimal", verdict, r.pushes, r.moves.size(),
                        static_cast<unsigned long long>(r.nodes), r.seconds,
                        certificates.empty() ? "" : known ? " certified" : " open");
            std::fflush(stdout);
        }
    }
    std::printf("fast, solved by crates:");
    for (std::size_t k = 0; k < byCrates.size(); ++k)
        if (byCrates[k].second > 0) std::printf(" %zu: %d/%d", k, byCrates[k].first, byCrates[k].second);
    std::printf("\n");
    if (!certificates.empty()) std::printf("certified solvable: %d levels\n", certified);
    report("fast", fast);
    report("optimal (up to 6 crates)", optimal);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
