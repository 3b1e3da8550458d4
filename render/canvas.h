#pragma once
// What the drawing draws into and with: the main window's image and its two
// counters, the four tile sheets, and the look the player has chosen. The
// game's state is one of these; the drawing knows nothing else of it.

#include <cstdint>

#include "model/sheet_layout.h"
#include "model/surface.h"

namespace tovrik {

inline constexpr int Tile = SheetTile;

// The four tile sheets, decoded at start-up.
struct Sheets {
    Surface pic_Obj{ObjColumns * Tile, SceneryTotal * Tile};
    Surface pic_Sprite{SpriteFrames * Tile, SpriteRows * Tile};
    Surface pic_Goal{ShimmerPhases * Tile, SceneryTotal * Tile};
    Surface pic_Number{130, 69};
};

inline constexpr int MainClientWidth = 640;
inline constexpr int MainClientHeight = 442;

struct Canvas {
    Sheets sheets;
    // The main window's persistent image and the counters beside it.
    Surface image{MainClientWidth, MainClientHeight};
    Surface pic_Level{52, 23};
    Surface pic_Step{52, 23};

    std::int16_t SceneryIndex = 0;
    std::int16_t SceneryCount = SceneryTotal;
    std::int16_t CharacterIndex = 0;
    std::int16_t BackgroundIndex = 0;
    std::int16_t DigitRow = 1;
};

}  // namespace tovrik
