#pragma once
#include "core/game_state.h"

namespace tovrik {

// Starts the other sequence from its beginning (true) or stops the current one (false).
void SetMusic(GameState& game, bool on);
void mnu_Music_Click(GameState& game);
void mnu_Sound_Click(GameState& game);
// The main window was shown, minimised, restored or resized.
void Form_Resize(GameState& game);
// The music check: when the current sequence has ended, the other one starts.
void tmr_Icon_Timer(GameState& game);

}  // namespace tovrik
