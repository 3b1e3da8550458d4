#include "files/level_selection.h"

namespace tovrik {

void mnu_Level_Click(GameState&) {}
void mnu_LoadSelf_Click(GameState&) {}
void mnu_LoadOther_Click(GameState&) {}

}  // namespace tovrik
