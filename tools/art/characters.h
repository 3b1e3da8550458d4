// The two characters, drawn from pixel maps: a body shared by both and a head
// of each one's own, coloured from each character's palette.
#pragma once

#include "canvas.h"
#include "model/sheet_layout.h"
#include "tiles.h"

namespace tovrik::art {

constexpr int FrameCount = SpriteFrames;  // 0,1 down; 2,3 left; 4,5 up; 6,7 right

// The figure alone, on a transparent 32 x 32 canvas.
Canvas figure(int character, int frame);
// The figure standing on the scenery's floor, as the sprite sheet holds it.
Canvas characterTile(const Scenery& s, int character, int frame);

}  // namespace tovrik::art
