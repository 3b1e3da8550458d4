#pragma once
#include "core/game_state.h"

namespace tovrik {

// The man shifts from foot to foot (500 ms).
void tmr_Sprite_Timer(GameState& game);
// Crates on goals shimmer and the window is refreshed (100 ms).
void tmr_Goal_Timer(GameState& game);
// The small man of the About window walks through his eight frames (100 ms).
void frm_About_tmr_Icon_Timer(GameState& game);

}  // namespace tovrik
