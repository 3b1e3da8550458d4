#pragma once
#include "core/game_state.h"

namespace tovrik {

// Shows the About window modally, centred on the screen; returns when
// "&Continue" closes it.
void showAbout(GameState& game);
void mnu_About_Click(GameState& game);
// "&Continue".
void frm_About_btn_Ok_Click(GameState& game);

}  // namespace tovrik
