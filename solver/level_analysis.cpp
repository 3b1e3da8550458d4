#include "solver/level_analysis.h"

#include <random>

#include "model/step_rules.h"

namespace tovrik::solver {

bool Level::analyse(const Grid& layout, bool reachBound) {
    for (int i = 0; i < BoardCells; ++i) {
        const auto v = layout.raw(i);
        walkable[i] = v != Outside && v != Wall;
        crateFloor[i] = v == Floor || v == Goal || v == Crate || v == CrateOnGoal || v == ManStart;
        if (walkable[i] && !crateFloor[i]) freezeSound = false;  // a cell the game never writes
        goal[i] = v == Goal || v == CrateOnGoal;
        if (goal[i]) goals.push_back(i), goalBits.set(i);
        if (v == Crate || v == CrateOnGoal) ++crateCount;
        if (v == ManStart) manStart = i;  // the last one, as the game takes it
        const int c = i % BoardCols, row = i / BoardCols;
        for (int d = 0; d < 4; ++d) {
            const int nc = c + Directions[d].dc, nr = row + Directions[d].dr;
            next[i][d] = Grid::inside(nc, nr) ? nc + BoardCols * nr : -1;
        }
    }
    for (int i = 0; i < BoardCells; ++i) {
        for (int d = 0; d < 4; ++d)
            if (walkable[i] && next[i][d] >= 0 && walkable[next[i][d]])
                steps[i][stepCount[i]++] = static_cast<std::int16_t>(next[i][d]);
        if (walkable[i]) walkableBits.set(i);
        if (i % BoardCols != 0) notFirstColumn.set(i);
        if (i % BoardCols != BoardCols - 1) notLastColumn.set(i);
    }
    if (manStart < 0 || goals.empty()) return false;
    exact = crateCount == static_cast<int>(goals.size());
    if (static_cast<int>(goals.size()) > MaxMatch || crateCount > MaxMatch) return false;
    std::mt19937_64 rng(0x7f4a7c159e3779b9ull);
    for (auto& z : zCrate) z = rng();
    for (auto& z : zMan) z = rng();
    // the top-left cell of each cell's area on the board without crates
    componentTop.fill(-1);
    for (int i = 0; i < BoardCells; ++i) {
        if (!walkable[i] || componentTop[i] >= 0) continue;
        std::array<int, BoardCells> queue{};
        int tail = 0;
        queue[tail++] = i;
        componentTop[i] = i;
        for (int head = 0; head < tail; ++head)
            for (int k = 0; k < stepCount[queue[head]]; ++k) {
                const int n = steps[queue[head]][k];
                if (componentTop[n] < 0) componentTop[n] = i, queue[tail++] = n;
            }
    }
    computeDistances();
    reachOn = reachBound;
    if (reachOn) computeReachDistances();
    return true;
}

bool Level::walled(int cell, int d) const {
    const int a = next[cell][(d + 1) % 4], b = next[cell][(d + 3) % 4];
    return (a < 0 || !walkable[a]) && (b < 0 || !walkable[b]);
}

// Pushes a lone crate needs from each cell to each goal, the man free to go
// anywhere: a crate at p moves to p + d when the man can stand at p - d.
void Level::computeDistances() {
    dist.assign(goals.size(), {});
    std::array<int, BoardCells> queue{};
    for (std::size_t g = 0; g < goals.size(); ++g) {
        auto& to = dist[g];
        to.fill(NoPath);
        int head = 0, tail = 0;
        to[goals[g]] = 0;
        queue[tail++] = goals[g];
        while (head < tail) {
            const int c = queue[head++];
            for (int d = 0; d < 4; ++d) {
                const int p = next[c][(d + 2) % 4];  // the crate came from p, pushed in direction d
                if (p < 0 || !crateFloor[p] || to[p] != NoPath) continue;
                const int man = next[p][(d + 2) % 4];
                if (man < 0 || !walkable[man]) continue;
                to[p] = static_cast<std::uint16_t>(to[c] + 1);
                queue[tail++] = p;
            }
        }
    }
    distByCell.assign(static_cast<std::size_t>(BoardCells) * goals.size(), NoPath);
    for (std::size_t g = 0; g < goals.size(); ++g)
        for (std::size_t i = 0; i < BoardCells; ++i) distByCell[i * goals.size() + g] = dist[g][i];
    for (int i = 0; i < BoardCells; ++i) {
        bool reaches = false;
        for (const auto& to : dist) reaches |= to[i] != NoPath;
        dead[i] = crateFloor[i] && !reaches;
    }
}

// For every cell a crate may stand on: which area of the board each cell
// lies in with that one crate on it, and the pushes from each side of it to
// each goal, backwards from the goals, the man walking round the crate only
// where the board lets him.
void Level::computeReachDistances() {
    areaOf.assign(static_cast<std::size_t>(BoardCells) * BoardCells, 0);
    side.assign(BoardCells, {0, 0, 0, 0});
    std::array<int, BoardCells> queue{};
    for (int x = 0; x < BoardCells; ++x) {
        if (!crateFloor[x]) continue;
        std::uint8_t* label = &areaOf[static_cast<std::size_t>(x) * BoardCells];
        std::uint8_t areas = 0;
        for (int start = 0; start < BoardCells; ++start) {
            if (!walkable[start] || start == x || label[start] != 0) continue;
            if (areas == 255) {
                reachOn = false;  // more areas than labels: the plain distances do
                return;
            }
            ++areas;
            int head = 0, tail = 0;
            queue[tail++] = start;
            label[start] = areas;
            while (head < tail) {
                const int c = queue[head++];
                for (int k = 0; k < stepCount[c]; ++k) {
                    const int n = steps[c][k];
                    if (n == x || label[n] != 0) continue;
                    label[n] = areas;
                    queue[tail++] = n;
                }
            }
        }
        for (int s = 0; s < 4; ++s) {
            const int m = next[x][s];
            side[static_cast<std::size_t>(x)][static_cast<std::size_t>(s)] = m >= 0 && walkable[m] ? label[m] : 0;
        }
    }
    reachDist.assign(goals.size(), std::vector<std::uint16_t>(BoardCells * 4, NoPath));
    std::vector<int> states;
    states.reserve(BoardCells * 4);
    for (std::size_t g = 0; g < goals.size(); ++g) {
        auto& to = reachDist[g];
        states.clear();
        const int target = goals[g];
        for (int s = 0; s < 4; ++s)
            if (side[static_cast<std::size_t>(target)][static_cast<std::size_t>(s)] != 0) {
                to[static_cast<std::size_t>(4 * target + s)] = 0;
                states.push_back(4 * target + s);
            }
        for (std::size_t head = 0; head < states.size(); ++head) {
            const int x = states[head] / 4, s = states[head] % 4;
            // the crate came from y, the man's cell now, pushed away from side s
            const int y = next[x][s];
            if (y < 0 || !crateFloor[y]) continue;
            const int m0 = next[y][s];
            if (m0 < 0 || !walkable[m0]) continue;
            const std::uint8_t from = side[static_cast<std::size_t>(y)][static_cast<std::size_t>(s)];
            for (int t = 0; t < 4; ++t) {
                if (side[static_cast<std::size_t>(y)][static_cast<std::size_t>(t)] != from) continue;
                auto& d = to[static_cast<std::size_t>(4 * y + t)];
                if (d != NoPath) continue;
                d = static_cast<std::uint16_t>(to[static_cast<std::size_t>(states[head])] + 1);
                states.push_back(4 * y + t);
            }
        }
    }
    const std::size_t n = goals.size();
    reachDistBySide.assign(static_cast<std::size_t>(BoardCells) * 4 * n, NoPath);
    for (std::size_t g = 0; g < n; ++g)
        for (std::size_t k = 0; k < static_cast<std::size_t>(BoardCells) * 4; ++k) reachDistBySide[k * n + g] = reachDist[g][k];
}

// Only the top-left cell of the man's area, for naming a position: the area
// grown a ring at a time on whole words, each round adding the free cells
// beside it in all four directions at once.
int Level::topLeftOf(const Bits& crates, int start) const {
    Bits free;
    for (int w = 0; w < Words; ++w) free.w[w] = walkableBits.w[w] & ~crates.w[w];
    // the area can hold no cell before the top-left one of the board
    // without crates: once it is reached, the area need grow no further
    const int first = componentTop[static_cast<std::size_t>(start)];
    if (first == start) return start;
    const bool early = first >= 0 && free.test(first);
    Bits area;
    area.set(start);
    while (true) {
        if (early && area.test(first)) return first;
        bool grew = false;
        Bits grown;
        for (int w = 0; w < Words; ++w) {
            const std::uint64_t x = area.w[w];
            const std::uint64_t lower = w > 0 ? area.w[w - 1] : 0, upper = w + 1 < Words ? area.w[w + 1] : 0;
            const std::uint64_t right = (x << 1 | lower >> 63) & notFirstColumn.w[w];
            const std::uint64_t left = (x >> 1 | upper << 63) & notLastColumn.w[w];
            const std::uint64_t down = x << BoardCols | lower >> (64 - BoardCols);
            const std::uint64_t up = x >> BoardCols | upper << (64 - BoardCols);
            grown.w[w] = x | ((right | left | down | up) & free.w[w]);
            grew |= grown.w[w] != x;
        }
        if (!grew) break;
        area = grown;
    }
    for (int w = 0; w < Words; ++w)
        if (area.w[w]) return 64 * w + std::countr_zero(area.w[w]);
    return start;
}

// Where the push changes nothing but its two cells: the crate's old cell
// joins the area, its new one leaves it without cutting it in two (the cells
// round it still join its free neighbours), and no floor shut off behind the
// old cell opens up. Else the whole area is grown again.
int Level::topLeftAfterPush(const Bits& crates, int c, int to, const std::array<std::uint32_t, BoardCells>& area,
                            std::uint32_t stamp, int topLeft, int man) const {
    if (man < 0) man = c;
    if (to == topLeft) return topLeftOf(crates, man);
    auto open = [&](int x) { return x == c || area[static_cast<std::size_t>(x)] == stamp; };
    for (int d = 0; d < 4; ++d) {
        const int n = next[c][d];
        if (n >= 0 && n != to && walkable[n] && !crates.test(n) && !open(n)) return topLeftOf(crates, man);
    }
    if (area[static_cast<std::size_t>(to)] == stamp) {
        // the eight cells round the crate's new one in turn: its free
        // neighbours must lie in one run of free cells
        const int col = to % BoardCols, row = to / BoardCols;
        constexpr int Ring[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
        std::array<bool, 8> free{};
        for (std::size_t k = 0; k < 8; ++k) {
            const int x = col + Ring[k][0], y = row + Ring[k][1];
            free[k] = Grid::inside(x, y) && open(x + BoardCols * y);
        }
        int runs = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            // a run starts where a free cell follows a closed one; it counts
            // when one of its cells is a neighbour across a side
            if (!free[k] || free[(k + 7) % 8]) continue;
            bool side = false;
            for (std::size_t j = k; j < k + 8 && free[j % 8]; ++j) side |= j % 2 == 0;
            runs += side;
        }
        if (runs > 1) return topLeftOf(crates, man);
    }
    return std::min(topLeft, c);
}

bool Level::solved(const Bits& crates) const {
    int on = 0;
    for (int w = 0; w < Words; ++w)
        on += std::popcount(crates.w[static_cast<std::size_t>(w)] & goalBits.w[static_cast<std::size_t>(w)]);
    return on == static_cast<int>(goals.size());
}

// The crates are marked first, one past the area's mark, so each step
// asks one question: marked this time or not.
void Reach::flood(const Level& level, const Bits& crates, int start) {
    if (stamp >= 0xfffffff0u) seen.fill(0), stamp = 0;
    stamp += 2;
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t bits = crates.w[static_cast<std::size_t>(w)]; bits; bits &= bits - 1)
            seen[static_cast<std::size_t>(64 * w + std::countr_zero(bits))] = stamp + 1;
    count = 0;
    cells[count++] = start;
    seen[start] = stamp;
    topLeft = start;
    for (int q = 0; q < count; ++q) {
        const int c = cells[q];
        for (int k = 0; k < level.stepCount[c]; ++k) {
            const int n = level.steps[c][k];
            if (seen[n] >= stamp) continue;
            seen[n] = stamp;
            cells[count++] = n;
            if (n < topLeft) topLeft = n;
        }
    }
}

}  // namespace tovrik::solver
