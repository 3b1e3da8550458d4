#include "editor/edit_bar.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/grid.h"
#include "model/step_rules.h"
#include "render/tiles.h"
#include "core/enabling.h"
#include "core/messages.h"

namespace tovrik {

namespace {

// Creates the bar and runs its load event when it does not exist yet; the
// window is told once the handler has set it up.
void loadEditBar(GameState& game) {
    WindowsState& windows = game;
    if (windows.frm_Edit.loaded) return;
    windows.frm_Edit = EditBar{};
    windows.frm_Edit.loaded = true;
    frm_Edit_Form_Load(game);
}

// Floor division, so a press left of or above the window's origin is never cell 0.
int windowCell(int pixel) { return pixel >= 0 ? pixel / Tile : -((-pixel + Tile - 1) / Tile); }

}  // namespace

void mnu_Edit_Click(GameState& game) {
    Canvas& canvas = game;
    PlayState& play = game;
    MenuState& menus = game;
    WindowsState& windows = game;
    play.GameMode = Mode::EditNew;
    play.LevelOrigin = Origin::NewLevel;
    play.StepCount = 0;
    // The running man's timer is the record that a man stands on the board.
    applyRow(menus, rows::EditingNewLevel);

    // The number the new level will get; a huge stored value must not wrap round.
    const std::int64_t next = nextSelfLevelNumber(game);
    drawLevelCounter(canvas, static_cast<std::int32_t>(std::min<std::int64_t>(next, std::numeric_limits<std::int32_t>::max())));
    drawStepCounter(canvas, play);

    unloadEditBar(game);
    windows.SelectedObject = Wall;
    loadEditBar(game);
    applyRow(windows.frm_Edit, rows::BarEditing);
    showEditBar(game);

    // The empty board looks exactly like the margin around it.
    fillBackground(game);
    play.Board.fill(Outside);
    play.LevelLayout.fill(Outside);
    play.ManCol = static_cast<std::int16_t>(play.OriginCol + 9);
    play.ManRow = static_cast<std::int16_t>(play.OriginRow + 6);
    play.Board(9, 6) = ManStart;
    play.LevelLayout(9, 6) = ManStart;
    refreshMain(game);
}

void mnu_DisBanner_Click(GameState& game) {
    MenuState& menus = game;
    if (menus.mnu_DisBanner.checked) {
        unloadEditBar(game);
        applyRow(menus, rows::EditBarGone);
    } else {
        showEditBar(game);
        applyRow(menus, rows::EditBarShown);
    }
}

void Form_MouseDown(GameState& game, std::int16_t, std::int16_t, int X, int Y) {
    Canvas& canvas = game;
    PlayState& play = game;
    MenuState& menus = game;
    const WindowsState& windows = game;
    if (play.GameMode != Mode::EditNew && play.GameMode != Mode::EditLoaded) return;
    const int x = windowCell(X), y = windowCell(Y);
    const int c = x - play.OriginCol, r = y - play.OriginRow;
    if (!Grid::inside(c, r)) {
        warn(game, msg::InvalidPosition);
        return;
    }
    const std::int16_t placed = windows.SelectedObject;
    // Stopped first, so the timer never paints the man over the new tile.
    if (play.Board(c, r) == ManStart) applyRow(menus, rows::NoManOnBoard);
    drawCellCode(canvas, placed, x, y);
    play.Board(c, r) = placed;
    play.LevelLayout(c, r) = placed;
    if (placed == ManStart) {
        // The man is unique: the cell he stood on becomes floor, unless it was overwritten since.
        const int oldX = play.ManCol, oldY = play.ManRow;
        play.ManCol = static_cast<std::int16_t>(x);
        play.ManRow = static_cast<std::int16_t>(y);
        const int oc = oldX - play.OriginCol, orow = oldY - play.OriginRow;
        if ((oldX != x || oldY != y) && Grid::inside(oc, orow) && play.Board(oc, orow) == ManStart) {
            play.Board(oc, orow) = Floor;
            play.LevelLayout(oc, orow) = Floor;
            drawObj(canvas, ObjFloor, oldX, oldY);
        }
        applyRow(menus, rows::ManOnBoard);
    }
    refreshMain(game);
}

void frm_Edit_Form_Load(GameState& game) {
    const Canvas& canvas = game;
    WindowsState& windows = game;
    MenuState& menus = game;
    EditBar& bar = windows.frm_Edit;
    // Shown at once, above every ordinary window, at the top centre of the screen.
    bar.visible = true;
    const int outerWidth = EditBar::ClientWidth + 5;
    bar.left = (game.ports.window->screenWidth() - outerWidth) / 2;
    bar.top = 0;

    // The palette shows the scenery, background and character of this moment.
    bar.pic_Object = Surface(Tile, Tile);
    const Sheets& sheets = canvas.sheets;
    for (int i = 0; i < 7; ++i) {
        BitBlt(bar.pic_Object, 0, 0, Tile, Tile, sheets.pic_Obj, Tile * i, Tile * canvas.SceneryIndex);
        if (i == Outside) BitBlt(bar.pic_Object, 0, 0, Tile, Tile, sheets.pic_Obj, 0, Tile * canvas.BackgroundIndex);
        if (i == ManStart && canvas.CharacterIndex == 1)
            BitBlt(bar.pic_Object, 0, 0, Tile, Tile, sheets.pic_Obj, Tile * ObjSecondMan, Tile * canvas.SceneryIndex);
        bar.ssr_Object[static_cast<std::size_t>(i)] = bar.pic_Object;
    }
    BitBlt(bar.pic_Object, 0, 0, Tile, Tile, sheets.pic_Goal, 2 * Tile, Tile * canvas.SceneryIndex);
    bar.ssr_Object[CrateOnGoal] = bar.pic_Object;

    applyRow(menus, rows::EditBarShown);
}

void frm_Edit_Form_Unload(GameState& game) {
    MenuState& menus = game;
    applyRow(menus, rows::EditBarGone);
}

void ssr_Object_Click(GameState& game, std::int16_t Index) {
    WindowsState& windows = game;
    if (Index < Outside || Index > ManStart) return;
    windows.SelectedObject = Index;
}

void restoreEditedLayout(GameState& game) {
    Canvas& canvas = game;
    PlayState& play = game;
    MenuState& menus = game;
    // A push made in the test cannot be taken back on the restored layout.
    applyRow(menus, rows::LayoutRestored);
    play.Board = play.LevelLayout;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c) drawCellCode(canvas, play.LevelLayout(c, r), c + play.OriginCol, r + play.OriginRow);
    // In the editor the man stays a 6 in both grids.
    const LevelScan scan = scanLevel(play.LevelLayout);
    if (scan.hasMan) {
        play.ManCol = static_cast<std::int16_t>(scan.manCol + play.OriginCol);
        play.ManRow = static_cast<std::int16_t>(scan.manRow + play.OriginRow);
    }
    refreshMain(game);
}

void btn_Edit_Click(GameState& game) {
    Canvas& canvas = game;
    PlayState& play = game;
    WindowsState& windows = game;
    play.GameMode = static_cast<Mode>(static_cast<std::int16_t>(play.LevelOrigin));
    play.StepCount = 0;
    drawStepCounter(canvas, play);
    applyRow(windows.frm_Edit, rows::BarEditing);
    restoreEditedLayout(game);
}

void showEditBar(GameState& game) {
    WindowsState& windows = game;
    loadEditBar(game);
    windows.frm_Edit.visible = true;
    game.ports.window->editBarChanged();
}

void unloadEditBar(GameState& game) {
    WindowsState& windows = game;
    if (!windows.frm_Edit.loaded) return;
    frm_Edit_Form_Unload(game);
    windows.frm_Edit.loaded = false;
    windows.frm_Edit.visible = false;
    game.ports.window->editBarChanged();
}

}  // namespace tovrik
