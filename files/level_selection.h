#pragma once
#include <optional>
#include <string>

#include "core/game_state.h"

namespace tovrik {

// "&Replay Original Level", "&Load Self-Edit Level", "Load &Other Level".
void mnu_Level_Click(GameState& game);
void mnu_LoadSelf_Click(GameState& game);
void mnu_LoadOther_Click(GameState& game);

// Reads a self-edited or other level file of the game directory. When it is
// not there (or its name would lead out of the game directory) the player
// hears the warning and reads missingText; when it cannot be read, our own
// message. Nothing else changes in either case.
std::optional<LevelRecord> readLevelForCommand(GameState& game, const std::string& fileName, const char* missingText);

// Puts a single-level record on the board as loading and replaying do:
// GoalCount from 0, the background, every cell into Board and LevelLayout and
// drawn, the man at the last 6. For play the man's cells become floor in the
// Board; for editing they stay 6 in both grids. False when no 6 was found:
// the man then keeps his old position.
bool putLevelOnBoard(GameState& game, const LevelRecord& record, bool forPlay);

}  // namespace tovrik
