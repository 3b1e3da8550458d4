#include "editor/edit_bar.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/grid.h"
#include "model/step_rules.h"
#include "render/tiles.h"
#include "shell/enabling.h"
#include "shell/messages.h"

namespace tovrik {

namespace {

// Creates the bar and runs its load event when it does not exist yet; the
// window is told once the handler has set it up.
void loadEditBar(GameState& game) {
    if (game.frm_Edit.loaded) return;
    game.frm_Edit = EditBar{};
    game.frm_Edit.loaded = true;
    frm_Edit_Form_Load(game);
}

// Floor division, so a press left of or above the window's origin is never cell 0.
int windowCell(int pixel) { return pixel >= 0 ? pixel / Tile : -((-pixel + Tile - 1) / Tile); }

}  // namespace

void mnu_Edit_Click(GameState& game) {
    game.GameMode = Mode::EditNew;
    game.LevelOrigin = Origin::NewLevel;
    game.StepCount = 0;
    // The running man's timer is the record that a man stands on the board.
    applyRow(game, rows::EditingNewLevel);

    // The number the new level will get; a huge stored value must not wrap round.
    const std::int64_t next = nextSelfLevelNumber(game);
    drawLevelCounter(game, static_cast<std::int32_t>(std::min<std::int64_t>(next, std::numeric_limits<std::int32_t>::max())));
    drawStepCounter(game);

    unloadEditBar(game);
    game.SelectedObject = Wall;
    loadEditBar(game);
    game.frm_Edit.btn_Edit.enabled = false;
    game.frm_Edit.btn_Test.enabled = true;
    showEditBar(game);

    // The empty board looks exactly like the margin around it.
    fillBackground(game);
    game.Board.fill(Outside);
    game.LevelLayout.fill(Outside);
    game.ManCol = static_cast<std::int16_t>(game.OriginCol + 9);
    game.ManRow = static_cast<std::int16_t>(game.OriginRow + 6);
    game.Board(9, 6) = ManStart;
    game.LevelLayout(9, 6) = ManStart;
    refreshMain(game);
}

void mnu_DisBanner_Click(GameState& game) {
    if (game.mnu_DisBanner.checked) {
        unloadEditBar(game);
        game.mnu_DisBanner.checked = false;
    } else {
        showEditBar(game);
        game.mnu_DisBanner.checked = true;
    }
}

void Form_MouseDown(GameState& game, std::int16_t, std::int16_t, int X, int Y) {
    if (game.GameMode != Mode::EditNew && game.GameMode != Mode::EditLoaded) return;
    const int x = windowCell(X), y = windowCell(Y);
    const int c = x - game.OriginCol, r = y - game.OriginRow;
    if (!Grid::inside(c, r)) {
        warn(game, msg::InvalidPosition);
        return;
    }
    const std::int16_t placed = game.SelectedObject;
    // Stopped first, so the timer never paints the man over the new tile.
    if (game.Board(c, r) == ManStart) game.tmr_Sprite.enabled = false;
    drawCellCode(game, placed, x, y);
    game.Board(c, r) = placed;
    game.LevelLayout(c, r) = placed;
    if (placed == ManStart) {
        // The man is unique: the cell he stood on becomes floor, unless it was overwritten since.
        const int oldX = game.ManCol, oldY = game.ManRow;
        game.ManCol = static_cast<std::int16_t>(x);
        game.ManRow = static_cast<std::int16_t>(y);
        const int oc = oldX - game.OriginCol, orow = oldY - game.OriginRow;
        if ((oldX != x || oldY != y) && Grid::inside(oc, orow) && game.Board(oc, orow) == ManStart) {
            game.Board(oc, orow) = Floor;
            game.LevelLayout(oc, orow) = Floor;
            drawObj(game, ObjFloor, oldX, oldY);
        }
        game.tmr_Sprite.enabled = true;
    }
    refreshMain(game);
}

void frm_Edit_Form_Load(GameState& game) {
    EditBar& bar = game.frm_Edit;
    // Shown at once, above every ordinary window, at the top centre of the screen.
    bar.visible = true;
    const int outerWidth = EditBar::ClientWidth + 5;
    bar.left = (game.ports.window->screenWidth() - outerWidth) / 2;
    bar.top = 0;

    // The palette shows the scenery, background and character of this moment.
    bar.pic_Object = Surface(Tile, Tile);
    const Sheets& sheets = game.sheets;
    for (int i = 0; i < 7; ++i) {
        BitBlt(bar.pic_Object, 0, 0, Tile, Tile, sheets.pic_Obj, Tile * i, Tile * game.SceneryIndex);
        if (i == Outside) BitBlt(bar.pic_Object, 0, 0, Tile, Tile, sheets.pic_Obj, 0, Tile * game.BackgroundIndex);
        if (i == ManStart && game.CharacterIndex == 1)
            BitBlt(bar.pic_Object, 0, 0, Tile, Tile, sheets.pic_Obj, Tile * ObjSecondMan, Tile * game.SceneryIndex);
        bar.ssr_Object[static_cast<std::size_t>(i)] = bar.pic_Object;
    }
    BitBlt(bar.pic_Object, 0, 0, Tile, Tile, sheets.pic_Goal, 2 * Tile, Tile * game.SceneryIndex);
    bar.ssr_Object[CrateOnGoal] = bar.pic_Object;

    game.mnu_DisBanner.checked = true;
}

void frm_Edit_Form_Unload(GameState& game) { game.mnu_DisBanner.checked = false; }

void ssr_Object_Click(GameState& game, std::int16_t Index) {
    if (Index < Outside || Index > ManStart) return;
    game.SelectedObject = Index;
}

void restoreEditedLayout(GameState& game) {
    // A push made in the test cannot be taken back on the restored layout.
    game.mnu_Undo.enabled = false;
    game.Board = game.LevelLayout;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c) drawCellCode(game, game.LevelLayout(c, r), c + game.OriginCol, r + game.OriginRow);
    // In the editor the man stays a 6 in both grids.
    const LevelScan scan = scanLevel(game.LevelLayout);
    if (scan.hasMan) {
        game.ManCol = static_cast<std::int16_t>(scan.manCol + game.OriginCol);
        game.ManRow = static_cast<std::int16_t>(scan.manRow + game.OriginRow);
    }
    refreshMain(game);
}

void btn_Edit_Click(GameState& game) {
    game.GameMode = static_cast<Mode>(static_cast<std::int16_t>(game.LevelOrigin));
    game.StepCount = 0;
    drawStepCounter(game);
    game.frm_Edit.btn_Edit.enabled = false;
    game.frm_Edit.btn_Test.enabled = true;
    restoreEditedLayout(game);
}

void showEditBar(GameState& game) {
    loadEditBar(game);
    game.frm_Edit.visible = true;
    game.ports.window->editBarChanged();
}

void unloadEditBar(GameState& game) {
    if (!game.frm_Edit.loaded) return;
    frm_Edit_Form_Unload(game);
    game.frm_Edit.loaded = false;
    game.frm_Edit.visible = false;
    game.ports.window->editBarChanged();
}

}  // namespace tovrik
