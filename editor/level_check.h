#pragma once
#include "core/game_state.h"

namespace tovrik {

// True when the edited level may be tested or saved; shows its own messages.
bool VerifyEditedLevel(GameState& game);
// The edit bar's "&Test" and "E&xit".
void btn_Test_Click(GameState& game);
void btn_Exit_Click(GameState& game);

}  // namespace tovrik
