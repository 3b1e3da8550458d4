#include "core/animations.h"

#include "render/tiles.h"

namespace tovrik {

void tmr_Sprite_Timer(GameState& game) {
    if (game.FacingFrame >= 0 && game.FacingFrame <= 7) game.FacingFrame = static_cast<std::int16_t>(game.FacingFrame ^ 1);
    drawManFrame(game, game.FacingFrame, game.ManCol, game.ManRow);
}

void tmr_Goal_Timer(GameState& game) {
    if (game.ports.window->isMinimized()) return;
    game.GoalFrame = static_cast<std::int16_t>(game.GoalFrame + 1);
    if (game.GoalFrame >= 5) game.GoalFrame = 1;
    drawShimmer(game, game.Board, game.GoalFrame, game.OriginCol, game.OriginRow);
    refreshMain(game);
}

void frm_About_tmr_Icon_Timer(GameState& game) {
    game.IconFrame = static_cast<std::int16_t>(game.IconFrame + 1);
    if (game.IconFrame >= 8) game.IconFrame = 0;
    loadSpriteFrame(game, game.frm_About.pic_Icon, game.IconFrame);
}

}  // namespace tovrik
