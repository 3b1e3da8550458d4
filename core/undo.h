#pragma once
#include "core/game_state.h"

namespace tovrik {

// "&Undo": takes back the last step, which is a push whenever the entry is enabled.
void mnu_Undo_Click(GameState& game);

}  // namespace tovrik
