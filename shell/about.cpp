#include "shell/about.h"

#include "render/tiles.h"

namespace tovrik {

void showAbout(GameState& game) {
    const Canvas& canvas = game;
    WindowsState& windows = game;
    AboutWindow& about = windows.frm_About;
    about.loaded = true;
    // The window's outer size is about its client area plus a title bar.
    about.left = (game.ports.window->screenWidth() - AboutWindow::ClientWidth) / 2;
    about.top = (game.ports.window->screenHeight() - AboutWindow::ClientHeight) / 2;
    // The man stands in his current frame from the start; the window's timer walks him on.
    BitBlt(about.pic_Icon, 0, 0, Tile, Tile, canvas.sheets.pic_Sprite, Tile * windows.IconFrame, Tile * spriteRow(canvas));
    game.ports.window->showAboutModal();
    about.loaded = false;
}

void mnu_About_Click(GameState& game) { showAbout(game); }

void frm_About_btn_Ok_Click(GameState& game) {
    WindowsState& windows = game;
    windows.frm_About.loaded = false;
}

}  // namespace tovrik
