#include "solver/solver.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/step_rules.h"
#include "solver/search.h"

namespace tovrik::solver {

namespace {

// The positions the searches from the start expanded: the limits and the
// stages count those alone, so the search from the goals leaves their
// schedule as it was.
std::uint64_t fromStart(const Result& r) { return r.nodes - r.pulled; }

// What one search leaves of the limits to the next one.
bool elapsedOk(const Result& spent, const Limits& limits) { return spent.seconds < limits.seconds; }

Limits remaining(const Limits& limits, const Result& spent) {
    Limits rest = limits;
    rest.seconds = limits.seconds - spent.seconds;
    if (limits.nodes != 0) rest.nodes = limits.nodes > fromStart(spent) ? limits.nodes - fromStart(spent) : 1;
    return rest;
}

Result runOnce(const Grid& layout, Mode mode, const Limits& limits, Workspace& ws, bool& restricted,
               std::vector<std::string>* frontier) {
    Search search(layout, mode, limits, ws);
    Result r = search.run();
    restricted = search.restricted();
    if (frontier) *frontier = search.frontier();
    return r;
}

int countPushes(const Grid& layout, const std::string& moves) {
    int pushes = 0;
    PlayPosition pos = setUpPosition(layout);
    for (char ch : moves) {
        const auto dir = directionForDigit(ch);
        const int col = pos.manCol + (dir ? dir->dc : 0), row = pos.manRow + (dir ? dir->dr : 0);
        const bool crate = Grid::inside(col, row) && (pos.board.at(col, row) == Crate || pos.board.at(col, row) == CrateOnGoal);
        if (!playMove(pos, ch)) break;
        pushes += crate;
    }
    return pushes;
}

// The level as it stands after these moves, the man moved on to a cell of
// his area that is no goal (a level's man never starts on one); the walk
// there is added to the moves. Nothing when his area has no such cell.
std::optional<Grid> levelAfter(const Grid& layout, std::string& moves) {
    PlayPosition pos = setUpPosition(layout);
    for (char ch : moves)
        if (!playMove(pos, ch)) return std::nullopt;
    std::array<int, BoardCells> prev;
    prev.fill(-1);
    std::array<int, BoardCells> queue{};
    const int start = pos.manCol + BoardCols * pos.manRow;
    int head = 0, tail = 0;
    queue[tail++] = start;
    prev[start] = start;
    while (head < tail) {
        const int c = queue[head++];
        if (pos.board.raw(c) == Floor) {
            std::string walk;
            for (int x = c; x != start; x = prev[x] / 4) walk.push_back(Directions[prev[x] % 4].digit);
            std::reverse(walk.begin(), walk.end());
            for (char ch : walk)
                if (!playMove(pos, ch)) return std::nullopt;
            moves += walk;
            Grid g = pos.board;
            g.raw(c) = ManStart;
            return g;
        }
        for (int d = 0; d < 4; ++d) {
            const int col = c % BoardCols + Directions[d].dc, row = c / BoardCols + Directions[d].dr;
            if (!Grid::inside(col, row)) continue;
            const int n = col + BoardCols * row;
            const auto v = pos.board.raw(n);
            if (prev[n] >= 0 || (v != Floor && v != Goal)) continue;
            prev[n] = 4 * c + d;
            queue[tail++] = n;
        }
    }
    return std::nullopt;
}

// Positions the plain search gets before the goal rooms' fixed orders are
// tried: what it solves quickly it still solves as quickly.
constexpr std::uint64_t PlainFirst = 100000;
// With the feature cells on, the plain search keeps more: on large levels it
// is the one that untangles a crowded room of crates, which the cells, bent
// on packing goals, are slow at.
constexpr std::uint64_t PlainFirstBeforeCells = 500000;
// Positions, counted from the start, the whole search of every push keeps
// when it runs again before the feature cells take over.
constexpr std::uint64_t BoundFirst = 600000;
// Positions, counted from the start, the search on the bound gets before the
// feature cells take over: every level it solves within them it solves
// exactly as before.
constexpr std::uint64_t BoundFirstBeforeCells = 1000000;
// With the short look, counted from the start: the plain search's first
// positions and as many again on the bound; the longer stages that follow
// count from there.
constexpr std::uint64_t BoundPeek = 2 * PlainFirst;
// the search from the goals gets at most one part in this many of the memory
constexpr std::size_t PullShare = 4;

// The fixed orders leave pushes out, so they come between two searches that
// try them all: a short one first, and the whole one again if the orders run
// dry without a solution. The feature cells, when on, come after the search
// on the bound has had its first positions.
Result searchAll(const Grid& layout, Mode mode, const Limits& limits, Workspace& ws, std::vector<std::string>& frontier) {
    bool restricted = false;
    Features whole = limits.features;
    whole.goalRooms = false;
    whole.tunnels = false;
    // the first positions go to the plain search: what it solves quickly it still solves as quickly
    Features plain = whole;
    plain.featureSpace = false;
    Features bound = limits.features;
    bound.featureSpace = false;
    Result r;
    Features last = limits.features;  // what the search that gave r left out
    // One stage: these features until the search has expanded nodes in all
    // or spent that share of the time, or to the end. Whether the stage's
    // own bound stopped it, so that the next one takes over.
    auto stage = [&](const Features& features, std::uint64_t nodes, double share) {
        Limits part = remaining(limits, r);
        part.features = features;
        if (nodes != 0) {
            // under a limit of positions, a stage stops at its own count or
            // its share of them, whichever comes first, as it does in time
            const std::uint64_t upTo =
                limits.nodes != 0
                    ? std::min(nodes, std::max<std::uint64_t>(
                                          1, static_cast<std::uint64_t>(share * static_cast<double>(limits.nodes))))
                    : nodes;
            part.nodes = upTo > fromStart(r) ? upTo - fromStart(r) : 1;
            part.seconds = std::max(0.0, share * limits.seconds - r.seconds);
        }
        Result next = runOnce(layout, mode, part, ws, restricted, &frontier);
        next.nodes += r.nodes;
        next.pulled += r.pulled;
        next.seconds += r.seconds;
        next.memoryLimitHit |= r.memoryLimitHit;
        r = next;
        last = features;
        return nodes != 0 && r.verdict == Verdict::Unknown && (limits.nodes == 0 || fromStart(r) < limits.nodes) &&
               elapsedOk(r, limits);
    };
    if (mode == Mode::Fast && limits.features.plainFirst && plain != limits.features) {
        const bool cellsNext = limits.features.featureSpace && bound != plain;
        if (cellsNext && limits.features.boundPeek) {
            if (stage(plain, PlainFirst, 0.25) && stage(bound, BoundPeek, 0.3) &&
                stage(plain, BoundPeek + PlainFirstBeforeCells, 0.4) &&
                stage(bound, BoundPeek + BoundFirstBeforeCells, 0.55))
                stage(limits.features, 0, 1.0);
        } else if (stage(plain, cellsNext ? PlainFirstBeforeCells : PlainFirst, 0.25)) {
            if (cellsNext) {
                if (stage(bound, BoundFirstBeforeCells, 0.5)) stage(limits.features, 0, 1.0);
            } else {
                stage(limits.features, 0, 1.0);
            }
        }
    } else {
        r = runOnce(layout, mode, limits, ws, restricted, &frontier);
    }
    // Only the whole search can prove there is none. It tries every push with
    // compact positions first (a solution fits in less memory), then, if the
    // queue runs dry again, once more with every position kept whole, by
    // the plain search alone. The feature cells, when on, take over the
    // compact one once it has had its first positions.
    Features next = whole;
    next.featureSpace = false;
    bool cells = mode == Mode::Fast && limits.features.featureSpace;
    while (r.verdict == Verdict::Unsolvable && restricted) {
        if (last == next) next.compact = false;
        if (cells && next.compact) {
            cells = false;
            if (stage(next, BoundFirst, 0.5)) {
                stage(whole, 0, 1.0);
                next.compact = false;
            }
            continue;
        }
        stage(next, 0, 1.0);
    }
    return r;
}

Result solveFrom(const Grid& layout, Mode mode, const Limits& limits, Workspace& ws) {
    std::vector<std::string> frontier;
    Result r = searchAll(layout, mode, limits, ws, frontier);
    // Out of memory in fast mode: start again from the most promising open
    // positions, one after another, forgetting the rest. That can no longer
    // prove anything unsolvable, but it can still find a solution.
    if (r.verdict == Verdict::Unknown && r.memoryLimitHit) {
        std::vector<std::string> open(frontier.rbegin(), frontier.rend());  // the best on top
        while (!open.empty() && elapsedOk(r, limits) && (limits.nodes == 0 || fromStart(r) < limits.nodes)) {
            std::string moves = std::move(open.back());
            open.pop_back();
            const auto from = levelAfter(layout, moves);
            if (!from) continue;
            frontier.clear();
            Result next = searchAll(*from, mode, remaining(limits, r), ws, frontier);
            next.nodes += r.nodes;
        next.pulled += r.pulled;
            next.seconds += r.seconds;
            next.memoryLimitHit = true;
            if (next.verdict == Verdict::Solved) {
                next.moves = moves + next.moves;
                next.pushes = countPushes(layout, next.moves);
                if (!solves(layout, next.moves)) next.verdict = Verdict::Unknown;
                r = next;
                break;
            }
            next.verdict = Verdict::Unknown;  // a lost position, not a lost level
            r = next;
            for (auto it = frontier.rbegin(); it != frontier.rend(); ++it) open.push_back(moves + *it);
        }
    }
    return r;
}

}  // namespace

Result solve(const Grid& layout, Mode mode, const Limits& limits) {
    thread_local Workspace ws;
    ws.learned = LearnedDeadlocks{};  // a new board
    // The search from the goals, when on, keeps a share of the memory for
    // itself, the searches from the start the rest.
    Limits forward = limits;
    std::unique_ptr<PullSearch> pull;
    if (mode == Mode::Fast && limits.features.pullSearch) {
        const std::size_t share = limits.memoryBytes / PullShare;
        pull = std::make_unique<PullSearch>();
        if (pull->start(layout, share, limits.nodes, limits.features)) {
            ws.pull = pull.get();
            forward.memoryBytes -= share;
        }
    }
    Result r = solveFrom(layout, mode, forward, ws);
    ws.pull = nullptr;
    ws.trim();
    return r;
}

}  // namespace tovrik::solver
