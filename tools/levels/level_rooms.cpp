// Rooms put together from small wall templates, and the goals placed in them.

#include "tools/levels/level_rooms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

#include "model/step_rules.h"

namespace tovrik::levelgen {

namespace {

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
    // a large level reaching the top rows keeps clear of the corners, where
    // the counters stand
    if (shape.longPulls && wholeBoard)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (row0 + y <= 2 && (col0 + x <= 2 || col0 + x >= BoardCols - 3)) inner(x, y) = true;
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

// Walls that touch no floor are not part of the level: they become outside.
void wallUpHoles(Grid& g) {
    std::vector<char> open(BoardCells, 0);
    std::vector<int> stack;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c)
            if ((r == 0 || c == 0 || r == BoardRows - 1 || c == BoardCols - 1) && g.at(c, r) == Outside) {
                open[static_cast<std::size_t>(c + BoardCols * r)] = 1;
                stack.push_back(c + BoardCols * r);
            }
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int c = i % BoardCols, r = i / BoardCols;
        for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nc = c + dc, nr = r + dr;
            if (!Grid::inside(nc, nr) || g.at(nc, nr) != Outside) continue;
            auto& seen = open[static_cast<std::size_t>(nc + BoardCols * nr)];
            if (!seen) seen = 1, stack.push_back(nc + BoardCols * nr);
        }
    }
    for (int i = 0; i < BoardCells; ++i)
        if (g.raw(i) == Outside && !open[static_cast<std::size_t>(i)]) g.raw(i) = Wall;
    auto wall = [&](int c, int r) { return Grid::inside(c, r) && g.at(c, r) == Wall; };
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c)
                if (g.at(c, r) == Outside && ((wall(c - 1, r) && wall(c + 1, r)) || (wall(c, r - 1) && wall(c, r + 1)))) {
                    g.at(c, r) = Wall;
                    changed = true;
                }
    }
}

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

}  // namespace tovrik::levelgen
