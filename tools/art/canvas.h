// A plain pixel buffer for drawing the game's pictures, with the few
// primitives the tiles, letters and icons are made of. No toolkit here, so
// every picture is the same wherever it is generated.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tovrik::art {

// 0xAARRGGBB; fully opaque unless made with an alpha.
using Colour = std::uint32_t;

constexpr Colour rgb(int r, int g, int b) {
    return 0xFF000000u | (Colour(r) << 16) | (Colour(g) << 8) | Colour(b);
}
constexpr Colour Transparent = 0x00000000u;

int red(Colour c);
int green(Colour c);
int blue(Colour c);
int alpha(Colour c);

// Mixes two colours, t in 0..256 (0 gives a, 256 gives b), in whole numbers.
Colour mix(Colour a, Colour b, int t);

// A palette of named colours: each tile or figure says which colour it means.
using Palette = std::map<std::string, Colour>;

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h, Colour fill = Transparent);

    int width() const { return w_; }
    int height() const { return h_; }
    Colour at(int x, int y) const { return px_[std::size_t(y) * w_ + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    // Drawing outside the canvas is silently clipped.
    void set(int x, int y, Colour c);

    void fill(Colour c);
    void rect(int x, int y, int w, int h, Colour c);
    void hline(int x0, int x1, int y, Colour c);
    void vline(int x, int y0, int y1, Colour c);
    void line(int x0, int y0, int x1, int y1, Colour c);
    // Outline of a rectangle, one pixel wide.
    void frame(int x, int y, int w, int h, Colour c);
    // A raised block lit from the top left: light top and left edges, dark
    // bottom and right edges, mid inside.
    void bevel(int x, int y, int w, int h, Colour light, Colour mid, Colour dark);
    // Pixels whose centre lies at a distance in [r0, r1) from the centre
    // (cx, cy); all in half pixels so a centre may fall between pixels.
    void ring2(int cx2, int cy2, int r0_2, int r1_2, Colour c);
    void disc2(int cx2, int cy2, int r2, Colour c) { ring2(cx2, cy2, -1, r2, c); }

    // Copies another canvas in; transparent source pixels leave ours alone.
    void draw(const Canvas& src, int x, int y);
    // Opaque copy of a part of a canvas.
    void copy(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy);
    Canvas crop(int x, int y, int w, int h) const;
    Canvas mirrored() const;
    Canvas scaled(int factor) const;
    // Replaces every pixel of one colour by another.
    void replace(Colour from, Colour to);

    // A pixel map: one string per row, one character per pixel; '.' and ' '
    // leave the canvas alone, any other character is looked up in keys.
    void stamp(int x, int y, const std::vector<std::string>& rows, const std::map<char, Colour>& keys);

    bool operator==(const Canvas& o) const = default;
    const std::vector<Colour>& pixels() const { return px_; }

private:
    int w_ = 0, h_ = 0;
    std::vector<Colour> px_;
};

// A small deterministic hash for texture placement, so a pattern looks
// irregular but is the same on every run.
std::uint32_t hash3(int x, int y, int seed);

}  // namespace tovrik::art
