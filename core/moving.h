#pragma once
#include <cstdint>

#include "core/game_state.h"

namespace tovrik {

inline constexpr int ShiftMask = 1;
inline constexpr int CtrlMask = 2;
inline constexpr int AltMask = 4;
inline constexpr int KeyF7 = 118;

// The key-down events of the main window and its two counters: keys move the
// man only while a level is played (GameMode 0, 2 and 4).
void Form_KeyDown(GameState& game, std::int16_t KeyCode, std::int16_t Shift);
void pic_Level_KeyDown(GameState& game, std::int16_t KeyCode, std::int16_t Shift);
void pic_Step_KeyDown(GameState& game, std::int16_t KeyCode, std::int16_t Shift);

void HandleKey(GameState& game, std::int16_t KeyCode, std::int16_t Shift);

// One step; (a, b) is the offset from the target cell back to the man.
// Sets StepTaken.
void StepMan(GameState& game, std::int16_t a, std::int16_t b);

}  // namespace tovrik
