#pragma once
#include <cstdint>

#include "core/game_state.h"

namespace tovrik {

// The Options menu's character, background and scenery choices.
void mnu_Man_Click(GameState& game, std::int16_t index);
void mnu_Back_Click(GameState& game, std::int16_t index);
void mnu_Scenery_Click(GameState& game, std::int16_t index);

// The scenery rule, applied just before a new original level is entered.
void AdvanceScenery(GameState& game);

// A random whole number 0..n - 1.
std::int16_t RandomIndex(GameState& game, std::int16_t n);

}  // namespace tovrik
