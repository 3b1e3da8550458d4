#include "render/tiles.h"

#include <algorithm>

namespace tovrik {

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

void drawTile(GameState& game, const Surface& sheet, int column, int row, int x, int y) {
    BitBlt(game.image, Tile * x, Tile * y, Tile, Tile, sheet, Tile * column, Tile * row);
}

void drawObj(GameState& game, int column, int x, int y) {
    drawTile(game, game.sheets.pic_Obj, column, game.SceneryIndex, x, y);
}

void drawCellCode(GameState& game, std::int16_t code, int x, int y) {
    if (code == Outside) {
        drawTile(game, game.sheets.pic_Obj, ObjBackground, game.BackgroundIndex, x, y);
    } else if (code == ManStart) {
        drawObj(game, ObjFirstMan + game.CharacterIndex, x, y);
    } else {
        drawObj(game, code, x, y);
    }
}

void fillBackground(GameState& game) {
    const int w = game.ports.window->clientWidth();
    const int h = game.ports.window->clientHeight();
    if (game.image.width != w || game.image.height != h) game.image.resize(w, h);
    for (int y = 0; y <= h / Tile; ++y) {
        for (int x = 0; x <= w / Tile; ++x) {
            drawTile(game, game.sheets.pic_Obj, ObjBackground, game.BackgroundIndex, x, y);
        }
    }
}

void loadObjTile(GameState& game, Surface& target, int column) {
    BitBlt(target, 0, 0, Tile, Tile, game.sheets.pic_Obj, Tile * column, Tile * game.SceneryIndex);
}

int spriteRow(const GameState& game) { return 7 * game.CharacterIndex + game.SceneryIndex; }

void loadSpriteFrame(GameState& game, Surface& target, int frame) {
    BitBlt(target, 0, 0, Tile, Tile, game.sheets.pic_Sprite, Tile * frame, Tile * spriteRow(game));
}

void drawStepCounter(GameState& game) {
    DrawNumber(game.pic_Step, game.sheets.pic_Number, game.StepCount, game.DigitRow);
}

void drawLevelCounter(GameState& game, std::int32_t value) {
    DrawNumber(game.pic_Level, game.sheets.pic_Number, value, game.DigitRow);
}

}  // namespace tovrik
