/*
 * Measures levels by flood fill, replay and matching, reading the grids without changing them. The
 * push tables made per goal feed the matching, which gives the straight-home bound; the play
 * figures come from replaying the moves against both, and the score weighs those figures into one
 * number. The floor-use measures replay the moves too, then look at the open cells that were never
 * entered. Comparisons of two levels cut each to its bounding box and try the second in eight
 * orientations. No state is kept between calls, so each call builds its own tables.
 */
#include "tools/levels/level_metrics.h"

#include <algorithm>
#include <bitset>

#include "model/step_rules.h"
#include "solver/matching.h"

namespace tovrik::levelgen {

namespace {

// Rests on the order of the cell codes: whatever ranks below Floor is closed, so a new code's
// value decides which side it falls on.
bool isOpen(std::int16_t v) { return v >= Floor; }
bool isGoal(std::int16_t v) { return v == Goal || v == CrateOnGoal; }
bool isCrate(std::int16_t v) { return v == Crate || v == CrateOnGoal; }

// Steps by column and row rather than by index, so a step off the right edge gives -1 and not the
// first cell of the next row. Callers must test for the -1 before indexing.
int neighbour(int cell, const Direction& d) {
    const int c = cell % BoardCols + d.dc, r = cell / BoardCols + d.dr;
    return Grid::inside(c, r) ? c + BoardCols * r : -1;
}

// The cells the man or a crate enters while the moves are played, the start too.
std::array<bool, BoardCells> touched(const Grid& layout, const std::string& moves) {
    std::array<bool, BoardCells> used{};
    PlayPosition pos = setUpPosition(layout);
    auto mark = [&] {
        used[static_cast<std::size_t>(pos.manCol + BoardCols * pos.manRow)] = true;
        // Every crate's cell is marked after each move, so a crate that is never pushed still
        // counts the cell it stands on as used.
        for (int i = 0; i < BoardCells; ++i)
            if (isCrate(pos.board.raw(i))) used[static_cast<std::size_t>(i)] = true;
    };
    mark();
    for (char ch : moves) {
        // A refused move ends the replay; the cells entered up to then still count.
        if (!playMove(pos, ch)) break;
        mark();
    }
    return used;
}

// Starts inside out, so the first cell kept sets all four sides. When nothing is kept, c1 stays -1
// and width() and height() are negative; callers test for this or clamp it.
struct Box {
    int c0 = BoardCols, c1 = -1, r0 = BoardRows, r1 = -1;
    int width() const { return c1 - c0 + 1; }
    int height() const { return r1 - r0 + 1; }
};

template <typename Keep>
Box boxOf(const Grid& g, Keep keep) {
    Box b;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c)
            if (keep(g.at(c, r))) b.c0 = std::min(b.c0, c), b.c1 = std::max(b.c1, c), b.r0 = std::min(b.r0, r), b.r1 = std::max(b.r1, r);
    return b;
}

// The level's cells in its own box, turned and mirrored the t-th of eight ways:
// width, height and a reader of cell (x, y) of the result.
struct View {
    // Held by reference, so the grid must outlive the view.
    const Grid& g;
    Box box;
    int t;
    int width() const { return t & 4 ? box.height() : box.width(); }
    int height() const { return t & 4 ? box.width() : box.height(); }
    std::int16_t at(int x, int y) const {
        // Bit 4 swaps the axes first, then bits 1 and 2 flip the box's own columns and rows. In a
        // box 5 wide and 3 high with t = 5, the view is 3 wide and 5 high, and (2, 1) reads box
        // column 3, row 2.
        int sx = t & 4 ? y : x, sy = t & 4 ? x : y;
        if (t & 1) sx = box.width() - 1 - sx;
        if (t & 2) sy = box.height() - 1 - sy;
        return g.at(box.c0 + sx, box.r0 + sy);
    }
};

// Floor as a bit set on a 32 x 32 field, the box's corner at (ox, oy).
using Field = std::bitset<32 * 32>;
Field floorField(const View& v, int ox, int oy) {
    Field f;
    for (int y = 0; y < v.height(); ++y)
        for (int x = 0; x < v.width(); ++x)
            if (isOpen(v.at(x, y))) f.set(static_cast<std::size_t>((x + ox) + 32 * (y + oy)));
    return f;
}

}  // namespace

// Searches backwards from each goal, breadth first, so the first distance written to a cell is its
// least. Only walls count here: crates in the layout block neither the crate nor the man.
PushDistances pushDistances(const Grid& layout) {
    PushDistances all;
    for (int g = 0; g < BoardCells; ++g) {
        if (!isGoal(layout.raw(g))) continue;
        auto& dist = all.emplace_back();
        dist.fill(solver::NoPath);
        dist[static_cast<std::size_t>(g)] = 0;
        std::vector<int> queue{g};
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const int c = queue[q];
            for (const Direction& d : Directions) {
                // a crate at p pushed towards c needs the man beyond p
                const int p = neighbour(c, d);
                // NoPath doubles as the mark for cells not reached yet, so no cell is queued
                // twice.
                if (p < 0 || !isOpen(layout.raw(p)) || dist[static_cast<std::size_t>(p)] != solver::NoPath) continue;
                const int man = neighbour(p, d);
                // With the goal in column 5, a crate in column 4 needs the man in column 3. If
                // that is wall, column 4 stays open to being reached from another side.
                if (man < 0 || !isOpen(layout.raw(man))) continue;
                dist[static_cast<std::size_t>(p)] = static_cast<std::uint16_t>(dist[static_cast<std::size_t>(c)] + 1);
                queue.push_back(p);
            }
        }
    }
    return all;
}

// Goals are the rows and crates the columns, so spare crates may go unmatched, but more goals than
// crates gives NoPath. So do an empty side and more crates than the matcher takes.
int matchedPushes(const PushDistances& distances, const std::uint16_t* crates, int count) {
    const int rows = static_cast<int>(distances.size());
    if (rows == 0 || count <= 0 || rows > count || count > solver::MaxMatch) return solver::NoPath;
    std::vector<std::uint16_t> cost(static_cast<std::size_t>(rows * count));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < count; ++c)
            cost[static_cast<std::size_t>(r * count + c)] = distances[static_cast<std::size_t>(r)][crates[c]];
    return solver::minCostAssignment(cost.data(), rows, count);
}

// Crates in each other's way can only add pushes, so no full solution takes fewer than this.
int straightHomeBound(const Grid& layout) {
    std::vector<std::uint16_t> crates;
    for (int i = 0; i < BoardCells; ++i)
        if (isCrate(layout.raw(i))) crates.push_back(static_cast<std::uint16_t>(i));
    return matchedPushes(pushDistances(layout), crates.data(), static_cast<int>(crates.size()));
}

double untouchedFloorShare(const Grid& layout, const std::string& moves) {
    const auto used = touched(layout, moves);
    int floor = 0, untouched = 0;
    for (int i = 0; i < BoardCells; ++i)
        if (isOpen(layout.raw(i))) ++floor, untouched += !used[static_cast<std::size_t>(i)];
    return floor ? static_cast<double>(untouched) / floor : 0.0;
}

int largestUntouchedPatch(const Grid& layout, const std::string& moves) {
    const auto used = touched(layout, moves);
    std::array<bool, BoardCells> seen{};
    int largest = 0;
    for (int s = 0; s < BoardCells; ++s) {
        if (!isOpen(layout.raw(s)) || used[static_cast<std::size_t>(s)] || seen[static_cast<std::size_t>(s)]) continue;
        std::vector<int> patch{s};
        seen[static_cast<std::size_t>(s)] = true;
        // The list is both the queue and the patch: it grows while it is walked, and its final
        // length is the patch's size.
        for (std::size_t q = 0; q < patch.size(); ++q)
            for (const Direction& d : Directions) {
                const int n = neighbour(patch[q], d);
                if (n < 0 || !isOpen(layout.raw(n)) || used[static_cast<std::size_t>(n)] || seen[static_cast<std::size_t>(n)]) continue;
                seen[static_cast<std::size_t>(n)] = true;
                patch.push_back(n);
            }
        largest = std::max(largest, static_cast<int>(patch.size()));
    }
    return largest;
}

int goalGroups(const Grid& layout) {
    std::array<bool, BoardCells> seen{};
    int groups = 0;
    for (int s = 0; s < BoardCells; ++s) {
        if (!isGoal(layout.raw(s)) || seen[static_cast<std::size_t>(s)]) continue;
        ++groups;
        std::vector<int> group{s};
        seen[static_cast<std::size_t>(s)] = true;
        for (std::size_t q = 0; q < group.size(); ++q)
            for (const Direction& d : Directions) {
                // Only side neighbours join, so two goals touching at a corner make two groups.
                const int n = neighbour(group[q], d);
                if (n < 0 || !isGoal(layout.raw(n)) || seen[static_cast<std::size_t>(n)]) continue;
                seen[static_cast<std::size_t>(n)] = true;
                group.push_back(n);
            }
    }
    return groups;
}

// With three goals, two of them side by side, this gives 2/3 where goalGroups gives 2.
double goalsTogether(const Grid& layout) {
    int goals = 0, beside = 0;
    for (int i = 0; i < BoardCells; ++i) {
        if (!isGoal(layout.raw(i))) continue;
        ++goals;
        bool near = false;
        for (const Direction& d : Directions) {
            const int n = neighbour(i, d);
            near |= n >= 0 && isGoal(layout.raw(n));
        }
        beside += near;
    }
    return goals ? static_cast<double>(beside) / goals : 0.0;
}

Mirroring mirroring(const Grid& layout) {
    const Box b = boxOf(layout, isOpen);
    Mirroring m;
    if (b.c1 < 0) return m;
    // left to right, then top to bottom
    for (const bool across : {true, false}) {
        bool walls = true, goals = true;
        for (int r = b.r0; r <= b.r1; ++r)
            for (int c = b.c0; c <= b.c1; ++c) {
                // Reflects within the box: with columns 3 to 8, column 4 pairs with 7. The partner
                // therefore always lies on the board.
                const int mc = across ? b.c0 + b.c1 - c : c, mr = across ? r : b.r0 + b.r1 - r;
                const auto v = layout.at(c, r), w = layout.at(mc, mr);
                walls = walls && isOpen(v) == isOpen(w);
                goals = goals && isGoal(v) == isGoal(w);
            }
        m.walls = m.walls || walls;
        // Goals count only on an axis where the walls mirror as well; goals mirroring top to
        // bottom in a room that mirrors only left to right do not.
        m.goals = m.goals || (walls && goals);
    }
    return m;
}

std::pair<int, int> outlineSize(const Grid& layout) {
    const Box b = boxOf(layout, [](std::int16_t v) { return v != Outside; });
    // A grid with nothing but Outside has an inside-out box, which is clamped to 0 by 0.
    return {std::max(0, b.width()), std::max(0, b.height())};
}

bool sameWalls(const Grid& a, const Grid& b) {
    auto wall = [](std::int16_t v) { return v != Outside; };
    const View va{a, boxOf(a, wall), 0};
    for (int t = 0; t < 8; ++t) {
        const View vb{b, boxOf(b, wall), t};
        // Comparing sizes first keeps the cell loop inside both boxes. An empty grid matches
        // nothing, not even another empty one.
        if (va.box.c1 < 0 || vb.width() != va.width() || vb.height() != va.height()) continue;
        bool same = true;
        for (int y = 0; y < va.height() && same; ++y)
            for (int x = 0; x < va.width() && same; ++x) {
                const auto p = va.at(x, y), q = vb.at(x, y);
                // Wall, open and neither are told apart, while goals, crates and the man make no
                // difference.
                same = (p == Wall) == (q == Wall) && isOpen(p) == isOpen(q);
            }
        if (same) return true;
    }
    return false;
}

double sharedFloor(const Grid& a, const Grid& b) {
    const View va{a, boxOf(a, isOpen), 0};
    if (va.box.c1 < 0) return 0.0;
    // Set in from the corner so that the other floor can also be laid to the left of it and above
    // it.
    const Field fa = floorField(va, 8, 8);
    double best = 0.0;
    for (int t = 0; t < 8; ++t) {
        const View vb{b, boxOf(b, isOpen), t};
        if (vb.box.c1 < 0) return 0.0;
        const Field whole = floorField(vb, 0, 0);
        // Dividing by the larger floor keeps a small room in a big hall low: 30 cells inside 120
        // reach at most 0.25. Neither box is empty here, so this is at least 1.
        const double larger = static_cast<double>(std::max(fa.count(), whole.count()));
        // b's box laid anywhere it still overlaps a's
        for (int oy = 8 - vb.height() + 1; oy < 8 + va.height(); ++oy)
            for (int ox = 8 - vb.width() + 1; ox < 8 + va.width(); ++ox) {
                // The field is one flat run of bits, so a box reaching past column 31 would spill
                // into the next row.
                if (ox < 0 || oy < 0 || ox + vb.width() > 32 || oy + vb.height() > 32) continue;
                const Field fb = whole << static_cast<std::size_t>(ox + 32 * oy);
                best = std::max(best, static_cast<double>((fa & fb).count()) / larger);
            }
    }
    return best;
}

PlayFeel playFeel(const Grid& layout, const std::string& moves) {
    PlayFeel f;
    const PushDistances dist = pushDistances(layout);
    // Pushes to the nearest goal for a crate alone, whichever goal the matching would give it.
    auto home = [&](int cell) {
        int least = solver::NoPath;
        for (const auto& d : dist) least = std::min<int>(least, d[static_cast<std::size_t>(cell)]);
        return least;
    };
    f.bound = straightHomeBound(layout);
    PlayPosition pos = setUpPosition(layout);
    // which crate stands where, and whether it went away from home yet
    std::array<int, BoardCells> crateAt;
    crateAt.fill(-1);
    int crates = 0;
    for (int i = 0; i < BoardCells; ++i)
        if (isCrate(layout.raw(i))) crateAt[static_cast<std::size_t>(i)] = crates++;
    std::vector<bool> away(static_cast<std::size_t>(crates), false);
    int last = -1;
    for (char ch : moves) {
        const auto dir = directionForDigit(ch);
        if (!dir) break;
        const int c = pos.manCol + dir->dc, r = pos.manRow + dir->dr;
        // Must be read before playMove, which changes the position and moves the crate off this
        // cell.
        const bool push = Grid::inside(c, r) && isCrate(pos.board.at(c, r));
        if (!playMove(pos, ch)) break;
        ++f.steps;
        if (!push) continue;
        ++f.pushes;
        const int from = c + BoardCols * r, to = from + dir->dc + BoardCols * dir->dr;
        const int id = crateAt[static_cast<std::size_t>(from)];
        // Starting from -1 makes the first push count as well: crates A, A, B, A give 3 here and 2
        // after the correction at the end.
        if (id != last) ++f.crateSwitches;
        last = id;
        // Each crate counts once, however often it is pushed away from home.
        if (home(to) > home(from) && !away[static_cast<std::size_t>(id)]) {
            away[static_cast<std::size_t>(id)] = true;
            ++f.cratesAway;
        }
        crateAt[static_cast<std::size_t>(from)] = -1;
        crateAt[static_cast<std::size_t>(to)] = id;
    }
    // the first crate taken is not a switch
    f.crateSwitches = std::max(0, f.crateSwitches - 1);
    return f;
}

// 30 pushes against a bound of 22, with 5 switches and 2 crates away, score 30 + 24 + 10 + 8 = 72.
// Where the bound exceeds the pushes, as with unfinished moves, that term is 0 rather than a
// deduction.
double feelScore(const PlayFeel& feel) {
    return feel.pushes + 3.0 * std::max(0, feel.beyondBound()) + 2.0 * feel.crateSwitches + 4.0 * feel.cratesAway;
}

}  // namespace tovrik::levelgen
