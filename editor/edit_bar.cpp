#include "editor/edit_bar.h"

namespace tovrik {

void mnu_Edit_Click(GameState&) {}
void mnu_DisBanner_Click(GameState&) {}
void Form_MouseDown(GameState&, std::int16_t, std::int16_t, int, int) {}

void frm_Edit_Form_Load(GameState& game) {
    game.mnu_DisBanner.checked = true;
}

void frm_Edit_Form_Unload(GameState& game) {
    game.mnu_DisBanner.checked = false;
}

void ssr_Object_Click(GameState& game, std::int16_t Index) { game.SelectedObject = Index; }
void btn_Edit_Click(GameState&) {}

void showEditBar(GameState& game) {
    if (!game.frm_Edit.loaded) {
        game.frm_Edit = EditBar{};
        game.frm_Edit.loaded = true;
        frm_Edit_Form_Load(game);
    }
    game.frm_Edit.visible = true;
    game.ports.window->editBarChanged();
}

void unloadEditBar(GameState& game) {
    if (!game.frm_Edit.loaded) return;
    frm_Edit_Form_Unload(game);
    game.frm_Edit.loaded = false;
    game.frm_Edit.visible = false;
    game.ports.window->editBarChanged();
}

}  // namespace tovrik
