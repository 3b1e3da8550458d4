#include "core/enabling.h"

namespace tovrik {

namespace {
void set(bool& state, const std::optional<bool>& value) {
    if (value) state = *value;
}
}  // namespace

void applyRow(MenuState& menus, const ControlRow& row) {
    set(menus.btn_Trace.visible, row.trace);
    set(menus.mnu_Undo.enabled, row.undo);
    set(menus.mnu_LoadOriginalSol.enabled, row.originalSol);
    set(menus.mnu_LoadSelfSol.enabled, row.selfSol);
    set(menus.mnu_LoadOtherSol.enabled, row.otherSol);
    set(menus.mnu_SelectMan.enabled, row.select);
    set(menus.mnu_SelectBack.enabled, row.select);
    set(menus.mnu_SelectScenery.enabled, row.select);
    set(menus.mnu_LoadOther.enabled, row.loadOther);
    set(menus.mnu_DisBanner.enabled, row.banner);
    set(menus.mnu_DisBanner.checked, row.bannerTicked);
    set(menus.tmr_Sprite.enabled, row.spriteTimer);
}

}  // namespace tovrik
