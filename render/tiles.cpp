/*
 * Paints the board image and the counters by copying rectangles out of the canvas's sheets. Board
 * drawing goes through drawTile, which turns cell positions into pixels, while the canvas's
 * indices choose the sheet row. Nothing here shows the result on screen; the surfaces only hold
 * it.
 */
#include "render/tiles.h"

#include <algorithm>

namespace tovrik {

// Four digits are drawn each time, leading zeros included: 407 splits into 0, 4, 0, 7. Values
// outside 0 to 9999 are clamped, so -5 shows 0000 and 12345 shows 9999.
void DrawNumber(Surface& target, const Surface& sheet, std::int32_t value, std::int16_t row) {
    value = std::clamp<std::int32_t>(value, 0, 9999);
    const std::int32_t thousands = value / 1000;
    const std::int32_t hundreds = (value - 1000 * thousands) / 100;
    const std::int32_t tens = (value - 1000 * thousands - 100 * hundreds) / 10;
    const std::int32_t units = value - 1000 * thousands - 100 * hundreds - 10 * tens;
    const std::int32_t digits[4] = {thousands, hundreds, tens, units};
    for (int i = 0; i < 4; ++i) {
        BitBlt(target, DigitWidth * i, 0, DigitWidth, DigitHeight, sheet, DigitWidth * digits[i], DigitHeight * row);
    }
}

void drawTile(Canvas& canvas, const Surface& sheet, int column, int row, int x, int y) {
    BitBlt(canvas.image, Tile * x, Tile * y, Tile, Tile, sheet, Tile * column, Tile * row);
}

void drawObj(Canvas& canvas, int column, int x, int y) {
    drawTile(canvas, canvas.sheets.pic_Obj, column, canvas.SceneryIndex, x, y);
}

// Outside takes its row from BackgroundIndex, not SceneryIndex. Other codes serve directly as
// sheet columns, so their values must match the column order.
void drawCellCode(Canvas& canvas, std::int16_t code, int x, int y) {
    if (code == Outside) {
        drawTile(canvas, canvas.sheets.pic_Obj, ObjBackground, canvas.BackgroundIndex, x, y);
    } else if (code == ManStart) {
        drawObj(canvas, ObjFirstMan + canvas.CharacterIndex, x, y);
    } else {
        drawObj(canvas, code, x, y);
    }
}

void fillBackground(Canvas& canvas, int w, int h) {
    if (canvas.image.width != w || canvas.image.height != h) canvas.image.resize(w, h);
    // The inclusive bounds cover a partial tile at the right and bottom edges; tiles reaching past
    // the image rely on BitBlt to clip them.
    for (int y = 0; y <= h / Tile; ++y) {
        for (int x = 0; x <= w / Tile; ++x) {
            drawTile(canvas, canvas.sheets.pic_Obj, ObjBackground, canvas.BackgroundIndex, x, y);
        }
    }
}

void loadObjTile(const Canvas& canvas, Surface& target, int column) {
    BitBlt(target, 0, 0, Tile, Tile, canvas.sheets.pic_Obj, Tile * column, Tile * canvas.SceneryIndex);
}

// Rows are grouped by character, one per scenery: character 2 with scenery 1 gives 2 *
// SceneryTotal + 1.
int spriteRow(const Canvas& canvas) { return SceneryTotal * canvas.CharacterIndex + canvas.SceneryIndex; }

void loadSpriteFrame(const Canvas& canvas, Surface& target, int frame) {
    BitBlt(target, 0, 0, Tile, Tile, canvas.sheets.pic_Sprite, Tile * frame, Tile * spriteRow(canvas));
}

void drawManFrame(Canvas& canvas, int frame, int x, int y) {
    drawTile(canvas, canvas.sheets.pic_Sprite, frame, spriteRow(canvas), x, y);
}

void drawShimmer(Canvas& canvas, const Grid& board, int goalFrame, int originCol, int originRow) {
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardCols; ++c) {
            if (board.raw(c + BoardCols * r) == CrateOnGoal) {
                // goalFrame counts from 1, sheet columns from 0.
                drawTile(canvas, canvas.sheets.pic_Goal, goalFrame - 1, canvas.SceneryIndex, c + originCol, r + originRow);
            }
        }
    }
}

void drawStepCounter(Canvas& canvas, std::int32_t steps) {
    DrawNumber(canvas.pic_Step, canvas.sheets.pic_Number, steps, canvas.DigitRow);
}

void drawLevelCounter(Canvas& canvas, std::int32_t value) {
    DrawNumber(canvas.pic_Level, canvas.sheets.pic_Number, value, canvas.DigitRow);
}

}  // namespace tovrik
