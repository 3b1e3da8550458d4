/*
 * Steps the looping animations: the man, the crates standing on goals and the About window's icon.
 * Each handler advances a frame number kept in the game state, then copies that frame from its
 * sheet.
 */
#include "render/animations.h"

#include "render/tiles.h"

namespace tovrik {

void tmr_Sprite_Timer(GameState& game) {
    // Flipping the lowest bit swaps frames in pairs: 4 becomes 5, then 4 again.
    if (game.FacingFrame >= 0 && game.FacingFrame <= 7) game.FacingFrame = static_cast<std::int16_t>(game.FacingFrame ^ 1);
    drawTile(game, game.sheets.pic_Sprite, game.FacingFrame, spriteRow(game), game.ManCol, game.ManRow);
}

void tmr_Goal_Timer(GameState& game) {
    if (game.ports.window->isMinimized()) return;
    game.GoalFrame = static_cast<std::int16_t>(game.GoalFrame + 1);
    // Frames run 1 to 4, while the sheet's columns run 0 to 3.
    if (game.GoalFrame >= 5) game.GoalFrame = 1;
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardCols; ++c) {
            if (game.Board.raw(c + BoardCols * r) == CrateOnGoal) {
                drawTile(game, game.sheets.pic_Goal, game.GoalFrame - 1, game.SceneryIndex, c + game.OriginCol,
                         r + game.OriginRow);
            }
        }
    }
    refreshMain(game);
}

void frm_About_tmr_Icon_Timer(GameState& game) {
    game.IconFrame = static_cast<std::int16_t>(game.IconFrame + 1);
    if (game.IconFrame >= 8) game.IconFrame = 0;
    BitBlt(game.frm_About.pic_Icon, 0, 0, Tile, Tile, game.sheets.pic_Sprite, Tile * game.IconFrame, Tile * spriteRow(game));
}

}  // namespace tovrik
