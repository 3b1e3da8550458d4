/*
 * Implements the pixel buffer on one vector of colours stored row after row. The shapes, stamp and
 * the copying functions write through set, which drops points outside, so a caller may draw partly
 * over the edge. Reading with at has no such check, so loops that read must stay in bounds
 * themselves.
 */
#include "canvas.h"

#include <cstdlib>
#include <stdexcept>

namespace tovrik::art {

int red(Colour c) { return int((c >> 16) & 0xFF); }
int green(Colour c) { return int((c >> 8) & 0xFF); }
int blue(Colour c) { return int(c & 0xFF); }
int alpha(Colour c) { return int((c >> 24) & 0xFF); }

Colour mix(Colour a, Colour b, int t) {
    // The weights add up to 256 and the 128 rounds to nearest: 0 and 255 at t = 128 give 32768 /
    // 256 = 128. With t outside 0..256 a channel could spill into its neighbours.
    auto m = [t](int x, int y) { return (x * (256 - t) + y * t + 128) / 256; };
    return (Colour(m(alpha(a), alpha(b))) << 24) | (Colour(m(red(a), red(b))) << 16) |
           (Colour(m(green(a), green(b))) << 8) | Colour(m(blue(a), blue(b)));
}

Canvas::Canvas(int w, int h, Colour fill) : w_(w), h_(h), px_(std::size_t(w) * h, fill) {}

void Canvas::set(int x, int y, Colour c) {
    if (inside(x, y)) px_[std::size_t(y) * w_ + x] = c;
}

void Canvas::fill(Colour c) { std::fill(px_.begin(), px_.end(), c); }

void Canvas::rect(int x, int y, int w, int h, Colour c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, c);
}

void Canvas::hline(int x0, int x1, int y, Colour c) {
    for (int x = x0; x <= x1; ++x) set(x, y, c);
}

void Canvas::vline(int x, int y0, int y1, Colour c) {
    for (int y = y0; y <= y1; ++y) set(x, y, c);
}

void Canvas::line(int x0, int y0, int x1, int y1, Colour c) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Taken once, before either test, because the first step changes err. When both tests pass
        // the step is diagonal: (0,0) to (2,1) draws (0,0), (1,1), (2,1).
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void Canvas::frame(int x, int y, int w, int h, Colour c) {
    hline(x, x + w - 1, y, c);
    hline(x, x + w - 1, y + h - 1, c);
    vline(x, y, y + h - 1, c);
    vline(x + w - 1, y, y + h - 1, c);
}

void Canvas::bevel(int x, int y, int w, int h, Colour light, Colour mid, Colour dark) {
    rect(x, y, w, h, mid);
    // The dark edges go over the mid fill, and the light ones stop a pixel short, so the top right
    // and bottom left corners stay dark.
    hline(x, x + w - 1, y + h - 1, dark);
    vline(x + w - 1, y, y + h - 1, dark);
    hline(x, x + w - 2, y, light);
    vline(x, y, y + h - 2, light);
}

void Canvas::ring2(int cx2, int cy2, int r0_2, int r1_2, Colour c) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // A pixel's centre is at 2 * x + 1 in half pixels, and squared distances avoid a root.
            const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
            const int d = dx * dx + dy * dy;
            // A negative inner radius means a full disc. It needs its own branch, since -1 squared
            // is 1 and would leave a hole where d is 0.
            if (d >= r0_2 * r0_2 && d < r1_2 * r1_2 && r0_2 >= 0) set(x, y, c);
            else if (r0_2 < 0 && d < r1_2 * r1_2) set(x, y, c);
        }
}

void Canvas::draw(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.h_; ++j)
        for (int i = 0; i < src.w_; ++i)
            if (alpha(src.at(i, j)) != 0) set(x + i, y + j, src.at(i, j));
}

void Canvas::copy(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy) {
    // Unlike draw, this also copies transparent pixels. Places outside the source are skipped, so
    // a crop reaching over the edge is transparent there.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (src.inside(sx + i, sy + j)) set(dx + i, dy + j, src.at(sx + i, sy + j));
}

Canvas Canvas::crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    out.copy(*this, x, y, w, h, 0, 0);
    return out;
}

Canvas Canvas::mirrored() const {
    Canvas out(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) out.set(w_ - 1 - x, y, at(x, y));
    return out;
}

Canvas Canvas::scaled(int factor) const {
    Canvas out(w_ * factor, h_ * factor);
    for (int y = 0; y < out.h_; ++y)
        for (int x = 0; x < out.w_; ++x) out.set(x, y, at(x / factor, y / factor));
    return out;
}

void Canvas::replace(Colour from, Colour to) {
    for (Colour& p : px_)
        if (p == from) p = to;
}

void Canvas::stamp(int x, int y, const std::vector<std::string>& rows, const std::map<char, Colour>& keys) {
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t i = 0; i < rows[j].size(); ++i) {
            const char k = rows[j][i];
            if (k == '.' || k == ' ') continue;
            // An unknown key throws midway, and the pixels stamped before it remain.
            const auto it = keys.find(k);
            if (it == keys.end())
                throw std::runtime_error(std::string("pixel map uses an unknown key '") + k + "'");
            set(x + int(i), y + int(j), it->second);
        }
}

std::uint32_t hash3(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, so large products and negative coordinates still
    // hash alike everywhere.
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

}  // namespace tovrik::art
