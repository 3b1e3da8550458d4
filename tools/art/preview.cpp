#include "preview.h"

#include <string>
#include <vector>

#include "art.h"
#include "write_png.h"

namespace tovrik::art {

namespace {

// A small level: # wall, space floor, . goal, $ crate, * crate on goal,
// @ the man, - outside the board.
const std::vector<std::string> level{
    "------------",
    "--#######---",
    "--#  .  ##--",
    "--# $*$  #--",
    "--#.#@#. #--",
    "--#  $  ##--",
    "--###  .#---",
    "----#####---",
    "------------",
};

Canvas board(const Canvas& obj, const Canvas& sprite, const Canvas& goal, int scenery, int character,
             int background, int frame, int goalFrame) {
    const int w = int(level[0].size()), h = int(level.size());
    Canvas c(w * 32, h * 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char k = level[std::size_t(y)][std::size_t(x)];
            const int sy = scenery * 32;
            switch (k) {
            case '-': c.copy(obj, 0, background * 32, 32, 32, x * 32, y * 32); break;
            case '#': c.copy(obj, 32, sy, 32, 32, x * 32, y * 32); break;
            case ' ': c.copy(obj, 64, sy, 32, 32, x * 32, y * 32); break;
            case '.': c.copy(obj, 96, sy, 32, 32, x * 32, y * 32); break;
            case '$': c.copy(obj, 128, sy, 32, 32, x * 32, y * 32); break;
            case '*': c.copy(goal, goalFrame * 32, sy, 32, 32, x * 32, y * 32); break;
            case '@': c.copy(sprite, frame * 32, (character * 7 + scenery) * 32, 32, 32, x * 32, y * 32); break;
            }
        }
    return c;
}

}  // namespace

bool writePreviews(const std::filesystem::path& dir) {
    const Canvas obj = objSheet(), sprite = spriteSheet(), goal = goalSheet();
    bool ok = true;
    for (int s = 0; s < 7; ++s)
        ok = writePng(board(obj, sprite, goal, s, s % 2, s % 2, 0, 1).scaled(2),
                      dir / ("board" + std::to_string(s) + ".png")) && ok;
    // All seven boards at their real size, as a quick overview.
    Canvas strip(12 * 32 * 4 + 24, 9 * 32 * 2 + 8, rgb(0, 0, 0));
    for (int s = 0; s < 7; ++s) {
        const Canvas b = board(obj, sprite, goal, s, s % 2, s % 2, 0, 1);
        strip.copy(b, 0, 0, b.width(), b.height(), (s % 4) * (b.width() + 8), (s / 4) * (b.height() + 8));
    }
    ok = writePng(strip, dir / "boards.png") && ok;
    // The contact sheet: per scenery a board with each character, the plain
    // crate beside the four shimmer phases, and the edit bar's palette as the
    // editor shows it (outside, wall, floor, goal, crate, crate on a goal in
    // its third phase, the man).
    const Canvas b0 = board(obj, sprite, goal, 0, 0, 0, 0, 1);
    const int rowH = b0.height() + 8, tilesX = 2 * (b0.width() + 8), paletteX = tilesX + 5 * 36 + 8;
    Canvas contact(paletteX + 7 * 34 + 8, 7 * rowH, rgb(96, 96, 96));
    for (int s = 0; s < 7; ++s) {
        const int y = s * rowH;
        for (int c = 0; c < 2; ++c) {
            const Canvas b = board(obj, sprite, goal, s, c, s % 2, 0, 2 * c);
            contact.copy(b, 0, 0, b.width(), b.height(), c * (b.width() + 8), y);
        }
        contact.copy(obj, 4 * 32, s * 32, 32, 32, tilesX, y);
        for (int f = 0; f < 4; ++f) contact.copy(goal, f * 32, s * 32, 32, 32, tilesX + (f + 1) * 36, y);
        for (int i = 0; i < 7; ++i) {
            const int x = paletteX + i * 34;
            if (i == 0) contact.copy(obj, 0, (s % 2) * 32, 32, 32, x, y);
            else if (i == 5) contact.copy(goal, 2 * 32, s * 32, 32, 32, x, y);
            else if (i == 6) contact.copy(obj, 6 * 32, s * 32, 32, 32, x, y);
            else contact.copy(obj, i * 32, s * 32, 32, 32, x, y);
        }
    }
    ok = writePng(contact, dir / "contact.png") && ok;
    ok = writePng(contact.scaled(3), dir / "contact3.png") && ok;
    // The tiles alone, three times their size.
    Canvas tiles(contact.width() - tilesX, 7 * 36, rgb(96, 96, 96));
    for (int s = 0; s < 7; ++s)
        tiles.copy(contact, tilesX, s * rowH, tiles.width(), 32, 0, s * 36 + 2);
    ok = writePng(tiles.scaled(3), dir / "tiles3.png") && ok;
    // The About window with its pictures in place.
    Canvas about(497, 255, rgb(192, 192, 192));
    auto place = [&](const std::string& path, int x, int y) {
        for (const Picture& p : aboutPictures())
            if (p.path == path) about.copy(p.image, 0, 0, p.image.width(), p.image.height(), x, y);
    };
    place("about/title.png", 48, 8);
    place("about/notice.png", 48, 56);
    place("about/author.png", 48, 80);
    about.hline(56, 480, 112, rgb(128, 128, 128));
    about.hline(56, 480, 113, rgb(255, 255, 255));
    place("about/web0.png", 48, 120);
    place("about/web1.png", 48, 152);
    place("about/email0.png", 48, 184);
    place("about/email1.png", 48, 216);
    about.copy(sprite, 0, 0, 32, 32, 16, 16);
    for (const Picture& p : aboutPictures())
        if (p.path == "about/link_cursor.png") about.draw(p.image, 200, 130);
    ok = writePng(about.scaled(2), dir / "about.png") && ok;
    Canvas wins(497, 255, rgb(192, 192, 192));
    for (const Picture& p : aboutPictures()) {
        const std::string n = p.path;
        if (n == "about/win0.png") wins.copy(p.image, 0, 0, p.image.width(), p.image.height(), 48, 56);
        if (n == "about/win1.png") wins.copy(p.image, 0, 0, p.image.width(), p.image.height(), 48, 80);
        if (n == "about/win2.png") wins.copy(p.image, 0, 0, p.image.width(), p.image.height(), 48, 136);
        if (n == "about/win3.png") wins.copy(p.image, 0, 0, p.image.width(), p.image.height(), 48, 160);
    }
    ok = writePng(wins.scaled(2), dir / "about_wins.png") && ok;
    return ok;
}

}  // namespace tovrik::art
