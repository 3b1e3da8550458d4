#pragma once
// A plain picture surface: 32-bit RGB pixels (0xFFRRGGBB), and the one way
// the game draws: an opaque rectangle copy.

#include <cstdint>
#include <vector>

namespace tovrik {

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Surface() = default;
    Surface(int w, int h, std::uint32_t fill = 0xFF000000u)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    void setPixel(int x, int y, std::uint32_t v) {
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = v;
    }
    // Keeps what fits of the old picture, fills the rest.
    void resize(int w, int h, std::uint32_t fill = 0xFF000000u);
    bool operator==(const Surface&) const = default;
};

// Copies the w x h rectangle at (sx, sy) of src to (x, y) of dest, clipped to
// both surfaces, with no scaling or blending.
void BitBlt(Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy);

}  // namespace tovrik
