#include "tools/levels/level_gen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>

#include "model/step_rules.h"
#include "tools/levels/level_metrics.h"

namespace tovrik::levelgen {

namespace {

constexpr int MaxCrates = 12;

// The fixed part of a level: where the man and the crates may go, where the
// goals are, and each cell's neighbours (-1 off the board).
struct Cells {
    std::array<bool, BoardCells> open{};
    std::array<bool, BoardCells> goal{};
    std::array<std::array<int, 4>, BoardCells> next{};
    int goalCount = 0;

    explicit Cells(const Grid& g) {
        for (int i = 0; i < BoardCells; ++i) {
            const auto v = g.raw(i);
            open[i] = v == tovrik::Floor || v == Goal || v == Crate || v == CrateOnGoal || v == ManStart;
            goal[i] = v == Goal || v == CrateOnGoal;
            goalCount += goal[i];
            const int c = i % BoardCols, r = i / BoardCols;
            for (int d = 0; d < 4; ++d) {
                const int nc = c + Directions[d].dc, nr = r + Directions[d].dr;
                next[i][d] = Grid::inside(nc, nr) ? nc + BoardCols * nr : -1;
            }
        }
    }
};

// Positions met by a search: the crates' cells, sorted, and the man's
// reachable area's top-left cell, packed into rows of crates + 1 numbers.
class StateTable {
public:
    explicit StateTable(int crates) : k_(crates) { table_.assign(1 << 16, 0); }

    std::size_t size() const { return parent.size(); }
    const std::uint16_t* at(std::size_t i) const { return &data_[i * (k_ + 1)]; }

    // Index of the position and whether it is new.
    std::pair<std::uint32_t, bool> insert(const std::uint16_t* s, std::uint32_t from, int cell, int dir,
                                          std::uint16_t d) {
        if ((size() + 1) * 2 > table_.size()) grow();
        const std::size_t mask = table_.size() - 1;
        std::size_t h = hash(s) & mask;
        while (table_[h] != 0) {
            const std::uint32_t idx = table_[h] - 1;
            if (std::memcmp(at(idx), s, sizeof(std::uint16_t) * (k_ + 1)) == 0) return {idx, false};
            h = (h + 1) & mask;
        }
        const auto idx = static_cast<std::uint32_t>(size());
        table_[h] = idx + 1;
        data_.insert(data_.end(), s, s + k_ + 1);
        parent.push_back(from);
        moveCell.push_back(static_cast<std::uint16_t>(cell));
        moveDir.push_back(static_cast<std::uint8_t>(dir));
        depth.push_back(d);
        return {idx, true};
    }

    std::vector<std::uint32_t> parent;
    std::vector<std::uint16_t> moveCell;  // the man's cell before the move
    std::vector<std::uint8_t> moveDir;
    std::vector<std::uint16_t> depth;

private:
    std::uint64_t hash(const std::uint16_t* s) const {
        std::uint64_t h = 1469598103934665603ull;
        for (int i = 0; i <= k_; ++i) h = (h ^ s[i]) * 1099511628211ull;
        return h ^ (h >> 29);
    }
    void grow() {
        std::vector<std::uint32_t> bigger(table_.size() * 2, 0);
        const std::size_t mask = bigger.size() - 1;
        for (std::size_t i = 0; i < size(); ++i) {
            std::size_t h = hash(at(i)) & mask;
            while (bigger[h] != 0) h = (h + 1) & mask;
            bigger[h] = static_cast<std::uint32_t>(i + 1);
        }
        table_.swap(bigger);
    }

    int k_;
    std::vector<std::uint16_t> data_;
    std::vector<std::uint32_t> table_;
};

// The man's reachable cells from a start, crates in the way.
struct Reach {
    std::array<std::uint32_t, BoardCells> seen{};
    std::uint32_t stamp = 0;
    std::array<int, BoardCells> cells{};
    int count = 0;
    int topLeft = 0;

    void flood(const Cells& f, const std::array<std::uint32_t, BoardCells>& crateAt, std::uint32_t crateStamp,
               int start) {
        ++stamp;
        count = 0;
        cells[count++] = start;
        seen[start] = stamp;
        topLeft = start;
        for (int q = 0; q < count; ++q) {
            const int c = cells[q];
            for (int d = 0; d < 4; ++d) {
                const int n = f.next[c][d];
                if (n < 0 || !f.open[n] || seen[n] == stamp || crateAt[n] == crateStamp) continue;
                seen[n] = stamp;
                cells[count++] = n;
                topLeft = std::min(topLeft, n);
            }
        }
    }
};

// Cells from which a lone crate can still be pushed onto some goal.
std::array<bool, BoardCells> liveCells(const Cells& f) {
    std::array<bool, BoardCells> live{};
    std::vector<int> queue;
    for (int i = 0; i < BoardCells; ++i)
        if (f.goal[i]) {
            live[i] = true;
            queue.push_back(i);
        }
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const int c = queue[q];
        for (int d = 0; d < 4; ++d) {
            // a crate at p pushed towards c needs the man at p's far side
            const int p = f.next[c][d];
            if (p < 0 || !f.open[p] || live[p]) continue;
            const int man = f.next[p][d];
            if (man < 0 || !f.open[man]) continue;
            live[p] = true;
            queue.push_back(p);
        }
    }
    return live;
}

// Crate lists are short: insertion sort, and no false alarms from the
// compiler about std::sort on small arrays.
void sortCrates(std::uint16_t* a, int k) {
    for (int i = 1; i < k; ++i) {
        const std::uint16_t v = a[i];
        int j = i;
        for (; j > 0 && a[j - 1] > v; --j) a[j] = a[j - 1];
        a[j] = v;
    }
}

enum class Way { Push, Pull };

// Breadth-first over pushes (or pulls, backwards from the goals). Depth of a
// position is the fewest pushes between it and the starting positions.
struct Search {
    const Cells& f;
    Way way;
    int k;
    StateTable states;
    std::array<bool, BoardCells> live{};
    std::array<std::uint32_t, BoardCells> crateAt{};
    std::uint32_t crateStamp = 0;
    Reach reach, after;

    Search(const Cells& floor, Way w, int crates) : f(floor), way(w), k(crates), states(crates) {
        live = liveCells(f);
    }

    void markCrates(const std::uint16_t* s) {
        ++crateStamp;
        for (int i = 0; i < k; ++i) crateAt[s[i]] = crateStamp;
    }

    bool solved(const std::uint16_t* s) const {
        int on = 0;
        for (int i = 0; i < k; ++i) on += f.goal[s[i]];
        return f.goalCount >= 1 && on == f.goalCount;
    }

    // Expands position i; returns the index of a solved successor when pushing
    // and one was found, or -1.
    long expand(std::uint32_t i) {
        std::array<std::uint16_t, MaxCrates + 1> s{};
        std::memcpy(s.data(), states.at(i), sizeof(std::uint16_t) * (k + 1));
        const std::uint16_t nextDepth = static_cast<std::uint16_t>(states.depth[i] + 1);
        markCrates(s.data());
        reach.flood(f, crateAt, crateStamp, s[k]);
        for (int q = 0; q < reach.count; ++q) {
            const int m = reach.cells[q];
            for (int d = 0; d < 4; ++d) {
                const int c = f.next[m][d];
                if (c < 0 || crateAt[c] != crateStamp) continue;
                int from, to, manAfter;
                if (way == Way::Push) {
                    const int b = f.next[c][d];
                    if (b < 0 || !f.open[b] || crateAt[b] == crateStamp || !live[b]) continue;
                    from = c, to = b, manAfter = c;
                } else {
                    const int p = f.next[m][(d + 2) % 4];
                    if (p < 0 || !f.open[p] || crateAt[p] == crateStamp) continue;
                    from = c, to = m, manAfter = p;
                }
                std::array<std::uint16_t, MaxCrates + 1> n = s;
                for (int j = 0; j < k; ++j)
                    if (n[j] == from) n[j] = static_cast<std::uint16_t>(to);
                sortCrates(n.data(), k);
                // normalise the man over the new crate layout
                crateAt[from] = 0;
                crateAt[to] = crateStamp;
                after.flood(f, crateAt, crateStamp, manAfter);
                crateAt[to] = 0;
                crateAt[from] = crateStamp;
                n[k] = static_cast<std::uint16_t>(after.topLeft);
                const auto [idx, fresh] = states.insert(n.data(), i, m, d, nextDepth);
                if (fresh && way == Way::Push && solved(n.data())) return idx;
            }
        }
        return -1;
    }
};

// Shortest walk of the man to a cell, crates in the way, as move digits.
bool walkTo(PlayPosition& pos, int target) {
    const int start = pos.manCol + BoardCols * pos.manRow;
    if (start == target) return true;
    std::array<int, BoardCells> prev;
    prev.fill(-1);
    std::array<int, BoardCells> queue{};
    int head = 0, tail = 0;
    queue[tail++] = start;
    prev[start] = start;
    while (head < tail) {
        const int c = queue[head++];
        if (c == target) break;
        const int cc = c % BoardCols, cr = c / BoardCols;
        for (int d = 0; d < 4; ++d) {
            const int nc = cc + Directions[d].dc, nr = cr + Directions[d].dr;
            if (!Grid::inside(nc, nr)) continue;
            const int n = nc + BoardCols * nr;
            const auto v = pos.board.raw(n);
            if (prev[n] >= 0 || (v != tovrik::Floor && v != Goal)) continue;
            prev[n] = c;
            queue[tail++] = n;
        }
    }
    if (prev[target] < 0) return false;
    std::string path;
    for (int c = target; c != start; c = prev[c]) {
        const int p = prev[c];
        const int d = c - p == -1 ? 0 : c - p == -BoardCols ? 1 : c - p == 1 ? 2 : 3;
        path.push_back(Directions[d].digit);
    }
    std::reverse(path.begin(), path.end());
    for (char ch : path)
        if (!playMove(pos, ch)) return false;
    return true;
}

struct Template {
    const char* rows[3];
};

// Wall pieces a room is put together from, each turned and mirrored at random.
constexpr Template Templates[] = {
    {{"   ", "   ", "   "}}, {{"#  ", "   ", "   "}}, {{"## ", "   ", "   "}}, {{"###", "   ", "   "}},
    {{"#  ", "#  ", "   "}}, {{"#  ", "#  ", "## "}}, {{"  #", "   ", "#  "}}, {{"   ", " # ", "   "}},
    {{"#  ", "## ", "   "}}, {{" # ", "   ", "   "}}, {{"## ", "## ", "   "}}, {{"#  ", "   ", "  #"}},
    {{"   ", "## ", "   "}}, {{"# #", "   ", "   "}}, {{"###", "#  ", "   "}}, {{" # ", " # ", "   "}},
};

// Walls of the room's layout over the pieces already strewn (inside cells,
// true = wall, w x h). A mirrored room is drawn on its left half only: the
// caller copies that half onto the right.
void splitRoom(std::vector<bool>& wall, int w, int h, const RoomShape& shape, std::mt19937& rng) {
    auto inner = [&](int x, int y) -> std::vector<bool>::reference { return wall[static_cast<std::size_t>(x + w * y)]; };
    auto rnd = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
    // the half a mirrored room is drawn on, its middle column included
    const int drawnWide = shape.mirrored ? (w + 1) / 2 : w;
    if (shape.layout == RoomLayout::Pillars) {
        // an open hall, a pillar on every other cell of every other row,
        // some left out so the crates find their ways round
        const int ox = rnd(0, 1), oy = rnd(0, 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < drawnWide; ++x) {
                const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                inner(x, y) = !edge && (x + ox) % 2 == 1 && (y + oy) % 2 == 1 && rng() % 5 != 0;
            }
        // most halls are split into rooms too, so no two halls are the same
        if (rng() % 3 == 0) return;
    }
    // a wall from top to bottom at column x with a door in it, and the cells
    // beside the door kept open so the door can be used
    auto door = [&](int x, int y) {
        inner(x, y) = false;
        if (x > 0) inner(x - 1, y) = false;
        if (x + 1 < w) inner(x + 1, y) = false;
    };
    auto divide = [&](int x, int thick) {
        for (int t = 0; t < thick; ++t)
            for (int y = 0; y < h; ++y) inner(x + t, y) = true;
        const int doors = thick > 1 || h < 7 ? 1 : rnd(1, 2);
        for (int d = 0; d < doors; ++d) {
            const int y = d == 0 ? rnd(0, h / 2) : rnd(h / 2 + 1, h - 1);
            for (int t = 0; t < thick; ++t) door(x + t, y);
        }
    };
    if (shape.layout == RoomLayout::Corridor) {
        // two rooms and a corridor three cells long between them
        const int x = shape.mirrored ? w / 2 - 1 : rnd(3, std::max(3, w - 6));
        if (x + 2 < w) divide(x, 3);
        return;
    }
    // one door wall in a room up to ten wide, two in a wider one; in a
    // mirrored room one on the left, copied onto the right
    const int walls = shape.mirrored || w < 11 ? 1 : 2;
    for (int i = 0; i < walls; ++i) {
        const int lo = shape.mirrored ? 2 : 3 + i * w / walls;
        const int hi = shape.mirrored ? w / 2 - 2 : std::max(lo, (i + 1) * w / walls - 3);
        if (hi >= lo && hi < w - 3) divide(rnd(lo, hi), 1);
    }
    // a tall room may be split across too, with a door on each side
    if (h >= 8 && rng() % 2 == 0) {
        const int y = rnd(3, h - 4);
        for (int x = 0; x < drawnWide; ++x) inner(x, y) = true;
        for (int x : {rnd(0, drawnWide / 2), rnd(drawnWide / 2, drawnWide - 1)}) {
            inner(x, y) = false;
            inner(x, y - 1) = false;
            inner(x, y + 1) = false;
        }
    }
}

}  // namespace

std::optional<Grid> buildRoom(std::mt19937& rng, int blocksWide, int blocksHigh, bool wholeBoard) {
    RoomShape shape;
    shape.blocksWide = blocksWide, shape.blocksHigh = blocksHigh, shape.wholeBoard = wholeBoard;
    return buildRoom(rng, shape);
}

std::optional<Grid> buildRoom(std::mt19937& rng, const RoomShape& shape) {
    const int blocksWide = shape.insideWide > 0 ? (shape.insideWide + 2) / 3 : shape.blocksWide;
    const int blocksHigh = shape.insideHigh > 0 ? (shape.insideHigh + 2) / 3 : shape.blocksHigh;
    const int w = shape.insideWide > 0 ? shape.insideWide : 3 * blocksWide, h = shape.insideHigh > 0 ? shape.insideHigh : 3 * blocksHigh;
    const bool wholeBoard = shape.wholeBoard;
    const int cols = wholeBoard ? BoardCols : 16, rows = wholeBoard ? BoardRows : 13;
    if (w < 3 || h < 3 || w + 2 > cols || h + 2 > rows) return std::nullopt;
    // the first inside cell; its walls lie one cell further out
    const int col0 = (BoardCols - cols) / 2 + 1 + (cols - (w + 2)) / 2, row0 = 1 + (rows - (h + 2)) / 2;
    // inside cells, true = wall
    std::vector<bool> wall(static_cast<std::size_t>(w * h), false);
    auto inner = [&](int x, int y) -> std::vector<bool>::reference {
        return wall[static_cast<std::size_t>(x + w * y)];
    };
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(Templates)) - 1);
    for (int by = 0; by < blocksHigh; ++by)
        for (int bx = 0; bx < blocksWide; ++bx) {
            const Template& t = Templates[pick(rng)];
            const int turn = static_cast<int>(rng() % 4);
            const bool mirror = rng() % 2;
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x) {
                    int sx = mirror ? 2 - x : x, sy = y;
                    for (int r = 0; r < turn; ++r) {
                        const int tx = sy, ty = 2 - sx;
                        sx = tx, sy = ty;
                    }
                    // a cut room loses the blocks' last columns and rows
                    if (3 * bx + x < w && 3 * by + y < h) inner(3 * bx + x, 3 * by + y) = t.rows[sy][sx] == '#';
                }
        }
    if (shape.layout != RoomLayout::Pieces) splitRoom(wall, w, h, shape, rng);
    if (shape.mirrored)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x) inner(w - 1 - x, y) = static_cast<bool>(inner(x, y));
    // a room cut to size breaks its open halls with pillars (mirrored in a
    // mirrored room) instead of being thrown away
    if (shape.insideWide > 0)
        for (bool broke = true; broke;) {
            broke = false;
            for (int y = 0; y + 3 < h && !broke; ++y)
                for (int x = 0; x + 3 < w && !broke; ++x) {
                    bool open = true;
                    for (int yy = 0; yy < 4 && open; ++yy)
                        for (int xx = 0; xx < 4 && open; ++xx) open = !inner(x + xx, y + yy);
                    if (!open) continue;
                    const int px = x + 1 + static_cast<int>(rng() % 2), py = y + 1 + static_cast<int>(rng() % 2);
                    inner(px, py) = true;
                    if (shape.mirrored) inner(w - 1 - px, py) = true;
                    broke = true;
                }
        }
    // dead ends only hold the man: fill them in
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (inner(x, y)) continue;
                int walls = 0;
                for (int d = 0; d < 4; ++d) {
                    const int nx = x + Directions[d].dc, ny = y + Directions[d].dr;
                    walls += (nx < 0 || ny < 0 || nx >= w || ny >= h || inner(nx, ny));
                }
                if (walls >= 3) {
                    inner(x, y) = true;
                    changed = true;
                }
            }
    }
    // keep the largest connected floor
    std::vector<int> comp(static_cast<std::size_t>(w * h), -1);
    int best = -1, bestSize = 0, n = 0;
    for (int s = 0; s < w * h; ++s) {
        if (wall[static_cast<std::size_t>(s)] || comp[static_cast<std::size_t>(s)] >= 0) continue;
        std::vector<int> q{s};
        comp[static_cast<std::size_t>(s)] = n;
        for (std::size_t i = 0; i < q.size(); ++i) {
            const int x = q[i] % w, y = q[i] / w;
            for (int d = 0; d < 4; ++d) {
                const int nx = x + Directions[d].dc, ny = y + Directions[d].dr;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                const int j = nx + w * ny;
                if (wall[static_cast<std::size_t>(j)] || comp[static_cast<std::size_t>(j)] >= 0) continue;
                comp[static_cast<std::size_t>(j)] = n;
                q.push_back(j);
            }
        }
        if (static_cast<int>(q.size()) > bestSize) best = n, bestSize = static_cast<int>(q.size());
        ++n;
    }
    if (bestSize < 6) return std::nullopt;
    // wide open halls make the puzzle loose and the search slow
    for (int y = 0; y + 3 < h; ++y)
        for (int x = 0; x + 3 < w; ++x) {
            bool open = true;
            for (int yy = 0; yy < 4 && open; ++yy)
                for (int xx = 0; xx < 4 && open; ++xx) open = !inner(x + xx, y + yy);
            if (open) return std::nullopt;
        }
    Grid g;
    for (int y = -1; y <= h; ++y)
        for (int x = -1; x <= w; ++x) {
            const bool in = x >= 0 && y >= 0 && x < w && y < h;
            const bool isFloor = in && comp[static_cast<std::size_t>(x + w * y)] == best;
            g.at(col0 + x, row0 + y) = isFloor ? tovrik::Floor : Wall;
        }
    return g;
}

namespace {

// Walls that touch no floor are not part of the level: they become outside.
void trimWalls(Grid& g) {
    Grid out = g;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c) {
            if (g.at(c, r) != Wall) continue;
            bool touches = false;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    if (Grid::inside(c + dc, r + dr)) {
                        const auto v = g.at(c + dc, r + dr);
                        touches |= v >= tovrik::Floor;
                    }
            if (!touches) out.at(c, r) = Outside;
        }
    g = out;
}

// The level in the middle of the board's upper 13 rows: the bottom row is
// only partly visible, and the counters cover the top corners. A level made
// for the whole board goes in the middle of all 14.
Grid centred(const Grid& g, bool wholeBoard) {
    int c0 = BoardCols, c1 = -1, r0 = BoardRows, r1 = -1;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c)
            if (g.at(c, r) != Outside) c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r), r1 = std::max(r1, r);
    const int dc = (BoardCols - (c1 - c0 + 1)) / 2 - c0, dr = (BoardRows - (wholeBoard ? 0 : 1) - (r1 - r0 + 1)) / 2 - r0;
    Grid out;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) out.at(c + dc, r + dr) = g.at(c, r);
    return out;
}

// Puts k goal cells first in `floors` (shuffled): one patch grown from the
// first cell, each new goal beside the patch and, where the floor allows,
// beside two of its goals, so the patch stays compact.
bool goalRoom(const Grid& room, std::vector<int>& floors, int k, std::mt19937& rng) {
    std::array<bool, BoardCells> isGoal{};
    std::vector<int> goals{floors.front()};
    isGoal[floors.front()] = true;
    auto goalNeighbours = [&](int c) {
        int n = 0;
        const int col = c % BoardCols, row = c / BoardCols;
        for (const Direction& dir : Directions)
            if (Grid::inside(col + dir.dc, row + dir.dr)) n += isGoal[(col + dir.dc) + BoardCols * (row + dir.dr)];
        return n;
    };
    while (static_cast<int>(goals.size()) < k) {
        std::vector<int> best;
        int bestN = 0;
        for (int c : floors) {  // shuffled: ties go to a random cell
            if (isGoal[c] || room.raw(c) != tovrik::Floor) continue;
            const int n = goalNeighbours(c);
            if (n == 0) continue;
            if (n > bestN) best.clear(), bestN = n;
            if (n == bestN) best.push_back(c);
        }
        if (best.empty()) return false;
        const int c = best[rng() % best.size()];
        isGoal[c] = true;
        goals.push_back(c);
    }
    std::stable_partition(floors.begin(), floors.end(), [&](int c) { return isGoal[c]; });
    return true;
}

// Puts k goal cells first in `floors` (shuffled), in patches each grown
// compactly from a seed that keeps clear of the goals already placed: two
// goal rooms as far apart as the floor allows, pockets of two in corners and
// nooks, or one row along a wall. With mirrored goals every goal has its
// image about the room's middle column as a goal too; goal rooms and pockets
// then keep off the middle so each stays a group of its own.
bool goalPatches(const Grid& room, std::vector<int>& floors, int k, const RoomShape& shape, std::mt19937& rng) {
    const bool mirror = shape.mirroredGoals;
    int c0 = BoardCols, c1 = -1;
    for (int c : floors) c0 = std::min(c0, c % BoardCols), c1 = std::max(c1, c % BoardCols);
    auto image = [&](int c) { return mirror ? (c0 + c1 - c % BoardCols) + BoardCols * (c / BoardCols) : c; };
    if (mirror)
        for (int c : floors)
            if (room.raw(image(c)) != tovrik::Floor) return false;  // the floor itself does not mirror
    std::array<int, BoardCells> patchOf;
    patchOf.fill(-1);
    int placed = 0;
    auto beside = [&](int c, auto is) {
        int n = 0;
        const int col = c % BoardCols, row = c / BoardCols;
        for (const Direction& d : Directions)
            if (Grid::inside(col + d.dc, row + d.dr)) n += is((col + d.dc) + BoardCols * (row + d.dr));
        return n;
    };
    auto isWall = [&](int c) { return room.raw(c) != tovrik::Floor; };
    // goal cells a new goal at c brings, with its image
    auto adds = [&](int c) { return image(c) == c ? 1 : 2; };
    const bool split = shape.goals != GoalStyle::Room && shape.goals != GoalStyle::AlongWall;
    auto nearMiddle = [&](int c) { return mirror && split && std::abs(2 * (c % BoardCols) - (c0 + c1)) <= 2; };
    // how many goals each patch gets, images included
    std::vector<int> sizes;
    if (!split) sizes = {k};
    else if (shape.goals == GoalStyle::TwoRooms) sizes = mirror ? std::vector<int>{k} : std::vector<int>{(k + 1) / 2, k / 2};
    else {
        const int pocket = mirror ? 4 : 2;
        for (int left = k; left > 0; left -= pocket) sizes.push_back(left < 2 * pocket ? left : pocket);
    }
    for (std::size_t p = 0; p < sizes.size(); ++p) {
        const int id = static_cast<int>(p);
        auto clear = [&](int c) {
            return room.raw(c) == tovrik::Floor && patchOf[c] < 0 && !nearMiddle(c) &&
                   beside(c, [&](int n) { return patchOf[n] >= 0; }) == 0 && adds(c) <= sizes[p];
        };
        // the seed
        int seed = -1, best = -1;
        for (int c : floors) {
            if (!clear(c)) continue;
            if (mirror && !split && image(c) != c && std::abs(c % BoardCols - image(c) % BoardCols) != 1) continue;
            if (shape.goals == GoalStyle::AlongWall && beside(c, isWall) == 0) continue;
            int far = 1000;
            for (int g = 0; g < BoardCells; ++g)
                if (patchOf[g] >= 0) far = std::min(far, std::abs(g % BoardCols - c % BoardCols) + std::abs(g / BoardCols - c / BoardCols));
            int rank = 0;
            if (shape.goals == GoalStyle::TwoRooms) rank = far;
            else if (shape.goals == GoalStyle::Pockets) rank = far >= 3 ? 1 + beside(c, isWall) : -1;
            if (rank > best) best = rank, seed = c;
            if (p == 0 && shape.goals != GoalStyle::Pockets) break;  // shuffled: the first will do
        }
        if (seed < 0 || best < 0) return false;
        int got = 0;
        auto take = [&](int c) {
            for (int g : {c, image(c)})
                if (patchOf[g] < 0) patchOf[g] = id, ++got, ++placed;
        };
        take(seed);
        while (got < sizes[p]) {
            std::vector<int> pick;
            int bestScore = 0;
            for (int c : floors) {
                if (room.raw(c) != tovrik::Floor || patchOf[c] >= 0 || nearMiddle(c) || got + adds(c) > sizes[p]) continue;
                const int mine = beside(c, [&](int n) { return patchOf[n] == id; });
                const int others = beside(c, [&](int n) { return patchOf[n] >= 0 && patchOf[n] != id; });
                if (mine == 0 || others > 0) continue;
                const int walls = beside(c, isWall);
                if (shape.goals == GoalStyle::AlongWall && walls == 0) continue;
                const int score = shape.goals == GoalStyle::AlongWall ? 4 * walls + mine : mine;
                if (score > bestScore) pick.clear(), bestScore = score;
                if (score == bestScore) pick.push_back(c);
            }
            if (pick.empty()) return false;
            take(pick[rng() % pick.size()]);
        }
    }
    if (placed != k) return false;
    std::stable_partition(floors.begin(), floors.end(), [&](int c) { return patchOf[c] >= 0; });
    return true;
}

// The level whose start is position `chosen` of the backward search: the man
// placed, the pulls read back as pushes, and the floor they never touch walled up.
std::optional<GeneratedLevel> realise(std::mt19937& rng, const RoomShape& shape, const Grid& room, const Cells& f,
                                      Search& back, const PushDistances& distances,
                                      std::uint32_t chosen) {
    const int k = shape.crates;
    if (back.states.depth[chosen] < std::max(2, k)) return std::nullopt;
    const auto* start = back.states.at(chosen);
    if (shape.allCratesOff)
        for (int j = 0; j < k; ++j)
            if (f.goal[start[j]]) return std::nullopt;

    // the man starts somewhere on floor in the area the first push needs
    back.markCrates(start);
    back.reach.flood(f, back.crateAt, back.crateStamp, start[k]);
    std::vector<int> manCells;
    for (int q = 0; q < back.reach.count; ++q)
        if (!f.goal[back.reach.cells[q]]) manCells.push_back(back.reach.cells[q]);
    if (manCells.empty()) return std::nullopt;
    const int man = manCells[rng() % manCells.size()];

    Grid layout = room;
    for (int i = 0; i < BoardCells; ++i)
        if (f.goal[i]) layout.raw(i) = Goal;
    for (int j = 0; j < k; ++j) layout.raw(start[j]) = f.goal[start[j]] ? CrateOnGoal : Crate;
    layout.raw(man) = ManStart;

    // read the pulls back as pushes, walking the man between them
    GeneratedLevel level;
    level.crates = k;
    level.searchStates = back.states.size();
    level.boundGap = back.states.depth[chosen] - matchedPushes(distances, start, k);
    level.fewest = shape.rounds <= 1;
    PlayPosition pos = setUpPosition(layout);
    std::array<bool, BoardCells> used{};
    used[man] = true;
    for (int j = 0; j < k; ++j) used[start[j]] = true;
    int lastCrate = -1;
    for (std::uint32_t i = chosen; back.states.depth[i] > 0; i = back.states.parent[i]) {
        const int m = back.states.moveCell[i], d = back.states.moveDir[i];
        const int behind = f.next[m][(d + 2) % 4];
        if (!walkTo(pos, behind)) return std::nullopt;
        if (!playMove(pos, Directions[d].digit)) return std::nullopt;
        ++level.pushes;
        if (m != lastCrate) ++level.crateChanges;
        lastCrate = f.next[m][d];
        used[f.next[m][d]] = true;
    }
    if (!isSolved(pos.board, pos.goalCount)) return std::nullopt;
    level.moves = pos.moveHistory;

    // cells the solution never touches become walls, so the level says only
    // what the puzzle needs
    {
        PlayPosition replay = setUpPosition(layout);
        used[replay.manCol + BoardCols * replay.manRow] = true;
        for (char ch : level.moves) {
            playMove(replay, ch);
            used[replay.manCol + BoardCols * replay.manRow] = true;
        }
    }
    if (!shape.keepAllFloor) {
        // a mirrored room loses a cell only with its image, so it stays mirrored
        int c0 = BoardCols, c1 = -1;
        for (int i = 0; i < BoardCells; ++i)
            if (room.raw(i) == tovrik::Floor) c0 = std::min(c0, i % BoardCols), c1 = std::max(c1, i % BoardCols);
        auto image = [&](int i) { return shape.mirrored ? (c0 + c1 - i % BoardCols) + BoardCols * (i / BoardCols) : i; };
        for (int i = 0; i < BoardCells; ++i)
            if (layout.raw(i) == tovrik::Floor && !used[i] && !used[image(i)])
                layout.raw(i) = Wall;
    }
    trimWalls(layout);
    layout = centred(layout, shape.wholeBoard);

    if (!solves(layout, level.moves)) return std::nullopt;
    level.layout = layout;
    level.floorCells = 0;
    for (int i = 0; i < BoardCells; ++i) level.floorCells += layout.raw(i) >= tovrik::Floor;
    return level;
}

}  // namespace

std::vector<GeneratedLevel> generateLevels(std::mt19937& rng, const RoomShape& shape, std::size_t stateLimit,
                                           int choices) {
    const int k = shape.crates;
    if (k < 1 || k > MaxCrates) return {};
    auto room = buildRoom(rng, shape);
    if (!room) return {};
    std::vector<int> floors;
    for (int i = 0; i < BoardCells; ++i)
        if (room->raw(i) == tovrik::Floor) floors.push_back(i);
    if (static_cast<int>(floors.size()) < 3 * k + 5) return {};

    std::shuffle(floors.begin(), floors.end(), rng);
    if (shape.goals == GoalStyle::Room && !shape.mirroredGoals) {
        if (!goalRoom(*room, floors, k, rng)) return {};
    } else if (shape.goals != GoalStyle::Scattered && !goalPatches(*room, floors, k, shape, rng)) {
        return {};
    }
    Grid withGoals = *room;
    std::array<std::uint16_t, MaxCrates + 1> s{};
    for (int i = 0; i < k; ++i) {
        withGoals.raw(floors[static_cast<std::size_t>(i)]) = Goal;
        s[i] = static_cast<std::uint16_t>(floors[static_cast<std::size_t>(i)]);
    }
    sortCrates(s.data(), k);
    const Cells f(withGoals);
    Search back(f, Way::Pull, k);

    // every area the man could finish in is a starting point of the pulls
    back.markCrates(s.data());
    std::array<bool, BoardCells> covered{};
    for (int c : floors) {
        if (back.crateAt[c] == back.crateStamp || covered[c]) continue;
        back.reach.flood(f, back.crateAt, back.crateStamp, c);
        for (int q = 0; q < back.reach.count; ++q) covered[back.reach.cells[q]] = true;
        s[k] = static_cast<std::uint16_t>(back.reach.topLeft);
        back.states.insert(s.data(), 0xffffffffu, 0, 0, 0);
    }
    // each round searches on from the position the last one chose, so the
    // pulls go deeper than one search of that size reaches
    std::uint32_t chosen = 0;
    std::vector<std::uint32_t> picks;
    const auto distances = pushDistances(withGoals);
    for (int round = 0; round < std::max(1, shape.rounds); ++round) {
        std::size_t first = 0;
        if (round > 0) {
            first = back.states.size();
            back.expand(chosen);
        }
        const std::size_t limit = first + stateLimit;
        for (std::size_t i = first; i < back.states.size() && back.states.size() < limit; ++i)
            back.expand(static_cast<std::uint32_t>(i));
        if (back.states.size() == first) break;

        // the positions with the most crates away from their goals, and of
        // those the deepest; or, with a weight on it, among the last few
        // depths those whose pushes most exceed what the solver's lower
        // bound sees
        auto offGoals = [&](std::size_t i) {
            int off = 0;
            for (int j = 0; j < k; ++j) off += !f.goal[back.states.at(i)[j]];
            return off;
        };
        int maxDepth = back.states.depth.back();
        // only the positions with every crate off its goal count, however
        // deep the others go; the rounds before the last only lead there
        std::size_t last = back.states.size();
        const bool allOff = shape.deepestAllOff && round + 1 >= std::max(1, shape.rounds);
        if (allOff) {
            while (last > first && offGoals(last - 1) < k) --last;
            if (last == first) return {};
            maxDepth = back.states.depth[last - 1];
        }
        if (shape.rounds <= 1 && maxDepth < std::max(2, k)) return {};
        const int lowest = shape.gapWeight > 0 || shape.minBeyond > 0 ? std::max(0, maxDepth - 4) : maxDepth;
        const int lastDepth = back.states.depth[chosen];  // of the last round's start
        auto keyOf = [&](std::size_t i) {
            const int depth = back.states.depth[i];
            if (shape.gapWeight <= 0) return static_cast<double>(depth);
            const int h = matchedPushes(distances, back.states.at(i), k);
            // the first search's depths are the fewest pushes; later ones
            // only bound them from above, so there the crates' distance
            // from the goals counts instead
            return round == 0 ? depth + shape.gapWeight * (depth - h) : 3.0 * h + (depth - lastDepth);
        };
        struct Ranked {
            int off;
            double key;
            std::uint32_t index;
        };
        std::vector<Ranked> ranked;  // the deepest first
        for (std::size_t i = last; i-- > first && back.states.depth[i] >= lowest;) {
            const int off = offGoals(i);
            if (allOff && off < k) continue;
            // only a search in one round has the fewest pushes as its depths,
            // so only there does a start show how far it goes beyond
            // pushing straight home
            if (shape.minBeyond > 0 && shape.rounds <= 1) {
                const int h = matchedPushes(distances, back.states.at(i), k);
                if (back.states.depth[i] - h < std::ceil(shape.minBeyond * h)) continue;
            }
            ranked.push_back({off, keyOf(i), static_cast<std::uint32_t>(i)});
        }
        if (ranked.empty()) return {};
        std::vector<std::uint32_t> candidates;
        double bestKey = -1e9;
        int bestOff = -1;
        for (const auto& r : ranked) {
            if (r.off > bestOff || (r.off == bestOff && r.key > bestKey)) candidates.clear(), bestKey = r.key, bestOff = r.off;
            if (r.key == bestKey && r.off == bestOff) candidates.push_back(r.index);
        }
        chosen = candidates[rng() % candidates.size()];
        // several starts from the last search, the best first: the caller
        // keeps the one that plays hardest
        if (choices > 1 && round + 1 >= std::max(1, shape.rounds)) {
            std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
                return a.off != b.off ? a.off > b.off : a.key > b.key;
            });
            // one start for each layout of the crates: the man's area alone
            // makes no new puzzle
            std::set<std::vector<std::uint16_t>> crateSets;
            picks.assign(1, chosen);
            crateSets.insert(std::vector<std::uint16_t>(back.states.at(chosen), back.states.at(chosen) + k));
            for (const auto& r : ranked) {
                if (static_cast<int>(picks.size()) >= choices) break;
                const auto* st = back.states.at(r.index);
                if (crateSets.insert(std::vector<std::uint16_t>(st, st + k)).second) picks.push_back(r.index);
            }
        }
    }
    if (picks.empty()) picks.push_back(chosen);
    std::vector<GeneratedLevel> made;
    for (const std::uint32_t pick : picks)
        if (auto level = realise(rng, shape, *room, f, back, distances, pick)) made.push_back(std::move(*level));
    return made;
}

std::optional<GeneratedLevel> generateLevel(std::mt19937& rng, const RoomShape& shape, std::size_t stateLimit) {
    auto made = generateLevels(rng, shape, stateLimit, 1);
    if (made.empty()) return std::nullopt;
    return std::move(made.front());
}

std::optional<int> fewestPushes(const Grid& layout, std::size_t stateLimit) {
    const Cells f(layout);
    std::array<std::uint16_t, MaxCrates + 1> s{};
    int k = 0, man = -1;
    for (int i = 0; i < BoardCells; ++i) {
        const auto v = layout.raw(i);
        if (v == Crate || v == CrateOnGoal) {
            if (k == MaxCrates) return std::nullopt;
            s[k++] = static_cast<std::uint16_t>(i);
        }
        if (v == ManStart) man = i;
    }
    if (man < 0 || k == 0) return -1;
    Search fwd(f, Way::Push, k);
    fwd.markCrates(s.data());
    fwd.reach.flood(f, fwd.crateAt, fwd.crateStamp, man);
    s[k] = static_cast<std::uint16_t>(fwd.reach.topLeft);
    fwd.states.insert(s.data(), 0xffffffffu, 0, 0, 0);
    if (fwd.solved(s.data())) return 0;
    for (std::uint32_t i = 0; i < fwd.states.size(); ++i) {
        if (fwd.states.size() > stateLimit) return std::nullopt;
        const long hit = fwd.expand(i);
        if (hit >= 0) return fwd.states.depth[static_cast<std::size_t>(hit)];
    }
    return -1;
}

}  // namespace tovrik::levelgen
