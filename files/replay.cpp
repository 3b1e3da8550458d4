#include "files/replay.h"

namespace tovrik {

void LoadSolution(GameState&) {}
void mnu_LoadOriginalSol_Click(GameState& game) { LoadSolution(game); }
void mnu_LoadSelfSol_Click(GameState& game) { LoadSolution(game); }
void mnu_LoadOtherSol_Click(GameState& game) { LoadSolution(game); }
void btn_Trace_Click(GameState&) {}

}  // namespace tovrik
