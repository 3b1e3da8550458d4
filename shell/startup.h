#pragma once
#include "core/game_state.h"
#include "model/game_files.h"

namespace tovrik {

// Start-up of the main window. False when the program is to end at once
// (another copy runs, or the game directory holds no level file).
bool Form_Load(GameState& game);
// Shutdown; runs once however the window is closed.
void Form_Unload(GameState& game);
// "E&xit".
void mnu_Exit_Click(GameState& game);

}  // namespace tovrik
