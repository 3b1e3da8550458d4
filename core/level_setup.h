#pragma once
#include "core/game_state.h"

namespace tovrik {

// Sets up original level LevelNumber for play (GameMode 0) and draws it.
void StartOriginalLevel(GameState& game);
// "&New": restarts the original level and shows it at once.
void mnu_NewGame_Click(GameState& game);

// Controls for original play: the first row of the enabling rules.

}  // namespace tovrik
