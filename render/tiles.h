#pragma once
// Copying tiles from the sheets into the main window's image, and the
// four-digit counters.

#include <cstdint>

#include "model/grid.h"
#include "render/canvas.h"

namespace tovrik {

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
void drawTile(Canvas& canvas, const Surface& sheet, int column, int row, int x, int y);
// A pic_Obj tile of the current scenery to window cell (x, y).
void drawObj(Canvas& canvas, int column, int x, int y);
// The editor's tile rule for a cell code: 0 the background, 6 the chosen man,
// any other code its own column.
void drawCellCode(Canvas& canvas, std::int16_t code, int x, int y);
// Sizes the image to the client area and covers all of it, partial cells at
// the right and bottom included.
void fillBackground(Canvas& canvas, int clientWidth, int clientHeight);
// Copies a pic_Obj tile of the current scenery into a 32 x 32 work surface.
void loadObjTile(const Canvas& canvas, Surface& target, int column);
// The man's frame of the current character and scenery into a 32 x 32 surface.
void loadSpriteFrame(const Canvas& canvas, Surface& target, int frame);
int spriteRow(const Canvas& canvas);
// The man's frame of the current character and scenery to window cell (x, y).
void drawManFrame(Canvas& canvas, int frame, int x, int y);
// Every crate on a goal of the board in shimmer frame 1..4, the board's
// top left cell at window cell (originCol, originRow).
void drawShimmer(Canvas& canvas, const Grid& board, int goalFrame, int originCol, int originRow);

// Redraw the step counter or the level counter with a number.
void drawStepCounter(Canvas& canvas, std::int32_t steps);
void drawLevelCounter(Canvas& canvas, std::int32_t value);

}  // namespace tovrik
