#include "tools/levels/climb.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "model/step_rules.h"
#include "solver/matching.h"
#include "solver/solver.h"
#include "tools/levels/level_metrics.h"
#include "tools/levels/rating.h"

namespace tovrik::levelgen {

namespace {

bool isOpen(std::int16_t v) { return v >= Floor; }

int floorCount(const Grid& g) {
    int n = 0;
    for (int i = 0; i < BoardCells; ++i) n += isOpen(g.raw(i));
    return n;
}

// All the floor is one piece, so the man can get everywhere, crates aside.
bool oneFloor(const Grid& g) {
    std::array<bool, BoardCells> seen{};
    std::vector<int> queue;
    for (int i = 0; i < BoardCells && queue.empty(); ++i)
        if (isOpen(g.raw(i))) queue.push_back(i), seen[static_cast<std::size_t>(i)] = true;
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const int c = queue[q] % BoardCols, r = queue[q] / BoardCols;
        for (const auto& d : Directions) {
            if (!Grid::inside(c + d.dc, r + d.dr)) continue;
            const int n = c + d.dc + BoardCols * (r + d.dr);
            if (seen[static_cast<std::size_t>(n)] || !isOpen(g.raw(n))) continue;
            seen[static_cast<std::size_t>(n)] = true;
            queue.push_back(n);
        }
    }
    return static_cast<int>(queue.size()) == floorCount(g);
}

// A wall cell with walls or floor all round, never the outside: floor there
// keeps the level closed.
bool innerWall(const Grid& g, int c, int r) {
    if (g.at(c, r) != Wall) return false;
    bool nextToFloor = false;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            if (!Grid::inside(c + dc, r + dr) || g.at(c + dc, r + dr) == Outside) return false;
            nextToFloor = nextToFloor || ((dc == 0) != (dr == 0) && isOpen(g.at(c + dc, r + dr)));
        }
    return nextToFloor;
}

// One change to the level: a crate moved near or anywhere, a floor cell
// walled, or an inner wall cell opened. Nothing when the change breaks the
// level's shape rules.
// The cells the crates pass through as the moves are played, where a crate
// parked stands in the others' way.
std::vector<int> cratePaths(const Grid& g, const std::string& moves) {
    std::array<bool, BoardCells> passed{};
    PlayPosition pos = setUpPosition(g);
    for (char ch : moves) {
        const auto dir = directionForDigit(ch);
        if (!dir) break;
        const int c = pos.manCol + 2 * dir->dc, r = pos.manRow + 2 * dir->dr;
        const int at = pos.manCol + dir->dc + BoardCols * (pos.manRow + dir->dr);
        const bool push = Grid::inside(c, r) && (g.raw(at) >= Floor) &&
                          (pos.board.raw(at) == Crate || pos.board.raw(at) == CrateOnGoal);
        if (!playMove(pos, ch)) break;
        if (push) passed[static_cast<std::size_t>(c + BoardCols * r)] = true;
    }
    std::vector<int> cells;
    for (int i = 0; i < BoardCells; ++i)
        if (passed[static_cast<std::size_t>(i)] && g.raw(i) == Floor) cells.push_back(i);
    return cells;
}

std::optional<Grid> changed(std::mt19937& rng, const Grid& g, const std::string& moves, const ClimbRules& rules) {
    auto rnd = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<int> crates, floors, walls;
    for (int i = 0; i < BoardCells; ++i) {
        const auto v = g.raw(i);
        if (v == Crate) crates.push_back(i);
        if (v == Floor) floors.push_back(i);
        if (innerWall(g, i % BoardCols, i / BoardCols)) walls.push_back(i);
    }
    if (crates.empty() || floors.empty()) return std::nullopt;
    Grid out = g;
    const int kind = rnd(10);
    if (kind < 6) {
        // a crate to a free floor cell: where the crates pass, within two steps
        // of where it was, or anywhere
        const int from = crates[static_cast<std::size_t>(rnd(static_cast<int>(crates.size())))];
        std::vector<int> to;
        if (kind < 2)
            to = cratePaths(g, moves);
        else
            for (int f : floors)
                if (kind >= 4 || std::abs(f % BoardCols - from % BoardCols) + std::abs(f / BoardCols - from / BoardCols) <= 2)
                    to.push_back(f);
        if (to.empty()) return std::nullopt;
        out.raw(from) = Floor;
        out.raw(to[static_cast<std::size_t>(rnd(static_cast<int>(to.size())))]) = Crate;
    } else if (kind < 8) {
        out.raw(floors[static_cast<std::size_t>(rnd(static_cast<int>(floors.size())))]) = Wall;
        if (floorCount(out) < rules.minFloor || !oneFloor(out)) return std::nullopt;
    } else {
        if (walls.empty()) return std::nullopt;
        out.raw(walls[static_cast<std::size_t>(rnd(static_cast<int>(walls.size())))]) = Floor;
    }
    return out;
}

}  // namespace

std::optional<Looked> lookAt(const Grid& layout, const ClimbRules& rules) {
    Looked l;
    l.bound = straightHomeBound(layout);
    if (l.bound <= 0 || l.bound >= solver::NoPath) return std::nullopt;
    const solver::Limits limits{1e9, std::size_t{512} << 20, rules.searchNodes};
    const auto fast = scoringSearch(layout, solver::Mode::Fast, limits);
    const auto large = largeLevelSearch(layout, limits);
    l.fewest = solver::NoPath;
    int bestPushes = 0;
    for (const auto* found : {&fast, &large}) {
        if (found->verdict != solver::Verdict::Solved || (found == &large && large.moves == fast.moves)) continue;
        const auto better = improvePushes(layout, found->moves, rules.improve);
        if (!better.solvedInput) continue;
        l.fewest = std::min(l.fewest, better.pushesAfter);
        const int steps = static_cast<int>(better.moves.size());
        if (steps > rules.maxSteps || steps - better.pushesAfter > rules.maxWalk * better.pushesAfter ||
            untouchedFloorShare(layout, better.moves) > rules.maxUntouched)
            continue;
        if (l.moves.empty() || better.pushesAfter < bestPushes ||
            (better.pushesAfter == bestPushes && better.moves.size() < l.moves.size()))
            l.moves = better.moves, bestPushes = better.pushesAfter;
    }
    if (l.fewest >= solver::NoPath) return std::nullopt;
    return l;
}

std::optional<Climbed> climb(std::mt19937& rng, const Grid& layout, const ClimbRules& rules) {
    auto first = lookAt(layout, rules);
    if (!first) return std::nullopt;
    Climbed now{layout, *first, 0};
    // a level whose every solution breaks the rules is climbed all the same:
    // only a change that mends it may be kept first
    auto better = [](const Looked& a, const Looked& b) {
        if (a.moves.empty() != b.moves.empty()) return !a.moves.empty();
        return a.beyond() >= b.beyond();
    };
    Climbed best = now;
    for (int step = 0; step < rules.steps; ++step) {
        const auto next = changed(rng, now.layout, now.looked.moves, rules);
        if (!next) continue;
        const auto looked = lookAt(*next, rules);
        if (!looked || !better(*looked, now.looked)) continue;
        now = {*next, *looked, now.kept + 1};
        if (!now.looked.moves.empty() && (best.looked.moves.empty() || now.looked.beyond() > best.looked.beyond()))
            best = now;
    }
    if (best.looked.moves.empty()) return std::nullopt;
    return best;
}

}  // namespace tovrik::levelgen
