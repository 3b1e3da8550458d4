/*
 * Puts an original level on the board and paints it into the canvas image. Mode, menus and
 * counters are reset first, then the origin is worked out, the background laid and the cells drawn
 * over it; mnu_NewGame_Click adds the refresh that shows the result.
 */
#include "core/level_setup.h"

#include "editor/edit_bar.h"
#include "model/step_rules.h"
#include "render/tiles.h"
#include "core/enabling.h"

namespace tovrik {

void StartOriginalLevel(GameState& game) {
    Canvas& canvas = game;
    PlayState& play = game;
    MenuState& menus = game;
    FilesState& files = game;
    play.GameMode = Mode::PlayOriginal;
    play.LevelOrigin = Origin::Original;
    unloadEditBar(game);
    applyRow(menus, rows::PlayingOriginal);
    play.GoalCount = 0;
    play.StepCount = 0;
    play.MoveHistory.clear();

    // The height constant is 470, not 448: the board sits a little higher than centred.
    const int w = game.ports.window->clientWidth();
    const int h = game.ports.window->clientHeight();
    // The margin is cut down to whole tiles: a client width of 800 leaves (800 - 640) / 2 = 80
    // pixels, which integer division by Tile turns into a column.
    play.OriginCol = static_cast<std::int16_t>(((w - 640) / 2) / Tile);
    play.OriginRow = static_cast<std::int16_t>(((h - 470) / 2) / Tile);

    // The man always starts on floor.
    loadObjTile(canvas, play.pic_SpriteSave, ObjFloor);
    fillBackground(game);

    const Grid layout = decodeRecord(files.levelFile.record(play.LevelNumber));
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardCols; ++c) {
            const std::int16_t v = layout(c, r);
            const int x = c + play.OriginCol, y = r + play.OriginRow;
            // Outside cells are skipped, so the background laid above stays visible there.
            if (v != Outside) drawObj(canvas, v, x, y);
            if (v == ManStart && canvas.CharacterIndex == 1) drawObj(canvas, ObjSecondMan, x, y);
        }
    }
    const PlayPosition start = setUpPosition(layout);
    play.Board = start.board;
    play.GoalCount = static_cast<std::int16_t>(start.goalCount);
    if (start.hasMan) {
        // ManCol and ManRow count cells of the window, not of the board; subtract the origin
        // before indexing Board.
        play.ManCol = static_cast<std::int16_t>(start.manCol + play.OriginCol);
        play.ManRow = static_cast<std::int16_t>(start.manRow + play.OriginRow);
    }

    drawLevelCounter(canvas, play.LevelNumber);
    drawStepCounter(canvas, play);
}

void mnu_NewGame_Click(GameState& game) {
    StartOriginalLevel(game);
    refreshMain(game);
}

}  // namespace tovrik
