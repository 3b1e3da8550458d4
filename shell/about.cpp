#include "shell/about.h"

#include "render/tiles.h"

namespace tovrik {

void showAbout(GameState& game) {
    AboutWindow& about = game.frm_About;
    about.loaded = true;
    // The window's outer size is about its client area plus a title bar.
    about.left = (game.ports.window->screenWidth() - AboutWindow::ClientWidth) / 2;
    about.top = (game.ports.window->screenHeight() - AboutWindow::ClientHeight) / 2;
    // The man stands in his current frame from the start; the window's timer walks him on.
    BitBlt(about.pic_Icon, 0, 0, Tile, Tile, game.sheets.pic_Sprite, Tile * game.IconFrame, Tile * spriteRow(game));
    game.ports.window->showAboutModal();
    about.loaded = false;
}

void mnu_About_Click(GameState& game) { showAbout(game); }

void frm_About_btn_Ok_Click(GameState& game) { game.frm_About.loaded = false; }

}  // namespace tovrik
