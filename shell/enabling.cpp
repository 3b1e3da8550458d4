/*
 * Applies a row of optional settings to the menus, the trace button and the sprite timer; an empty
 * field leaves its control as it was.
 */
#include "shell/enabling.h"

namespace tovrik {

namespace {
void set(bool& state, const std::optional<bool>& value) {
    // Tests whether a value is present, not what it is: a present false switches the state off.
    if (value) state = *value;
}
}  // namespace

void applyRow(GameState& game, const ControlRow& row) {
    set(game.btn_Trace.visible, row.trace);
    set(game.mnu_Undo.enabled, row.undo);
    set(game.mnu_LoadOriginalSol.enabled, row.originalSol);
    set(game.mnu_LoadSelfSol.enabled, row.selfSol);
    set(game.mnu_LoadOtherSol.enabled, row.otherSol);
    set(game.mnu_SelectMan.enabled, row.select);
    set(game.mnu_SelectBack.enabled, row.select);
    set(game.mnu_SelectScenery.enabled, row.select);
    set(game.mnu_LoadOther.enabled, row.loadOther);
    set(game.mnu_DisBanner.enabled, row.banner);
    set(game.mnu_DisBanner.checked, row.bannerTicked);
    set(game.tmr_Sprite.enabled, row.spriteTimer);
}

}  // namespace tovrik
