#include "core/level_setup.h"

#include "editor/edit_bar.h"
#include "model/step_rules.h"
#include "render/tiles.h"
#include "shell/enabling.h"

namespace tovrik {

void StartOriginalLevel(GameState& game) {
    game.GameMode = Mode::PlayOriginal;
    game.LevelOrigin = Origin::Original;
    unloadEditBar(game);
    applyRow(game, rows::PlayingOriginal);
    game.GoalCount = 0;
    game.StepCount = 0;
    game.MoveHistory.clear();

    // The height constant is 470, not 448: the board sits a little higher than centred.
    const int w = game.ports.window->clientWidth();
    const int h = game.ports.window->clientHeight();
    game.OriginCol = static_cast<std::int16_t>(((w - 640) / 2) / Tile);
    game.OriginRow = static_cast<std::int16_t>(((h - 470) / 2) / Tile);

    // The man always starts on floor.
    loadObjTile(game, game.pic_SpriteSave, ObjFloor);
    fillBackground(game);

    const Grid layout = decodeRecord(game.levelFile.record(game.LevelNumber));
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardCols; ++c) {
            const std::int16_t v = layout(c, r);
            const int x = c + game.OriginCol, y = r + game.OriginRow;
            if (v != Outside) drawObj(game, v, x, y);
            if (v == ManStart && game.CharacterIndex == 1) drawObj(game, ObjSecondMan, x, y);
        }
    }
    const PlayPosition start = setUpPosition(layout);
    game.Board = start.board;
    game.GoalCount = static_cast<std::int16_t>(start.goalCount);
    if (start.hasMan) {
        game.ManCol = static_cast<std::int16_t>(start.manCol + game.OriginCol);
        game.ManRow = static_cast<std::int16_t>(start.manRow + game.OriginRow);
    }

    drawLevelCounter(game, game.LevelNumber);
    drawStepCounter(game);
}

void mnu_NewGame_Click(GameState& game) {
    StartOriginalLevel(game);
    refreshMain(game);
}

}  // namespace tovrik
