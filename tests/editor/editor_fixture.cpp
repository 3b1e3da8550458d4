#include "editor_fixture.h"

#include "files/names.h"
#include "render/tiles.h"

namespace tovrik::testing {

void openSelfLevel(Driver& d, const std::string& typed, const std::string& rec) {
    GameState& g = d.game;
    d.writeFile("self." + trimSpaces(typed), rec);
    g.GameMode = Mode::EditLoaded;
    g.LevelOrigin = Origin::SelfEdited;
    g.SelfLevelName = typed;
    g.btn_Trace.visible = false;
    g.mnu_Undo.enabled = false;
    g.mnu_LoadOriginalSol.enabled = false;
    g.mnu_LoadSelfSol.enabled = true;
    g.mnu_LoadOtherSol.enabled = false;
    g.mnu_SelectScenery.enabled = g.mnu_SelectMan.enabled = g.mnu_SelectBack.enabled = false;
    g.mnu_DisBanner.enabled = true;
    g.mnu_DisBanner.checked = true;
    g.tmr_Sprite.enabled = true;
    unloadEditBar(g);
    g.SelectedObject = Wall;
    showEditBar(g);
    g.frm_Edit.btn_Edit.enabled = false;
    g.frm_Edit.btn_Test.enabled = true;
    g.GoalCount = 0;
    fillBackground(g);
    for (int k = 0; k < BoardCells; ++k) {
        const int c = k % BoardCols, r = k / BoardCols;
        const std::int16_t v = decodeCell(rec[static_cast<std::size_t>(k)]);
        g.Board(c, r) = v;
        g.LevelLayout(c, r) = v;
        if (v != Outside) drawObj(g, v, c + g.OriginCol, r + g.OriginRow);
        if (v == ManStart) {
            g.ManCol = static_cast<std::int16_t>(c + g.OriginCol);
            g.ManRow = static_cast<std::int16_t>(r + g.OriginRow);
        } else if (v == Goal || v == CrateOnGoal) {
            ++g.GoalCount;
        }
    }
    g.StepCount = 0;
    drawStepCounter(g);
}

}  // namespace tovrik::testing
