#pragma once
#include "core/game_state.h"

namespace tovrik {

// Loads the solution of the level in play and enters GameMode 6.
void LoadSolution(GameState& game);
void mnu_LoadOriginalSol_Click(GameState& game);
void mnu_LoadSelfSol_Click(GameState& game);
void mnu_LoadOtherSol_Click(GameState& game);
// "&Trace": replays the next stored move.
void btn_Trace_Click(GameState& game);

}  // namespace tovrik
