#pragma once
#include <cstdint>

#include "core/game_state.h"

namespace tovrik {

// "&Edit New Level": a fresh empty board with only the man, and the edit bar.
void mnu_Edit_Click(GameState& game);
// "Display Edit &Bar": hides the bar, or builds and shows it again.
void mnu_DisBanner_Click(GameState& game);
// A mouse button pressed on the main window's client area, at pixel (X, Y).
void Form_MouseDown(GameState& game, std::int16_t Button, std::int16_t Shift, int X, int Y);

// The edit bar's own events.
void frm_Edit_Form_Load(GameState& game);
void frm_Edit_Form_Unload(GameState& game);
void ssr_Object_Click(GameState& game, std::int16_t Index);
void btn_Edit_Click(GameState& game);

// Board := LevelLayout, drawn in full, the man back at his starting cell.
void restoreEditedLayout(GameState& game);

// Builds the bar (running its load event) when it does not exist, and shows it.
void showEditBar(GameState& game);
// Closes the bar if it exists (running its unload event).
void unloadEditBar(GameState& game);

}  // namespace tovrik
