#pragma once
// Copying tiles from the sheets into the main window's image, and the
// four-digit counters.

#include <cstdint>

#include "core/game_state.h"

namespace tovrik {

inline constexpr int Tile = 32;
inline constexpr int DigitWidth = 13;
inline constexpr int DigitHeight = 23;

// Sheet columns of pic_Obj.
inline constexpr int ObjBackground = 0;
inline constexpr int ObjFloor = 2;
inline constexpr int ObjGoal = 3;
inline constexpr int ObjCrate = 4;
inline constexpr int ObjCrateOnGoal = 5;
inline constexpr int ObjFirstMan = 6;
inline constexpr int ObjSecondMan = 7;

// Draws value as four digits of the given row of the digit sheet. Values
// outside 0..9999 show as 0000 or 9999, so no digit is ever read from
// outside the sheet.
void DrawNumber(Surface& target, const Surface& sheet, std::int32_t value, std::int16_t row);

// Copies the 32 x 32 tile at (column, row) of a sheet to window cell (x, y).
void drawTile(GameState& game, const Surface& sheet, int column, int row, int x, int y);
// A pic_Obj tile of the current scenery to window cell (x, y).
void drawObj(GameState& game, int column, int x, int y);
// The editor's tile rule for a cell code: 0 the background, 6 the chosen man,
// any other code its own column.
void drawCellCode(GameState& game, std::int16_t code, int x, int y);
// Covers the whole client area, partial cells at the right and bottom included.
void fillBackground(GameState& game);
// Copies a pic_Obj tile of the current scenery into a 32 x 32 work surface.
void loadObjTile(GameState& game, Surface& target, int column);
// The man's frame of the current character and scenery into a 32 x 32 surface.
void loadSpriteFrame(GameState& game, Surface& target, int frame);
int spriteRow(const GameState& game);

// Redraw the step counter with StepCount, or the level counter with a number.
void drawStepCounter(GameState& game);
void drawLevelCounter(GameState& game, std::int32_t value);

}  // namespace tovrik
