// Measures the solver on a level file or a text collection: every level in
// fast mode, and (level files only) the levels of up to six crates in
// push-optimal mode, each within its time limit on one core. Each search
// runs in a process of its own, --jobs=N of them at a time (one a core), so
// every level starts from a fresh process and its peak memory is its own.
// A solution counts only when it replays to a solved board through the
// game's rules.
//
//   tovrik_solver_bench [LEVELFILE|TEXTFILE] [SECONDS] [FIRST [LAST]] [--jobs=N] [--without=NAME]... [--plain]
//                       [--optimal]
//
// A file whose name does not end in ".tvk" is read as a collection in the
// common text notation (the level tool's reader). --without turns one of the
// solver's refinements off (tunnels, rooms, patterns, reach, restarts,
// compact, features, plainfirst, learned, largecorrals, entrances, blocks,
// goalwalls, everypush, local, pull, hotspots, roomplan, leadingcell,
// boundpeek, pullfreeze, pullpatterns),
// --plain all of them, to show what each brings; --with=entrances turns that
// one on (off by default), --with=features the feature cells, --with=pull the
// search from the goals meeting the one from the start, --with=hotspots,
// --with=roomplan and --with=leadingcell those refinements of the feature
// cells, --with=blocks the freeze of a whole block, --with=everypush the
// walls of crates frozen on goals before every position's pushes,
// --with=widecorrals the searches of corrals of more crates than the large
// corral searches take; --nodes=N stops each search after N positions,
// --memory=MB sets its memory; --optimal searches every level in
// push-optimal mode alone, whatever its crates.
//
// A file LEVELFILE with ".certificates" for ".tvk" holds a known solution
// for each level, one line of move digits a level: each is replayed, and the
// level is marked "certified" as known to be solvable, else "open".

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/level_record.h"
#include "model/step_rules.h"
#include "solver/solver.h"
#include "tools/levels/notation.h"

using namespace tovrik;

namespace {

struct Task {
    int level = 0;
    Grid layout;
    int crates = 0;
    solver::Mode mode = solver::Mode::Fast;
    bool certified = false;
};

// What a worker sends back through its pipe.
struct Outcome {
    solver::Verdict verdict = solver::Verdict::Unknown;
    bool replayed = false, timeLimit = false, memoryLimit = false, nodeLimit = false;
    int pushes = 0;
    std::size_t moves = 0;
    unsigned long long nodes = 0;
    double seconds = 0;
    double peakMB = 0;  // the worker's peak resident memory, filled in by the parent
    bool crashed = false;
};

Outcome runTask(const Task& t, const solver::Limits& limits) {
    const auto r = solver::solve(t.layout, t.mode, limits);
    Outcome o;
    o.verdict = r.verdict;
    o.replayed = r.verdict == solver::Verdict::Solved && solves(t.layout, r.moves);
    o.timeLimit = r.timeLimitHit;
    o.memoryLimit = r.memoryLimitHit;
    o.nodeLimit = r.nodeLimitHit;
    o.pushes = r.pushes;
    o.moves = r.moves.size();
    o.nodes = r.nodes;
    o.seconds = r.seconds;
    return o;
}

// Runs every task in a forked worker, at most jobs at a time, and hands the
// outcomes to done in the tasks' order as soon as each one's turn comes.
template <class Done>
void runAll(const std::vector<Task>& tasks, const solver::Limits& limits, int jobs, Done done) {
    struct Running {
        std::size_t task;
        int fd;
    };
    std::map<pid_t, Running> running;
    std::map<std::size_t, Outcome> finished;
    std::size_t next = 0, printed = 0;
    while (printed < tasks.size()) {
        while (next < tasks.size() && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) {
                std::perror("tovrik_solver_bench: pipe");
                std::exit(1);
            }
            std::fflush(stdout);
            const pid_t pid = fork();
            if (pid < 0) {
                std::perror("tovrik_solver_bench: fork");
                std::exit(1);
            }
            if (pid == 0) {
                close(fds[0]);
                const Outcome o = runTask(tasks[next], limits);
                const bool whole = write(fds[1], &o, sizeof o) == static_cast<ssize_t>(sizeof o);
                _exit(whole ? 0 : 1);
            }
            close(fds[1]);
            running[pid] = {next++, fds[0]};
        }
        int status = 0;
        rusage usage{};
        const pid_t pid = wait4(-1, &status, 0, &usage);
        if (pid < 0) {
            if (errno == EINTR) continue;
            std::perror("tovrik_solver_bench: wait");
            std::exit(1);
        }
        const auto it = running.find(pid);
        if (it == running.end()) continue;
        Outcome o;
        if (read(it->second.fd, &o, sizeof o) != static_cast<ssize_t>(sizeof o) || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            o = Outcome{.crashed = true};
        o.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        close(it->second.fd);
        finished[it->second.task] = o;
        running.erase(it);
        for (auto f = finished.find(printed); f != finished.end(); f = finished.find(printed)) {
            done(tasks[printed], f->second);
            finished.erase(f);
            ++printed;
        }
    }
}

struct Tally {
    int tried = 0, solved = 0, unsolvable = 0, unknown = 0, failedReplay = 0, crashed = 0;
    std::vector<double> seconds;
    double totalSeconds = 0, peakMB = 0;
    unsigned long long nodes = 0;
};

void report(const char* name, Tally& t) {
    std::sort(t.seconds.begin(), t.seconds.end());
    const double median = t.seconds.empty() ? 0 : t.seconds[t.seconds.size() / 2];
    const double worst = t.seconds.empty() ? 0 : t.seconds.back();
    std::printf("%s: %d levels, solved %d (%.1f%%), unsolvable %d, unknown %d, bad replays %d%s\n", name, t.tried,
                t.solved, t.tried ? 100.0 * t.solved / t.tried : 0.0, t.unsolvable, t.unknown, t.failedReplay,
                t.crashed ? (", crashed " + std::to_string(t.crashed)).c_str() : "");
    std::printf("%s: median %.4f s, worst %.3f s, total %.1f s, %llu nodes, %.0f nodes per second, peak %.1f MB\n",
                name, median, worst, t.totalSeconds, t.nodes,
                t.totalSeconds > 0 ? static_cast<double>(t.nodes) / t.totalSeconds : 0.0, t.peakMB);
}

const char* verdictOf(const Outcome& o) {
    if (o.crashed) return "crashed";
    switch (o.verdict) {
        case solver::Verdict::Solved: return o.replayed ? "solved" : "bad-replay";
        case solver::Verdict::Unsolvable: return "unsolvable";
        case solver::Verdict::Unknown: break;
    }
    return o.timeLimit ? "time-out" : o.memoryLimit ? "memory-out" : o.nodeLimit ? "node-limit" : "unknown";
}

// The levels of a text collection, a level that cannot be a game level
// named and left out.
std::optional<std::vector<Grid>> readText(const std::string& path, std::vector<int>& numbers) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const auto collection = notation::parseCollection(bytes.str());
    if (collection.error)
        std::fprintf(stderr, "tovrik_solver_bench: %s line %d: %s\n", path.c_str(), collection.error->line,
                     collection.error->message.c_str());
    std::vector<Grid> grids;
    for (std::size_t k = 0; k < collection.levels.size(); ++k) {
        const auto conv = notation::toGrid(collection.levels[k]);
        if (!conv.grid) {
            std::fprintf(stderr, "tovrik_solver_bench: level %zu (line %d) left out: %s\n", k + 1,
                         collection.levels[k].line, conv.reason.c_str());
            continue;
        }
        grids.push_back(*conv.grid);
        numbers.push_back(static_cast<int>(k + 1));
    }
    return grids;
}

}  // namespace

int main(int argc, char** argv) {
    solver::Limits limits;
    int jobs = 1;
    bool allOptimal = false;
    std::vector<char*> plain{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plain") limits.features = solver::Features::classic();
        else if (a == "--without=tunnels") limits.features.tunnels = false;
        else if (a == "--without=rooms") limits.features.goalRooms = false;
        else if (a == "--without=patterns") limits.features.patterns = false;
        else if (a == "--without=restarts") limits.features.restarts = false;
        else if (a == "--without=reach") limits.features.reachBound = false;
        else if (a == "--without=compact") limits.features.compact = false;
        else if (a == "--with=features") limits.features.featureSpace = true;
        else if (a == "--without=features") limits.features.featureSpace = false;
        else if (a == "--without=plainfirst") limits.features.plainFirst = false;
        else if (a == "--without=learned") limits.features.keepLearned = false;
        else if (a == "--without=entrances") limits.features.roomEntrances = false;
        else if (a == "--with=entrances") limits.features.roomEntrances = true;
        else if (a == "--without=largecorrals") limits.features.largeCorrals = false;
        else if (a == "--without=blocks") limits.features.frozenBlocks = false;
        else if (a == "--with=blocks") limits.features.frozenBlocks = true;
        else if (a == "--without=goalwalls") limits.features.frozenGoalWalls = false;
        else if (a == "--with=goalwalls") limits.features.frozenGoalWalls = true;
        else if (a == "--with=pull") limits.features.pullSearch = true;
        else if (a == "--without=pull") limits.features.pullSearch = false;
        else if (a == "--without=everypush") limits.features.frozenWallsEveryPush = false;
        else if (a == "--with=everypush") limits.features.frozenWallsEveryPush = true;
        else if (a == "--without=local") limits.features.localPatterns = false;
        else if (a == "--with=local") limits.features.localPatterns = true;
        else if (a == "--without=hotspots") limits.features.hotSpots = false;
        else if (a == "--with=hotspots") limits.features.hotSpots = true;
        else if (a == "--without=roomplan") limits.features.roomPlan = false;
        else if (a == "--with=roomplan") limits.features.roomPlan = true;
        else if (a == "--without=leadingcell") limits.features.leadingCell = false;
        else if (a == "--with=leadingcell") limits.features.leadingCell = true;
        else if (a == "--without=boundpeek") limits.features.boundPeek = false;
        else if (a == "--with=boundpeek") limits.features.boundPeek = true;
        else if (a == "--without=pullfreeze") limits.features.pullFreeze = false;
        else if (a == "--with=pullfreeze") limits.features.pullFreeze = true;
        else if (a == "--without=pullpatterns") limits.features.pullPatterns = false;
        else if (a == "--with=pullpatterns") limits.features.pullPatterns = true;
        else if (a == "--without=widecorrals") limits.features.wideCorrals = false;
        else if (a == "--with=widecorrals") limits.features.wideCorrals = true;
        else if (a.starts_with("--memory="))
            limits.memoryBytes = static_cast<std::size_t>(std::stod(a.substr(9)) * (1 << 20));
        else if (a.starts_with("--nodes=")) limits.nodes = std::stoull(a.substr(8));
        else if (a.starts_with("--jobs=")) jobs = std::max(1, std::stoi(a.substr(7)));
        else if (a == "--optimal") allOptimal = true;
        else if (a.starts_with("--")) {
            std::fprintf(stderr, "tovrik_solver_bench: unknown option %s\n", a.c_str());
            return 1;
        } else plain.push_back(argv[i]);
    }
    argc = static_cast<int>(plain.size());
    argv = plain.data();
    const std::string path = argc > 1 ? argv[1] : TOVRIK_BENCH_LEVELS;
    limits.seconds = argc > 2 ? std::stod(argv[2]) : 10.0;
    const bool levelFile = path.ends_with(".tvk");

    std::vector<Grid> grids;
    std::vector<int> numbers;  // each grid's place in the file, from 1
    std::vector<std::string> certificates;
    if (levelFile) {
        std::ifstream in(path.substr(0, path.size() - 4) + ".certificates");
        for (std::string line; std::getline(in, line);) certificates.push_back(line);
        LevelFile file;
        if (file.open(path))
            for (int n = 1; n <= file.levelCount(); ++n) {
                grids.push_back(decodeRecord(file.record(n)));
                numbers.push_back(n);
            }
    } else if (auto text = readText(path, numbers)) {
        grids = std::move(*text);
    }
    if (grids.empty()) {
        std::fprintf(stderr, "tovrik_solver_bench: cannot read %s\n", path.c_str());
        return 1;
    }

    const int first = argc > 3 ? std::stoi(argv[3]) : 1;
    const int last = argc > 4 ? std::stoi(argv[4]) : numbers.back();
    std::vector<Task> tasks;
    int certified = 0;
    for (std::size_t k = 0; k < grids.size(); ++k) {
        const int n = numbers[k];
        if (n < first || n > last) continue;
        const Grid& layout = grids[k];
        const bool known = static_cast<std::size_t>(n) <= certificates.size() &&
                           solves(layout, certificates[static_cast<std::size_t>(n - 1)]);
        certified += known;
        const int crates = layout.count(Crate) + layout.count(CrateOnGoal);
        if (allOptimal) {
            tasks.push_back({n, layout, crates, solver::Mode::PushOptimal, known});
            continue;
        }
        tasks.push_back({n, layout, crates, solver::Mode::Fast, known});
        if (levelFile && crates <= 6) tasks.push_back({n, layout, crates, solver::Mode::PushOptimal, known});
    }

    Tally fast, optimal;
    std::vector<std::pair<int, int>> byCrates(49);  // fast mode: solved, tried
    runAll(tasks, limits, jobs, [&](const Task& t, const Outcome& o) {
        Tally& tally = t.mode == solver::Mode::Fast ? fast : optimal;
        ++tally.tried;
        tally.seconds.push_back(o.seconds);
        tally.totalSeconds += o.seconds;
        tally.nodes += o.nodes;
        tally.peakMB = std::max(tally.peakMB, o.peakMB);
        const bool counted = o.verdict == solver::Verdict::Solved && o.replayed && !o.crashed;
        if (t.mode == solver::Mode::Fast && t.crates < static_cast<int>(byCrates.size())) {
            byCrates[static_cast<std::size_t>(t.crates)].first += counted;
            ++byCrates[static_cast<std::size_t>(t.crates)].second;
        }
        if (o.crashed) ++tally.crashed;
        else if (o.verdict == solver::Verdict::Solved) ++(counted ? tally.solved : tally.failedReplay);
        else if (o.verdict == solver::Verdict::Unsolvable) ++tally.unsolvable;
        else ++tally.unknown;
        std::printf("level %3d crates %2d %-8s %-10s pushes %4d moves %5zu nodes %9llu %8.3f s %7.1f MB%s\n", t.level,
                    t.crates, t.mode == solver::Mode::Fast ? "fast" : "optimal", verdictOf(o), o.pushes, o.moves,
                    o.nodes, o.seconds, o.peakMB,
                    certificates.empty() ? "" : t.certified ? " certified" : " open");
        std::fflush(stdout);
    });
    std::printf("fast, solved by crates:");
    for (std::size_t k = 0; k < byCrates.size(); ++k)
        if (byCrates[k].second > 0) std::printf(" %zu: %d/%d", k, byCrates[k].first, byCrates[k].second);
    std::printf("\n");
    if (!certificates.empty()) std::printf("certified solvable: %d levels\n", certified);
    if (fast.tried > 0) report("fast", fast);
    if (optimal.tried > 0) report(allOptimal ? "optimal" : "optimal (up to 6 crates)", optimal);
    return 0;
}
