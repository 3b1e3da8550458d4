/*
 * Copies clipped pixel rectangles and gathers the changed area: each BitBlt that copies something
 * widens the destination's dirty rectangle.
 */
#include "model/surface.h"

#include <algorithm>

namespace tovrik {

Rect united(const Rect& a, const Rect& b) {
    // An empty rectangle is left out, or its origin would stretch the result towards it.
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

void Surface::resize(int w, int h, std::uint32_t fill) {
    // Built in a second surface because a new width moves the start of each row.
    Surface next(w, h, fill);
    BitBlt(next, 0, 0, std::min(w, width), std::min(h, height), *this, 0, 0);
    next.dirty = {0, 0, w, h};
    *this = std::move(next);
}

void BitBlt(Surface& dest, int x, int y, int w, int h, const Surface& src, int sx, int sy) {
    // Clip against the source, then against the destination, moving both origins together.
    if (sx < 0) { x -= sx; w += sx; sx = 0; }
    if (sy < 0) { y -= sy; h += sy; sy = 0; }
    // With x = -5 and w = 20, sx grows by 5, w becomes 15 and x becomes 0.
    if (x < 0) { sx -= x; w += x; x = 0; }
    if (y < 0) { sy -= y; h += y; y = 0; }
    w = std::min({w, src.width - sx, dest.width - x});
    h = std::min({h, src.height - sy, dest.height - y});
    // A rectangle wholly outside ends here, before any pixel is indexed or marked.
    if (w <= 0 || h <= 0) return;
    for (int row = 0; row < h; ++row) {
        const auto* from = &src.pixels[static_cast<std::size_t>(sy + row) * static_cast<std::size_t>(src.width) + static_cast<std::size_t>(sx)];
        auto* to = &dest.pixels[static_cast<std::size_t>(y + row) * static_cast<std::size_t>(dest.width) + static_cast<std::size_t>(x)];
        std::copy(from, from + w, to);
    }
    dest.markDirty({x, y, w, h});
}

}  // namespace tovrik
