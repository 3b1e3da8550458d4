#pragma once
// A plain picture surface: 32-bit RGB pixels (0xFFRRGGBB), and the one way
// the game draws: an opaque rectangle copy. The surface remembers the part of
// it that changed since it was last shown, so a step hands the screen two
// cells rather than the whole board.

#include <cstdint>
#include <vector>

namespace tovrik {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const Rect&) const = default;
};

// The smallest rectangle holding both.
Rect united(const Rect& a, const Rect& b);

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // Changed since the last takeDirty(); a new surface has never been shown, so all of it.
    Rect dirty;

    Surface() = default;
    Surface(int w, int h, std::uint32_t fill = 0xFF000000u)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill),
          dirty{0, 0, w, h} {}

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    void setPixel(int x, int y, std::uint32_t v) {
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = v;
        markDirty({x, y, 1, 1});
    }
    // Keeps what fits of the old picture, fills the rest.
    void resize(int w, int h, std::uint32_t fill = 0xFF000000u);
    void markDirty(const Rect& r) { dirty = united(dirty, r); }
    // What has changed since the last call, for the one who shows the surface.
    Rect takeDirty() {
        const Rect r = dirty;
        dirty = {};
        return r;
    }
    // The same picture, whatever has been shown of it.
    bool operator==(const Surface& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
};

// Copies the w x h rectangle at (sx, sy) of src to (x, y) of dest, clipped to
// both surfaces, with no scaling or blending; what it covers of dest counts as changed.
void BitBlt(Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy);

}  // namespace tovrik
