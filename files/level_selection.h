#pragma once
#include "core/game_state.h"

namespace tovrik {

// "&Replay Original Level", "&Load Self-Edit Level", "Load &Other Level".
void mnu_Level_Click(GameState& game);
void mnu_LoadSelf_Click(GameState& game);
void mnu_LoadOther_Click(GameState& game);

}  // namespace tovrik
