#pragma once
// What the search knows of a level before it moves a crate: where the man
// may walk and a crate may go, the cells no crate can leave for a goal, and
// the pushes a lone crate needs from each cell to each goal. Worked out once
// a search and read by every part of it.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/grid.h"
#include "solver/matching.h"

namespace tovrik::solver {

constexpr int Words = (BoardCells + 63) / 64;

// A set of the board's cells, one bit a cell.
struct Bits {
    std::array<std::uint64_t, Words> w{};
    bool test(int i) const { return (w[static_cast<std::size_t>(i >> 6)] >> (i & 63)) & 1u; }
    void set(int i) { w[static_cast<std::size_t>(i >> 6)] |= std::uint64_t{1} << (i & 63); }
    void reset(int i) { w[static_cast<std::size_t>(i >> 6)] &= ~(std::uint64_t{1} << (i & 63)); }
    int count() const {
        int n = 0;
        for (auto x : w) n += std::popcount(x);
        return n;
    }
    // every cell of these among those of o
    bool within(const Bits& o) const {
        for (std::size_t i = 0; i < w.size(); ++i)
            if (w[i] & ~o.w[i]) return false;
        return true;
    }
    bool operator==(const Bits&) const = default;
};

struct Level {
    // false when there is nothing to search (no man, no goal, more crates or
    // goals than the bound can match)
    bool analyse(const Grid& layout, bool reachBound);

    // Pushes a lone crate needs from cell to the goal, the man where he is.
    std::uint16_t pushesNeeded(std::size_t goal, int cell, int man) const;
    // The same to every goal at once, out[goal]: a crate's column of the bound.
    void pushesNeededAll(int cell, int man, std::uint16_t* out) const;
    // What of the man's place that column depends on: two places of one
    // side give the crate on cell the same column.
    std::uint8_t sideOf(int cell, int man) const {
        return reachOn ? areaOf[static_cast<std::size_t>(cell) * BoardCells + static_cast<std::size_t>(man)] : 0;
    }
    // The top-left cell of the man's area: the name of his place in a position.
    int topLeftOf(const Bits& crates, int start) const;
    // The same after the man pushed the crate on c one cell on, to to: from
    // his area before the push, the cells marked stamp in area, and its
    // top-left cell. A pull, the crate's new cell in his area, is worked out
    // the same way, the man on man after it (-1: on c, as after a push).
    int topLeftAfterPush(const Bits& crates, int c, int to, const std::array<std::uint32_t, BoardCells>& area,
                         std::uint32_t stamp, int topLeft, int man = -1) const;
    bool solved(const Bits& crates) const;
    // Walls on both sides across direction d.
    bool walled(int cell, int d) const;

    std::array<bool, BoardCells> walkable{};   // the man may stand there when no crate does
    std::array<bool, BoardCells> crateFloor{};  // a crate may be pushed there
    std::array<bool, BoardCells> goal{};
    std::array<bool, BoardCells> dead{};  // a crate there can reach no goal
    std::array<std::array<int, 4>, BoardCells> next{};
    // the cells the man may step to from each cell, crates aside
    std::array<std::array<std::int16_t, 4>, BoardCells> steps{};
    std::array<std::uint8_t, BoardCells> stepCount{};
    std::array<int, BoardCells> componentTop{};  // the top-left cell of each cell's area, no crate on the board
    Bits walkableBits, notFirstColumn, notLastColumn;
    std::vector<int> goals;
    Bits goalBits;
    std::vector<std::array<std::uint16_t, BoardCells>> dist;  // pushes from a cell to each goal
    // the same, the man's reach round the crate taken into account
    bool reachOn = false;
    std::vector<std::uint8_t> areaOf;               // [crate cell * BoardCells + cell]: its area, 0 none
    std::vector<std::array<std::uint8_t, 4>> side;  // the areas beside each crate cell
    std::vector<std::vector<std::uint16_t>> reachDist;  // [goal][4 * crate cell + side]
    // both again with the goals side by side, as the bound reads them:
    // [cell * goals + goal] and [(4 * crate cell + side) * goals + goal]
    std::vector<std::uint16_t> distByCell, reachDistBySide;
    int crateCount = 0;
    int manStart = -1;
    bool exact = true;  // as many crates as goals: every crate must end on one
    // only cells the game writes: a crate frozen off a goal is lost for good
    bool freezeSound = true;
    std::array<std::uint64_t, BoardCells> zCrate{}, zMan{};  // the positions' hash keys

private:
    void computeDistances();
    void computeReachDistances();
};

inline std::uint16_t Level::pushesNeeded(std::size_t g, int cell, int man) const {
    // with the man's reach, only from the sides of the crate he can get to
    // without passing it (other crates can only stand in his way more), else
    // from wherever he likes
    if (!reachOn || cell == goals[g]) return dist[g][static_cast<std::size_t>(cell)];
    const auto& area = side[static_cast<std::size_t>(cell)];
    const std::uint8_t mine = areaOf[static_cast<std::size_t>(cell) * BoardCells + static_cast<std::size_t>(man)];
    std::uint16_t best = NoPath;
    for (int s = 0; s < 4; ++s)
        if (area[static_cast<std::size_t>(s)] != 0 && area[static_cast<std::size_t>(s)] == mine)
            best = std::min(best, reachDist[g][static_cast<std::size_t>(4 * cell + s)]);
    return best;
}

inline void Level::pushesNeededAll(int cell, int man, std::uint16_t* out) const {
    const std::size_t n = goals.size();
    const auto x = static_cast<std::size_t>(cell);
    if (!reachOn) {
        std::copy_n(&distByCell[x * n], n, out);
        return;
    }
    std::fill_n(out, n, static_cast<std::uint16_t>(NoPath));
    const auto& area = side[x];
    const std::uint8_t mine = areaOf[x * BoardCells + static_cast<std::size_t>(man)];
    for (std::size_t s = 0; s < 4; ++s) {
        if (area[s] == 0 || area[s] != mine) continue;
        const std::uint16_t* from = &reachDistBySide[(4 * x + s) * n];
        for (std::size_t g = 0; g < n; ++g) out[g] = std::min(out[g], from[g]);
    }
    // a crate on a goal needs nothing more to fill it, wherever the man is
    if (goal[x])
        for (std::size_t g = 0; g < n; ++g)
            if (goals[g] == cell) out[g] = 0;
}

// The man's area in the order he reaches it, nearest first: the order the
// pushes out of it are tried in. The last flood stays marked until the next.
struct Reach {
    void flood(const Level& level, const Bits& crates, int start);
    bool has(int cell) const { return seen[static_cast<std::size_t>(cell)] == stamp; }

    std::array<std::uint32_t, BoardCells> seen{};  // stamp: in the area; stamp + 1: a crate
    std::uint32_t stamp = 0;
    std::array<int, BoardCells> cells{};
    int count = 0;
    int topLeft = 0;
};

}  // namespace tovrik::solver
