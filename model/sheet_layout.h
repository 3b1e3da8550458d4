#pragma once
// How many sceneries, characters and window backgrounds the pictures hold,
// and how the tile sheets lay them out. The art generator draws its sheets to
// these numbers and the game sizes its sheets, sprite rows and menus by them:
// a new scenery is its pictures and one number here.

namespace tovrik {

inline constexpr int SceneryTotal = 7;
inline constexpr int CharacterTotal = 2;   // Tibbo, Wenna
inline constexpr int BackgroundTotal = 2;  // green, blue
static_assert(BackgroundTotal <= SceneryTotal, "each background takes a row of pic_Obj's first column");

inline constexpr int SheetTile = 32;
// pic_Obj: background, wall, floor, goal, crate, crate on goal, then the
// standing man of each character; a row per scenery.
inline constexpr int ObjColumns = 6 + CharacterTotal;
// pic_Sprite: eight frames of the man (two per direction), a row per
// character and scenery, the first character's rows first.
inline constexpr int SpriteFrames = 8;
inline constexpr int SpriteRows = CharacterTotal * SceneryTotal;
// pic_Goal: the four shimmer phases of a crate on a goal, a row per scenery.
inline constexpr int ShimmerPhases = 4;

}  // namespace tovrik
