#pragma once
#include "core/game_state.h"

namespace tovrik {

// True when the edited level may be tested or saved; shows its own messages.
bool VerifyEditedLevel(GameState& game);
// The edit bar's "&Test" and "E&xit".
void btn_Test_Click(GameState& game);
void btn_Exit_Click(GameState& game);
// The game is about to end. While a level is edited or tested, asks "Save the
// edited level?" as "E&xit" does: No leaves the editor, Yes saves and leaves.
// False when the level was to be saved and could not be: the game goes on, in
// the editor, so the player's work is not lost.
bool mayEndWhileEditing(GameState& game);

}  // namespace tovrik
