#pragma once
#include <string>

#include "core/game_state.h"

namespace tovrik {

// After every handled arrow key and F7: ends the level when every goal holds
// a crate (or, in original play, when forced by Ctrl+Alt+F7).
void CheckLevelComplete(GameState& game, bool Forced);

// The solution file that belongs to the level on the board.
std::string solutionFileName(GameState& game);

}  // namespace tovrik
