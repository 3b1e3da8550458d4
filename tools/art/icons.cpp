// The window and desktop icons: the man pushing a crate onto a goal.
#include <algorithm>
#include <map>

#include "art.h"
#include "characters.h"
#include "tiles.h"

namespace tovrik::art {

namespace {

// Keeps at most n colours (transparency counts as one) by folding the least
// used colour into its nearest neighbour until few enough are left. The order
// of folding depends only on the picture, so the result is always the same.
void limitColours(Canvas& c, std::size_t n) {
    for (;;) {
        std::map<Colour, int> count;
        for (Colour p : c.pixels()) ++count[p];
        if (count.size() <= n) return;
        Colour rare = 0;
        int least = 1 << 30;
        for (auto [col, k] : count)
            if (alpha(col) == 255 && k < least) { least = k; rare = col; }
        Colour best = 0;
        long nearest = -1;
        for (auto [col, k] : count) {
            if (col == rare || alpha(col) != 255) continue;
            const long dr = red(col) - red(rare), dg = green(col) - green(rare), db = blue(col) - blue(rare);
            const long d = dr * dr + dg * dg + db * db;
            if (nearest < 0 || d < nearest) { nearest = d; best = col; }
        }
        c.replace(rare, best);
    }
}

// The painted ring of the warehouse, seen at a slant under the crate.
void groundRing(Canvas& c, int cx2, int cy2, int rx2, int ry2, int thick2, const Palette& p) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const long dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
            auto inside = [&](long a, long b) { return a > 0 && b > 0 && dx * dx * b * b + dy * dy * a * a < a * a * b * b; };
            if (inside(rx2, ry2) && !inside(rx2 - thick2, ry2 - thick2)) c.set(x, y, y * 2 + 1 > cy2 ? p.at("goal_dark") : p.at("goal"));
        }
}

// 32 x 32: a small crate so that the man and the crate both fit.
Canvas icon32() {
    const Scenery& s = sceneries()[0];
    Palette p = s.colours;
    Canvas c(32, 32, Transparent);
    groundRing(c, 45, 52, 20, 11, 4, p);
    const Colour L = mix(p.at("crate_light"), rgb(255, 232, 96), 110), M = mix(p.at("crate"), rgb(246, 196, 48), 110),
                 D = p.at("crate_dark"), O = p.at("outline");
    c.rect(14, 7, 17, 17, O);
    c.bevel(15, 8, 15, 15, L, L, D);
    c.rect(18, 11, 9, 9, M);
    c.hline(18, 26, 11, D);
    c.vline(18, 11, 19, D);
    c.line(19, 19, 26, 12, L);
    c.line(20, 19, 26, 13, D);
    // Tibbo, facing right, his hands against the crate.
    c.draw(figure(0, 6).crop(8, 4, 16, 26), 0, 5);
    limitColours(c, 16);
    return c;
}

// 48 x 48: the crate and the man at the size they have on the board.
Canvas icon48() {
    const Scenery& s = sceneries()[0];
    Palette p = s.colours;
    Canvas c(48, 48, Transparent);
    groundRing(c, 62, 80, 32, 12, 5, p);
    Canvas crate(Tile, Tile, Transparent);
    p["floor_dark"] = Transparent;
    p["crate_light"] = mix(p.at("crate_light"), rgb(255, 232, 96), 110);
    p["crate"] = mix(p.at("crate"), rgb(246, 196, 48), 110);
    s.crate(crate, p);
    c.draw(crate, 16, 10);
    c.draw(figure(0, 6).crop(8, 4, 16, 26), 2, 17);
    limitColours(c, 16);
    return c;
}

}  // namespace

std::vector<Picture> icons() {
    const Canvas small = icon32();
    return {
        {"icons/tovrik-32.png", small},
        {"icons/tovrik-48.png", icon48()},
        {"icons/tovrik-64.png", small.scaled(2)},
        {"icons/tovrik-128.png", small.scaled(4)},
        {"icons/tovrik-256.png", small.scaled(8)},
    };
}

}  // namespace tovrik::art
