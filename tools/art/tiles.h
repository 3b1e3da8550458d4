// The sceneries and the two window backgrounds: each scenery has its
// own palette of named colours and draws its floor, wall, goal and crate in
// code of its own.
#pragma once

#include <array>
#include <string>

#include "canvas.h"
#include "model/sheet_layout.h"

namespace tovrik::art {

constexpr int Tile = SheetTile;

struct Scenery {
    std::string name;
    Palette colours;
    void (*floor)(Canvas&, const Palette&);
    void (*wall)(Canvas&, const Palette&);
    // Goal and crate are drawn over the floor tile.
    void (*goal)(Canvas&, const Palette&);
    void (*crate)(Canvas&, const Palette&);
    // Drawn over the crate when it stands on a goal: the goal's mark on its
    // face, at step 0..2 of the shimmer's ramp.
    void (*home)(Canvas&, const Palette&, int glow);
};

// In the order of the scenery rows of the sheets.
const std::array<Scenery, SceneryTotal>& sceneries();

Canvas floorTile(const Scenery& s);
Canvas wallTile(const Scenery& s);
Canvas goalTile(const Scenery& s);
Canvas crateTile(const Scenery& s);
// The crate on a goal, in shimmer phase 0..3: the crate carrying the goal's
// mark on its face, framed by a lit rim in the goal's colours, dim, mid,
// bright, mid.
Canvas shimmerTile(const Scenery& s, int phase);

// 0 the green window background, 1 the blue one.
Canvas backgroundTile(int which);

}  // namespace tovrik::art
