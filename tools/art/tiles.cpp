#include "tiles.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tovrik::art {

namespace {

// Drawing on a tile that repeats: whatever leaves one edge comes back at the
// other, so walls and floors join without seams.
void setWrap(Canvas& t, int x, int y, Colour c) {
    t.set(((x % Tile) + Tile) % Tile, ((y % Tile) + Tile) % Tile, c);
}

using Mask = std::array<std::array<bool, Tile>, Tile>;

// A shape cut into the floor: lit from the top left, the upper and left walls
// of the cut lie in shadow and the floor just past its lower right edge
// catches the light.
void carve(Canvas& t, const Mask& m, Colour fill, Colour shadow, Colour lit) {
    auto in = [&m](int x, int y) { return x >= 0 && y >= 0 && x < Tile && y < Tile && m[y][x]; };
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x) {
            if (in(x, y)) t.set(x, y, (!in(x - 1, y) || !in(x, y - 1)) ? shadow : fill);
            else if (in(x - 1, y) || in(x, y - 1)) t.set(x, y, lit);
        }
}

// Distance test in half pixels around the tile centre (15.5, 15.5).
bool within(int x, int y, int r2) {
    const int dx = 2 * x + 1 - Tile, dy = 2 * y + 1 - Tile;
    return dx * dx + dy * dy < r2 * r2;
}

// Step k of the scenery's shimmer ramp.
Colour glow_(const Palette& p, int k) { return p.at("glow_" + std::to_string(k)); }

// The crate's shadow falls to the lower right, on the floor.
void crateShadow(Canvas& t, const Palette& p) {
    t.hline(4, 30, 30, p.at("floor_dark"));
    t.vline(30, 4, 30, p.at("floor_dark"));
}

// A wooden crate: a frame of boards round a planked panel, optionally with a
// diagonal brace; the scenery's own crates build on it.
void plankCrate(Canvas& t, const Palette& p, bool brace) {
    const Colour L = p.at("crate_light"), M = p.at("crate"), D = p.at("crate_dark"), O = p.at("outline");
    crateShadow(t, p);
    t.rect(2, 2, 28, 28, O);
    t.bevel(3, 3, 26, 26, L, L, D);
    // The inner panel sits back: the frame casts a shadow on its top and left.
    t.rect(7, 7, 18, 18, M);
    t.hline(7, 24, 7, D);
    t.vline(7, 7, 24, D);
    t.hline(7, 24, 25, L);
    t.vline(25, 7, 25, L);
    for (int y : {13, 19}) t.hline(8, 24, y, D);
    if (brace) {
        for (int i = 0; i < 17; ++i) {
            const int x = 8 + i, y = 24 - i;
            t.set(x, y, L);
            t.set(x + 1, y, L);
            t.set(x, y - 1, L);
            t.set(x + 1, y + 1 > 24 ? 24 : y + 1, D);
        }
    }
    // Nails in the corners of the frame.
    for (auto [x, y] : {std::pair{4, 4}, {26, 4}, {4, 26}, {26, 26}}) t.set(x + 1, y + 1, D);
}

// The setting of the goal's mark on the face of a crate at home: a round
// plate pressed into the face, in shadow on its upper left edge and catching
// the light on its lower right, as the face's own panel does.
void homePlate(Canvas& t, int radius2, Colour fill, Colour shadow, Colour lit) {
    t.disc2(33, 33, radius2, lit);
    t.disc2(32, 32, radius2, shadow);
    t.disc2(33, 33, radius2 - 2, fill);
}

// ---- 0: Warehouse -------------------------------------------------------

void warehouseFloor(Canvas& t, const Palette& p) {
    t.fill(p.at("floor"));
    // Concrete: a sparse, fixed scatter of darker grit and a few light flecks.
    for (int i = 0; i < 14; ++i) {
        const std::uint32_t h = hash3(i, 1, 7);
        t.set(int(h % 32), int((h >> 8) % 32), i < 9 ? p.at("floor_dark") : p.at("floor_light"));
    }
    // A hairline crack that stays inside the tile.
    for (auto [x, y] : {std::pair{20, 6}, {21, 7}, {21, 8}, {22, 9}, {23, 9}, {24, 10}})
        t.set(x, y, p.at("floor_dark"));
}

void warehouseWall(Canvas& t, const Palette& p) {
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x) {
            const int row = y / 8, offset = (row % 2) * 8;
            const int bx = (x + offset) % 16, by = y % 8;
            const int brick = (x + offset) / 16 + 2 * row;
            Colour c = p.at("brick");
            if (by == 7 || bx == 15) c = p.at("mortar");
            else if (by == 0 || bx == 0) c = p.at("brick_light");
            else if (by == 6 || bx == 14) c = p.at("brick_dark");
            else if (brick % 3 == 1 && by >= 2 && by <= 4 && bx >= 3 && bx <= 9 && (bx + by) % 4 == 0)
                c = p.at("brick_dark");
            t.set(x, y, c);
        }
}

void warehouseGoal(Canvas& t, const Palette& p) {
    // A painted ring on the concrete.
    t.ring2(32, 32, 12, 20, p.at("goal_dark"));
    t.ring2(31, 31, 12, 19, p.at("goal"));
}

void warehouseCrate(Canvas& t, const Palette& p) { plankCrate(t, p, true); }

// ---- 1: Dungeon ---------------------------------------------------------

void dungeonFloor(Canvas& t, const Palette& p) {
    t.fill(p.at("floor"));
    // Flagstones of 16, the lower row shifted by half a stone.
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x) {
            const int sx = (x + (y >= 16 ? 8 : 0)) % 16, sy = y % 16;
            if (sx == 15 || sy == 15) t.set(x, y, p.at("floor_dark"));
            else if (sx == 0 || sy == 0) t.set(x, y, p.at("floor_light"));
        }
    for (auto [x, y] : {std::pair{5, 5}, {10, 9}, {20, 4}, {27, 11}, {3, 22}, {13, 27}, {24, 21}})
        t.set(x, y, p.at("floor_dark"));
}

void warehouseHome(Canvas& t, const Palette& p, int glow) {
    // The painted ring, glowing on a dark plate in the middle of the crate.
    homePlate(t, 16, p.at("outline"), p.at("outline"), p.at("crate_dark"));
    t.ring2(32, 32, 6, 12, glow_(p, glow + 1));
    t.ring2(32, 32, 6, 8, glow_(p, glow));
}

void dungeonWall(Canvas& t, const Palette& p) {
    // Two courses of big blocks; the joints of the lower course sit between
    // those of the upper, and blocks run over the tile edge.
    const std::array<std::array<int, 2>, 2> starts{{{0, 19}, {9, 26}}};
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x) {
            const auto& s = starts[y / 16];
            int start = s[0], end = s[1];
            if (!(x >= s[0] && x < s[1])) { start = s[1]; end = s[0] + Tile; }
            const int bx = ((x - start) % Tile + Tile) % Tile, width = end - start, by = y % 16;
            Colour c = p.at("stone");
            if (by == 15 || bx == width - 1) c = p.at("joint");
            else if (by == 0 || bx == 0) c = p.at("stone_light");
            else if (by >= 13 || bx >= width - 3) c = p.at("stone_dark");
            t.set(x, y, c);
        }
    // Chips and pits give each block a face of its own.
    for (auto [x, y] : {std::pair{5, 5}, {6, 5}, {13, 9}, {23, 4}, {28, 8}, {14, 21}, {15, 21}, {3, 25}, {29, 27}})
        setWrap(t, x, y, p.at("stone_dark"));
    for (auto [x, y] : {std::pair{5, 4}, {13, 8}, {14, 20}, {3, 24}}) setWrap(t, x, y, p.at("stone_light"));
}

void dungeonGoal(Canvas& t, const Palette& p) {
    // A glowing rune circle set into the flagstones.
    t.ring2(31, 31, 16, 22, p.at("rune_glow"));
    t.ring2(31, 31, 17, 20, p.at("rune"));
    for (int i = -5; i <= 5; ++i) {
        t.set(15 + i, 15, p.at("rune"));
        t.set(16 + i, 16, p.at("rune_glow"));
    }
    for (int i = -5; i <= 5; ++i) {
        t.set(15, 15 + i, p.at("rune"));
        t.set(16, 16 + i, p.at("rune_glow"));
    }
    t.rect(14, 14, 3, 3, p.at("rune"));
    t.set(15, 15, p.at("stone_light"));
}

void dungeonCrate(Canvas& t, const Palette& p) {
    // An iron-bound chest.
    const Colour L = p.at("crate_light"), M = p.at("crate"), D = p.at("crate_dark"), O = p.at("outline");
    const Colour I = p.at("stone_light"), Id = p.at("stone_dark");
    crateShadow(t, p);
    t.rect(2, 2, 28, 28, O);
    t.bevel(3, 3, 26, 9, L, L, D);     // the lid
    t.bevel(3, 12, 26, 17, L, M, D);   // the body
    for (int y : {17, 23}) t.hline(4, 27, y, D);
    t.hline(3, 28, 11, O);
    // Iron bands over lid and body.
    for (int x : {7, 22}) {
        t.rect(x, 3, 3, 26, I);
        t.vline(x + 2, 3, 28, Id);
        for (int y : {5, 14, 26}) t.set(x + 1, y, Id);
    }
    // The lock.
    t.rect(13, 10, 6, 6, p.at("lock"));
    t.frame(13, 10, 6, 6, O);
    t.set(15, 12, O);
    t.set(16, 12, O);
    t.set(15, 13, O);
    t.set(16, 13, O);
}

void dungeonHome(Canvas& t, const Palette& p, int glow) {
    // The rune circle burns on the chest's front, over the lock.
    homePlate(t, 16, glow_(p, 3), p.at("rune"), p.at("outline"));
    t.ring2(32, 32, 9, 12, glow_(p, glow));
    for (int i = -3; i <= 3; ++i) {
        t.set(15 + (i > 0), 15 + i + (i > 0), glow_(p, glow));
        t.set(15 + i + (i > 0), 15 + (i > 0), glow_(p, glow));
    }
    t.rect(15, 15, 2, 2, p.at("rune_glow"));
}

// ---- 2: Dock ------------------------------------------------------------

void dockFloor(Canvas& t, const Palette& p) {
    t.fill(p.at("floor"));
    // Light boards of 8, their ends staggered from board to board.
    for (int y = 0; y < Tile; ++y) {
        const int board = y / 8;
        const int joint = (board * 13 + 5) % Tile;
        for (int x = 0; x < Tile; ++x) {
            if (y % 8 == 7) t.set(x, y, p.at("floor_dark"));
            else if (x == joint) t.set(x, y, p.at("floor_dark"));
            else if (y % 8 == 0) t.set(x, y, p.at("floor_light"));
        }
    }
    // A few runs of grain.
    for (auto [x, y, n] : {std::array{3, 3, 5}, {18, 2, 6}, {9, 11, 7}, {26, 13, 4}, {2, 20, 6}, {20, 19, 5}, {12, 27, 6}})
        for (int i = 0; i < n; ++i) setWrap(t, x + i, y, p.at("floor_dark"));
}

void dockWall(Canvas& t, const Palette& p) {
    // Weathered upright planks with dark gaps, each with a butt joint of its own.
    for (int x = 0; x < Tile; ++x) {
        const int plank = x / 8, px = x % 8;
        const int joint = (plank * 11 + 9) % Tile;
        for (int y = 0; y < Tile; ++y) {
            Colour c = p.at("plank");
            if (px == 7) c = p.at("gap");
            else if (y == joint) c = p.at("gap");
            else if (y == (joint + 1) % Tile || px == 0) c = p.at("plank_light");
            else if (px == 6 || y == (joint + Tile - 1) % Tile) c = p.at("plank_dark");
            t.set(x, y, c);
        }
        // Grain and the nails beside each joint.
        for (int i = 0; i < 6; ++i) setWrap(t, plank * 8 + 3, joint + 6 + i + plank * 3, p.at("plank_dark"));
        setWrap(t, plank * 8 + 2, joint + 3, p.at("gap"));
        setWrap(t, plank * 8 + 4, joint - 3, p.at("gap"));
    }
}

void dockGoal(Canvas& t, const Palette& p) {
    // A coil of rope lying on the boards.
    t.disc2(32, 32, 22, p.at("rope_dark"));
    t.ring2(31, 31, 15, 21, p.at("rope"));
    t.ring2(31, 31, 7, 12, p.at("rope"));
    for (auto [x, y] : {std::pair{9, 10}, {12, 7}, {19, 7}, {22, 10}, {8, 16}, {23, 17}, {11, 22}, {19, 23}})
        t.set(x, y, p.at("rope_dark"));
    t.disc2(31, 31, 4, p.at("rope"));
}

void dockCrate(Canvas& t, const Palette& p) {
    plankCrate(t, p, false);
    // The stencilled arrows of a cargo crate.
    const Colour S = p.at("crate_dark");
    for (int ax : {11, 18}) {
        for (int i = 0; i < 4; ++i) t.hline(ax + 1 - i, ax + 1 + i, 9 + i, S);
        t.rect(ax, 13, 3, 8, S);
    }
    t.hline(9, 22, 22, S);
}

void dockHome(Canvas& t, const Palette& p, int glow) {
    // The coil of rope has come up on the crate's face.
    homePlate(t, 16, glow_(p, glow), p.at("rope_dark"), p.at("crate_dark"));
    t.ring2(32, 32, 8, 10, p.at("rope_dark"));
    t.ring2(32, 32, 2, 4, p.at("rope_dark"));
    for (auto [x, y] : {std::pair{11, 13}, {20, 18}, {13, 20}, {18, 11}}) t.set(x, y, p.at("rope_dark"));
}

// ---- 3: Ice cave --------------------------------------------------------

void iceFloor(Canvas& t, const Palette& p) {
    t.fill(p.at("floor"));
    // Faint cracks in the ice, kept inside the tile.
    const std::vector<std::pair<int, int>> crack{{4, 6}, {5, 7}, {6, 7}, {7, 8}, {8, 9}, {8, 10}, {9, 11}, {11, 11},
                                                 {7, 7}, {21, 18}, {22, 19}, {22, 20}, {23, 21}, {24, 21},
                                                 {25, 22}, {22, 22}, {21, 23}, {20, 24}};
    for (auto [x, y] : crack) t.set(x, y, p.at("floor_dark"));
    for (auto [x, y] : {std::pair{14, 4}, {27, 7}, {5, 25}, {15, 17}}) t.set(x, y, p.at("floor_light"));
}

void iceWall(Canvas& t, const Palette& p) {
    // Blocks of 16 with deep blue joints and a gleam across each face.
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x) {
            const int bx = (x + (y >= 16 ? 8 : 0)) % 16, by = y % 16;
            Colour c = p.at("ice");
            if (bx == 15 || by == 15) c = p.at("ice_deep");
            else if (bx == 0 || by == 0) c = p.at("ice_light");
            else if (bx >= 13 || by >= 13) c = p.at("ice_dark");
            else if (bx + by == 9 || bx + by == 10) c = p.at("ice_light");
            t.set(x, y, c);
        }
}

void iceGoal(Canvas& t, const Palette& p) {
    // A cyan crystal grown out of the floor.
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x) {
            const int dx = std::abs(2 * x + 1 - Tile), dy = std::abs(2 * y + 1 - Tile);
            const int d = dx + dy * 3 / 4;
            if (d >= 21) continue;
            Colour c = p.at("crystal");
            if (d >= 18) c = p.at("crystal_dark");
            else if (x < 16 && y < 16) c = p.at("ice_light");
            else if (x >= 16 && y >= 16) c = p.at("crystal_dark");
            t.set(x, y, c);
        }
    t.vline(15, 6, 25, p.at("crystal"));
    t.hline(6, 25, 15, p.at("crystal"));
}

void iceCrate(Canvas& t, const Palette& p) {
    plankCrate(t, p, true);
    // Frost along the top of the crate, with a few short icicles.
    const Colour F = p.at("ice_light");
    t.hline(3, 28, 3, F);
    t.hline(4, 27, 4, F);
    for (auto [x, n] : {std::pair{6, 3}, {10, 2}, {15, 4}, {20, 2}, {24, 3}}) t.vline(x, 5, 4 + n, F);
    t.vline(3, 3, 10, F);
}

void iceHome(Canvas& t, const Palette& p, int glow) {
    // The crystal, shining through a window of deep ice in the birch.
    homePlate(t, 16, p.at("ice_deep"), p.at("outline"), p.at("crate_light"));
    for (int y = 9; y < 23; ++y)
        for (int x = 9; x < 23; ++x) {
            const int dx = std::abs(2 * x + 1 - Tile), dy = std::abs(2 * y + 1 - Tile);
            const int d = dx + dy * 3 / 4;
            if (d >= 11) continue;
            t.set(x, y, d >= 8 ? glow_(p, glow) : x < 16 && y < 16 ? p.at("ice_light") : glow_(p, glow + 1));
        }
}

// ---- 4: Garden ----------------------------------------------------------

void gardenFloor(Canvas& t, const Palette& p) {
    t.fill(p.at("floor"));
    // A path of pale paving slabs, two courses of two, the lower course
    // shifted; grass grows in the joints and each slab is lit on its upper
    // and left edge.
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x) {
            const int sx = (x + (y >= 16 ? 8 : 0)) % 16, sy = y % 16;
            if (sx == 15 || sy == 15) t.set(x, y, p.at("leaf"));
            else if (sx == 0 || sy == 0) t.set(x, y, p.at("floor_light"));
            else if (sx == 14 || sy == 14) t.set(x, y, p.at("floor_dark"));
        }
    // Tufts where the grass spills over a slab's corner, and worn spots.
    for (auto [x, y] : {std::pair{14, 3}, {7, 30}, {22, 18}}) setWrap(t, x, y, p.at("leaf"));
    for (auto [x, y] : {std::pair{5, 6}, {10, 9}, {25, 4}, {19, 24}, {4, 21}, {28, 27}})
        setWrap(t, x, y, p.at("floor_dark"));
}

void gardenWall(Canvas& t, const Palette& p) {
    t.fill(p.at("leaf_dark"));
    // Clumps of leaves on a lattice, every other row shifted, each clump lit
    // from the top left.
    static const std::vector<std::string> clump{
        ".LLl.",
        "LLlll",
        "Llllx",
        ".lxx.",
    };
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const int x0 = col * 8 + (row % 2) * 4 + int(hash3(col, row, 3) % 2);
            const int y0 = row * 8 + int(hash3(col, row, 5) % 3);
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 5; ++i) {
                    const char k = clump[j][i];
                    if (k == '.') continue;
                    const Colour c = k == 'L' ? p.at("leaf_light") : k == 'l' ? p.at("leaf") : p.at("hedge_deep");
                    setWrap(t, x0 + i, y0 + j, c);
                }
        }
}

void gardenGoal(Canvas& t, const Palette& p) {
    // A round flower bed: dark soil with flowers round its edge.
    t.disc2(32, 32, 23, p.at("soil_dark"));
    t.disc2(31, 31, 22, p.at("soil"));
    const std::vector<std::pair<int, int>> flowers{{15, 7}, {23, 11}, {23, 20}, {15, 24}, {8, 20}, {8, 11}, {15, 15}};
    for (std::size_t i = 0; i < flowers.size(); ++i) {
        const auto [x, y] = flowers[i];
        const Colour petal = i % 2 == 0 ? p.at("petal") : p.at("petal2");
        t.set(x, y - 1, petal);
        t.set(x - 1, y, petal);
        t.set(x + 1, y, petal);
        t.set(x, y + 1, petal);
        t.set(x, y, i % 2 == 0 ? p.at("petal2") : p.at("petal"));
    }
}

void gardenCrate(Canvas& t, const Palette& p) {
    // A terracotta planter with a green shrub in it.
    const Colour L = p.at("crate_light"), M = p.at("crate"), D = p.at("crate_dark"), O = p.at("outline");
    crateShadow(t, p);
    t.rect(2, 2, 28, 28, O);
    t.bevel(3, 3, 26, 26, L, M, D);
    // The rim.
    t.bevel(3, 3, 26, 6, L, L, D);
    t.hline(3, 28, 9, O);
    // Pressed pattern on the front.
    for (int y = 12; y <= 26; y += 7)
        for (int x = 6; x <= 24; x += 6) {
            t.set(x + 1, y, D);
            t.set(x, y + 1, D);
            t.set(x + 2, y + 1, L);
            t.set(x + 1, y + 2, L);
        }
    // Leaves above the rim's soil.
    t.hline(5, 26, 4, p.at("soil"));
    t.hline(5, 26, 5, p.at("soil_dark"));
    for (auto [x, y] : {std::pair{7, 4}, {11, 3}, {15, 4}, {19, 3}, {23, 4}}) {
        t.set(x, y, p.at("leaf_light"));
        t.set(x + 1, y, p.at("leaf"));
        t.set(x, y + 1, p.at("leaf"));
        t.set(x + 1, y + 1, p.at("soil_dark"));
    }
}

void gardenHome(Canvas& t, const Palette& p, int glow) {
    // The planter stands in its bed and flowers: dark soil in the middle of
    // its front, and blooms that open and close with the shimmer.
    homePlate(t, 16, p.at("soil_dark"), p.at("outline"), p.at("crate_light"));
    const std::vector<std::pair<int, int>> flowers{{13, 13}, {19, 14}, {15, 19}};
    for (std::size_t i = 0; i < flowers.size(); ++i) {
        const auto [x, y] = flowers[i];
        const Colour petal = i == 1 ? p.at("petal2") : p.at("petal");
        t.set(x, y - 1, petal);
        t.set(x - 1, y, petal);
        t.set(x + 1, y, petal);
        t.set(x, y + 1, petal);
        t.set(x, y, glow_(p, glow + 1));
    }
}

// ---- 5: Desert ----------------------------------------------------------

void desertFloor(Canvas& t, const Palette& p) {
    t.fill(p.at("floor"));
    // Wind ripples: gentle waves that repeat every 16 pixels across.
    static const std::array<int, 16> wave{0, 0, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 0, 0, 0, 0};
    for (int y0 : {4, 12, 20, 28})
        for (int x = 0; x < Tile; ++x) {
            const int y = y0 + wave[(x + y0) % 16];
            setWrap(t, x, y, p.at("floor_dark"));
            setWrap(t, x, y - 1, p.at("floor_light"));
        }
}

void desertWall(Canvas& t, const Palette& p) {
    // Sandstone ashlar: square blocks of 16 in two courses, the lower course
    // shifted by half a block, joints of dark grit, each block lit from the
    // top left with its corners worn round. Thin wavy strata run through the
    // rock, the same wave in every block so the wall reads as one bed.
    static const std::array<int, 16> wave{0, 0, 1, 1, 1, 0, 0, -1, -1, -1, 0, 0, 1, 1, 0, 0};
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x) {
            const int course = y / 16, by = y % 16;
            const int bx = (x + course * 8) % 16;
            Colour c = p.at("ss");
            const bool stratum = (by + wave[std::size_t((x + course * 5) % 16)] + 16) % 5 == 2;
            if (stratum) c = p.at("ss_dark");
            if (by == 0 || bx == 0) c = p.at("ss_light");
            if (by == 14 || bx == 14) c = p.at("ss_dark");
            if (by == 15 || bx == 15) c = p.at("ss_deep");
            // Worn corners: the joint's grit shows where the edges meet.
            const bool corner = (bx <= 1 || bx >= 14) && (by <= 1 || by >= 14);
            if (corner && !(bx == 1 && by == 1)) c = p.at("ss_deep");
            t.set(x, y, c);
        }
    // Weathered pits, lit on their lower edge.
    for (auto [x, y] : {std::pair{6, 5}, {21, 10}, {12, 20}, {27, 24}, {3, 27}}) {
        t.set(x, y, p.at("ss_deep"));
        t.set(x, y + 1, p.at("ss_light"));
    }
}

void desertGoal(Canvas& t, const Palette& p) {
    // A sun carved into the sand, its face inlaid with gold.
    Mask m{};
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x) {
            if (within(x, y, 11)) m[y][x] = true;
            const int dx = 2 * x + 1 - Tile, dy = 2 * y + 1 - Tile;
            const int d2 = dx * dx + dy * dy;
            const bool ray = std::abs(dx) <= 2 || std::abs(dy) <= 2 || std::abs(std::abs(dx) - std::abs(dy)) <= 2;
            if (ray && d2 >= 15 * 15 && d2 < 23 * 23) m[y][x] = true;
        }
    carve(t, m, p.at("sun"), p.at("ss_dark"), p.at("floor_light"));
}

void desertCrate(Canvas& t, const Palette& p) {
    // A clay box with a zigzag band pressed into it.
    const Colour L = p.at("crate_light"), M = p.at("crate"), D = p.at("crate_dark"), O = p.at("outline");
    crateShadow(t, p);
    t.rect(2, 2, 28, 28, O);
    t.bevel(3, 3, 26, 26, L, M, D);
    t.bevel(4, 4, 24, 4, L, L, D);
    t.bevel(4, 24, 24, 4, L, L, D);
    for (int x = 5; x <= 26; ++x) {
        const int k = x % 6, y = 13 + (k < 3 ? k : 6 - k);
        t.set(x, y, D);
        t.set(x, y + 1, L);
        t.set(x, y + 4, D);
        t.set(x, y + 5, L);
    }
}

void desertHome(Canvas& t, const Palette& p, int glow) {
    // The sun of the sand, inlaid in gold on a dark medallion.
    homePlate(t, 16, p.at("outline"), p.at("outline"), p.at("crate_dark"));
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) {
            const int dx = 2 * x + 1 - Tile, dy = 2 * y + 1 - Tile;
            const int d2 = dx * dx + dy * dy;
            const bool ray = std::abs(dx) <= 1 || std::abs(dy) <= 1 || std::abs(std::abs(dx) - std::abs(dy)) <= 1;
            if (d2 < 7 * 7) t.set(x, y, glow_(p, glow + 1));
            else if (ray && d2 >= 9 * 9 && d2 < 13 * 13) t.set(x, y, glow_(p, glow));
        }
}

// ---- 6: Station ---------------------------------------------------------

void stationFloor(Canvas& t, const Palette& p) {
    t.fill(p.at("floor"));
    // A grating of 8: dark slots with a lit edge above and left of each bar.
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x) {
            if (x % 8 == 7 || y % 8 == 7) t.set(x, y, p.at("floor_dark"));
            else if (x % 8 == 0 || y % 8 == 0) t.set(x, y, p.at("floor_light"));
        }
}

void stationWall(Canvas& t, const Palette& p) {
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x) {
            const int bx = x % 16, by = (y + 8) % 16;
            Colour c = p.at("steel");
            if (bx == 15 || by == 15) c = p.at("seam");
            else if (bx == 0 || by == 0) c = p.at("steel_light");
            else if (bx == 14 || by == 14) c = p.at("steel_dark");
            t.set(x, y, c);
        }
    // Rivets in the corners of every panel.
    for (int py = 0; py < 2; ++py)
        for (int px = 0; px < 2; ++px)
            for (auto [rx, ry] : {std::pair{3, 3}, {11, 3}, {3, 11}, {11, 11}}) {
                const int x = px * 16 + rx, y = py * 16 + ry - 8;
                setWrap(t, x, y, p.at("steel_light"));
                setWrap(t, x + 1, y + 1, p.at("seam"));
                setWrap(t, x + 1, y, p.at("steel_dark"));
                setWrap(t, x, y + 1, p.at("steel_dark"));
            }
}

void stationGoal(Canvas& t, const Palette& p) {
    // A green light pad let into the grating.
    t.rect(7, 7, 18, 18, p.at("floor_dark"));
    t.rect(8, 8, 17, 17, p.at("pad_dark"));
    t.frame(9, 9, 14, 14, p.at("pad"));
    t.rect(12, 12, 8, 8, p.at("pad"));
    t.rect(13, 13, 5, 5, p.at("pad_light"));
    t.hline(8, 24, 25, p.at("floor_light"));
    t.vline(25, 8, 25, p.at("floor_light"));
}

void stationCrate(Canvas& t, const Palette& p) {
    // An orange cargo box with ribbed sides and steel corners.
    const Colour L = p.at("crate_light"), M = p.at("crate"), D = p.at("crate_dark"), O = p.at("outline");
    crateShadow(t, p);
    t.rect(2, 2, 28, 28, O);
    t.bevel(3, 3, 26, 26, L, M, D);
    for (int x = 7; x <= 24; x += 4) {
        t.vline(x, 8, 23, L);
        t.vline(x + 1, 8, 23, D);
    }
    t.bevel(3, 3, 26, 4, L, L, D);
    t.bevel(3, 25, 26, 4, L, L, D);
    for (auto [x, y] : {std::pair{3, 3}, {25, 3}, {3, 25}, {25, 25}}) {
        t.bevel(x, y, 4, 4, p.at("steel_light"), p.at("steel"), p.at("steel_dark"));
    }
}

void stationHome(Canvas& t, const Palette& p, int glow) {
    // A status light on the box shows green: it has reached its pad.
    t.rect(9, 9, 14, 14, p.at("crate_light"));
    t.rect(9, 9, 13, 13, p.at("outline"));
    t.rect(10, 10, 12, 12, p.at("pad_deep"));
    t.rect(12, 12, 8, 8, glow_(p, glow));
    t.rect(13, 13, 5, 5, glow_(p, glow + 1));
}

}  // namespace

const std::array<Scenery, SceneryTotal>& sceneries() {
    // Sized by its list, so a scenery too many or too few does not build.
    static const std::array<Scenery, SceneryTotal> all = std::to_array<Scenery>({
        {"warehouse",
         {{"outline", rgb(32, 20, 12)},
                     {"mortar", rgb(66, 52, 48)}, {"brick_dark", rgb(116, 46, 34)},
                     {"brick", rgb(150, 64, 44)}, {"brick_light", rgb(184, 94, 64)},
                     {"floor", rgb(124, 124, 120)}, {"floor_dark", rgb(108, 108, 104)},
                     {"floor_light", rgb(138, 138, 134)},
                     {"goal", rgb(236, 204, 44)}, {"goal_dark", rgb(164, 132, 28)},
                     {"glow_0", rgb(206, 170, 28)}, {"glow_1", rgb(226, 190, 36)}, {"glow_2", rgb(244, 214, 60)}, {"glow_3", rgb(255, 236, 120)},
                     {"crate_light", rgb(238, 186, 106)}, {"crate", rgb(206, 146, 72)},
                     {"crate_dark", rgb(140, 86, 38)}},
         warehouseFloor, warehouseWall, warehouseGoal, warehouseCrate, warehouseHome},
        {"dungeon",
         {{"outline", rgb(20, 16, 20)},
                     {"joint", rgb(34, 34, 42)}, {"stone_dark", rgb(62, 64, 74)},
                     {"stone", rgb(94, 96, 108)}, {"stone_light", rgb(132, 134, 146)},
                     {"floor", rgb(56, 54, 62)}, {"floor_dark", rgb(42, 40, 48)},
                     {"floor_light", rgb(68, 66, 74)},
                     {"rune", rgb(96, 176, 255)}, {"rune_glow", rgb(44, 84, 176)},
                     {"glow_0", rgb(56, 112, 216)}, {"glow_1", rgb(80, 150, 240)}, {"glow_2", rgb(110, 186, 255)}, {"glow_3", rgb(170, 220, 255)},
                     {"crate_light", rgb(170, 108, 66)}, {"crate", rgb(128, 76, 46)},
                     {"crate_dark", rgb(84, 48, 28)}, {"lock", rgb(240, 200, 64)}},
         dungeonFloor, dungeonWall, dungeonGoal, dungeonCrate, dungeonHome},
        {"dock",
         {{"outline", rgb(28, 20, 16)},
                     {"gap", rgb(22, 34, 38)}, {"plank_dark", rgb(46, 72, 76)},
                     {"plank", rgb(70, 104, 108)}, {"plank_light", rgb(102, 138, 140)},
                     {"floor", rgb(192, 160, 114)}, {"floor_dark", rgb(168, 136, 94)},
                     {"floor_light", rgb(206, 176, 132)},
                     {"rope", rgb(236, 220, 168)}, {"rope_dark", rgb(104, 72, 38)},
                     {"glow_0", rgb(226, 212, 160)}, {"glow_1", rgb(236, 226, 184)}, {"glow_2", rgb(246, 240, 208)}, {"glow_3", rgb(255, 252, 232)},
                     {"crate_light", rgb(216, 86, 70)}, {"crate", rgb(178, 52, 46)},
                     {"crate_dark", rgb(116, 30, 28)}},
         dockFloor, dockWall, dockGoal, dockCrate, dockHome},
        {"ice cave",
         {{"outline", rgb(20, 24, 40)},
                     {"ice_deep", rgb(48, 78, 132)}, {"ice_dark", rgb(100, 140, 190)},
                     {"ice", rgb(150, 188, 226)}, {"ice_light", rgb(218, 238, 252)},
                     {"floor", rgb(120, 148, 176)}, {"floor_dark", rgb(104, 130, 158)},
                     {"floor_light", rgb(140, 168, 194)},
                     {"crystal", rgb(80, 236, 240)}, {"crystal_dark", rgb(24, 146, 170)},
                     {"glow_0", rgb(80, 236, 240)}, {"glow_1", rgb(120, 244, 248)}, {"glow_2", rgb(170, 252, 254)}, {"glow_3", rgb(220, 255, 255)},
                     {"crate_light", rgb(246, 226, 170)}, {"crate", rgb(224, 196, 128)},
                     {"crate_dark", rgb(160, 132, 80)}},
         iceFloor, iceWall, iceGoal, iceCrate, iceHome},
        {"garden",
         {{"outline", rgb(30, 20, 14)},
                     {"hedge_deep", rgb(18, 50, 22)}, {"leaf_dark", rgb(32, 82, 32)},
                     {"leaf", rgb(52, 122, 42)}, {"leaf_light", rgb(98, 170, 62)},
                     {"floor", rgb(176, 176, 164)}, {"floor_dark", rgb(152, 152, 140)},
                     {"floor_light", rgb(196, 196, 186)},
                     {"soil", rgb(108, 70, 40)}, {"soil_dark", rgb(78, 50, 28)},
                     {"petal", rgb(238, 70, 92)}, {"petal2", rgb(250, 222, 82)},
                     {"glow_0", rgb(255, 236, 120)}, {"glow_1", rgb(255, 242, 150)}, {"glow_2", rgb(255, 248, 180)}, {"glow_3", rgb(255, 255, 215)},
                     {"crate_light", rgb(238, 142, 92)}, {"crate", rgb(202, 102, 60)},
                     {"crate_dark", rgb(140, 62, 36)}},
         gardenFloor, gardenWall, gardenGoal, gardenCrate, gardenHome},
        {"desert",
         {{"outline", rgb(40, 20, 10)},
                     {"ss_deep", rgb(110, 76, 46)}, {"ss_dark", rgb(150, 108, 66)},
                     {"ss", rgb(184, 140, 90)}, {"ss_light", rgb(208, 166, 110)},
                     {"floor", rgb(226, 196, 140)}, {"floor_dark", rgb(210, 178, 122)},
                     {"floor_light", rgb(238, 212, 162)},
                     {"sun", rgb(238, 168, 48)},
                     {"glow_0", rgb(196, 112, 24)}, {"glow_1", rgb(224, 150, 40)}, {"glow_2", rgb(244, 190, 70)}, {"glow_3", rgb(255, 224, 128)},
                     {"crate_light", rgb(96, 160, 200)}, {"crate", rgb(52, 116, 160)},
                     {"crate_dark", rgb(30, 70, 110)}},
         desertFloor, desertWall, desertGoal, desertCrate, desertHome},
        {"station",
         {{"outline", rgb(20, 20, 24)},
                     {"seam", rgb(20, 22, 28)}, {"steel_dark", rgb(36, 40, 50)},
                     {"steel", rgb(58, 64, 76)}, {"steel_light", rgb(92, 100, 114)},
                     {"floor", rgb(84, 112, 116)}, {"floor_dark", rgb(66, 90, 94)},
                     {"floor_light", rgb(104, 132, 136)},
                     {"pad", rgb(64, 226, 92)}, {"pad_dark", rgb(22, 116, 50)},
                     {"pad_light", rgb(188, 255, 196)}, {"pad_deep", rgb(10, 52, 24)},
                     {"glow_0", rgb(80, 222, 110)}, {"glow_1", rgb(120, 236, 140)}, {"glow_2", rgb(170, 248, 180)}, {"glow_3", rgb(215, 255, 220)},
                     {"crate_light", rgb(255, 172, 62)}, {"crate", rgb(236, 120, 24)},
                     {"crate_dark", rgb(158, 70, 10)}},
         stationFloor, stationWall, stationGoal, stationCrate, stationHome},
    });
    return all;
}

Canvas floorTile(const Scenery& s) {
    Canvas t(Tile, Tile, s.colours.at("floor"));
    s.floor(t, s.colours);
    return t;
}

Canvas wallTile(const Scenery& s) {
    Canvas t(Tile, Tile, s.colours.at("floor"));
    s.wall(t, s.colours);
    return t;
}

Canvas goalTile(const Scenery& s) {
    Canvas t = floorTile(s);
    s.goal(t, s.colours);
    return t;
}

Canvas crateTile(const Scenery& s) {
    Canvas t = floorTile(s);
    s.crate(t, s.colours);
    return t;
}

Canvas shimmerTile(const Scenery& s, int phase) {
    // A crate at home shows it on its face: the scenery's own picture of the
    // goal set into the middle of the crate, far lighter or darker than the
    // crate round it, so a room of crates reads at a glance without telling
    // one hue from another. The goal beneath also shows round the crate as a
    // lit rim with an inlay in each corner. Mark and rim brighten and dim
    // along the ramp glow_0 .. glow_3 (phases 0, 1, 2, 1).
    static const std::array<int, 4> step{0, 1, 2, 1};
    const int k = step[std::size_t(phase) % 4];
    const Palette& p = s.colours;
    const Colour outer = p.at("glow_" + std::to_string(k)), inner = p.at("glow_" + std::to_string(k + 1));
    Canvas t = crateTile(s);
    s.home(t, p, k);
    t.frame(0, 0, Tile, Tile, outer);
    t.frame(1, 1, Tile - 2, Tile - 2, inner);
    for (auto [cx, cy, dx, dy] : {std::array{3, 3, 1, 1}, {28, 3, -1, 1}, {3, 28, 1, -1}, {28, 28, -1, -1}}) {
        t.set(cx, cy, inner);
        t.set(cx + dx, cy, inner);
        t.set(cx, cy + dy, inner);
    }
    return t;
}

Canvas backgroundTile(int which) {
    // Both frame the board and stay behind it: darker than any floor, in
    // tones a step or two apart, with a motif far larger than the floors'
    // texture, so on a small level the eye finds the board first.
    Canvas t(Tile, Tile);
    if (which == 0) {
        // Green: a basket weave of squares of 16, two broad strands to a
        // square, running across and down by turns; a faint groove between
        // strands and a lit line along each one's upper or left edge.
        const Colour D = rgb(16, 44, 28), M = rgb(18, 46, 29), L = rgb(19, 48, 30);
        for (int y = 0; y < Tile; ++y)
            for (int x = 0; x < Tile; ++x) {
                const bool across = ((x / 16) + (y / 16)) % 2 == 0;
                const int along = (across ? y : x) % 8;
                t.set(x, y, along == 7 ? D : along <= 1 ? L : M);
            }
    } else {
        // Blue: broad diagonal bands, half the tile wide, a shade apart.
        const Colour D = rgb(14, 23, 54), M = rgb(17, 28, 63);
        for (int y = 0; y < Tile; ++y)
            for (int x = 0; x < Tile; ++x) t.set(x, y, (x + y) % Tile < 16 ? M : D);
    }
    return t;
}

}  // namespace tovrik::art
