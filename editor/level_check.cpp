#include "editor/level_check.h"

namespace tovrik {

bool VerifyEditedLevel(GameState&) { return false; }
void btn_Test_Click(GameState&) {}
void btn_Exit_Click(GameState&) {}

}  // namespace tovrik
