/*
 * Timer ticks step small frame counters in the shared state and draw the picture each counter
 * selects. The counters persist between ticks.
 */
#include "core/animations.h"

#include "render/tiles.h"

namespace tovrik {

void tmr_Sprite_Timer(GameState& game) {
    Canvas& canvas = game;
    PlayState& play = game;
    // Flipping the lowest bit stays within a pair of frames: 4 becomes 5, then 4 again.
    if (play.FacingFrame >= 0 && play.FacingFrame <= 7) play.FacingFrame = static_cast<std::int16_t>(play.FacingFrame ^ 1);
    drawManFrame(canvas, play.FacingFrame, play.ManCol, play.ManRow);
}

void tmr_Goal_Timer(GameState& game) {
    Canvas& canvas = game;
    PlayState& play = game;
    if (game.ports.window->isMinimized()) return;
    play.GoalFrame = static_cast<std::int16_t>(play.GoalFrame + 1);
    // The cycle is 1, 2, 3, 4, 1; the initial 0 is passed over.
    if (play.GoalFrame >= 5) play.GoalFrame = 1;
    drawShimmer(canvas, play.Board, play.GoalFrame, play.OriginCol, play.OriginRow);
    refreshMain(game);
}

void frm_About_tmr_Icon_Timer(GameState& game) {
    const Canvas& canvas = game;
    WindowsState& windows = game;
    windows.IconFrame = static_cast<std::int16_t>(windows.IconFrame + 1);
    if (windows.IconFrame >= 8) windows.IconFrame = 0;
    loadSpriteFrame(canvas, windows.frm_About.pic_Icon, windows.IconFrame);
}

}  // namespace tovrik
