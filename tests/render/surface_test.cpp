#include <gtest/gtest.h>

#include "model/surface.h"

using namespace tovrik;

namespace {

// A copy marks what it covered of the destination, clipped as the copy is;
// the marks add up to one rectangle until whoever shows the surface takes them.
TEST(SurfaceChanges, ACopyMarksWhatItCoveredUntilTaken) {
    Surface dest(100, 50), src(40, 40, 0xFF112233u);
    EXPECT_EQ(dest.takeDirty(), (Rect{0, 0, 100, 50})) << "a new surface has never been shown";
    EXPECT_TRUE(dest.takeDirty().empty());

    struct Case {
        int x, y, w, h, sx, sy;
        Rect marked;
    } cases[] = {
        {10, 10, 8, 4, 0, 0, {10, 10, 8, 4}},
        {-5, 45, 20, 20, 0, 0, {0, 45, 15, 5}},    // clipped by the destination
        {90, 0, 40, 40, 35, 0, {90, 0, 5, 40}},    // clipped by the source
        {200, 0, 10, 10, 0, 0, {}},                // nothing lands: nothing marked
    };
    for (const Case& c : cases) {
        BitBlt(dest, c.x, c.y, c.w, c.h, src, c.sx, c.sy);
        EXPECT_EQ(dest.takeDirty(), c.marked) << c.x << "," << c.y;
    }

    BitBlt(dest, 0, 0, 2, 2, src, 0, 0);
    BitBlt(dest, 60, 30, 4, 4, src, 0, 0);
    EXPECT_EQ(dest.takeDirty(), (Rect{0, 0, 64, 34}));

    // Equal pictures are equal whatever has been shown of them.
    Surface a(4, 4), b(4, 4);
    a.takeDirty();
    EXPECT_TRUE(a == b);
    b.setPixel(1, 1, 0xFFFFFFFFu);
    EXPECT_FALSE(a == b);
}

}  // namespace
