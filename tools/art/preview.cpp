/*
 * Cuts 32 x 32 tiles out of the rendered sheets and reassembles them into boards, which it writes
 * as PNG files. One entry point lays out the small built-in level once per scenery, then mocks up
 * the About window from its separate pictures; the other reads levels from a file and packs them,
 * halved and numbered, onto contact sheets. Both render the object, sprite and goal sheets once
 * and reuse them for each board, so the column and row offsets here must match the way those
 * sheets are assembled. A failed write doesn't stop the remaining pictures, but it does make the
 * result false.
 */
#include "preview.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "art.h"
#include "font.h"
#include "model/sheet_layout.h"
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

// The width comes from the first row of the level and the other rows are indexed without a check,
// so all rows must be equally long. The 12 x 9 level gives a 384 x 288 canvas.
Canvas board(const Canvas& obj, const Canvas& sprite, const Canvas& goal, int scenery, int character,
             int background, int frame, int goalFrame) {
    const int w = int(level[0].size()), h = int(level.size());
    Canvas c(w * 32, h * 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char k = level[std::size_t(y)][std::size_t(x)];
            // A scenery's tiles share one row of the object and goal sheets, so only the column
            // changes between the cases below.
            const int sy = scenery * 32;
            switch (k) {
            case '-': c.copy(obj, 0, background * 32, 32, 32, x * 32, y * 32); break;
            case '#': c.copy(obj, 32, sy, 32, 32, x * 32, y * 32); break;
            case ' ': c.copy(obj, 64, sy, 32, 32, x * 32, y * 32); break;
            case '.': c.copy(obj, 96, sy, 32, 32, x * 32, y * 32); break;
            case '$': c.copy(obj, 128, sy, 32, 32, x * 32, y * 32); break;
            case '*': c.copy(goal, goalFrame * 32, sy, 32, 32, x * 32, y * 32); break;
            // The sprite sheet stacks one block of scenery rows per character: scenery 1 with
            // character 1 is row SceneryTotal + 1.
            case '@': c.copy(sprite, frame * 32, (character * SceneryTotal + scenery) * 32, 32, 32, x * 32, y * 32); break;
            }
        }
    return c;
}

}  // namespace

bool writePreviews(const std::filesystem::path& dir) {
    const Canvas obj = objSheet(), sprite = spriteSheet(), goal = goalSheet();
    bool ok = true;
    auto boardOf = [&](int s) { return board(obj, sprite, goal, s, s % CharacterTotal, s % BackgroundTotal, 0, 1); };
    // The write stands before "&& ok" so that short-circuiting can't skip it after an earlier
    // failure.
    for (int s = 0; s < SceneryTotal; ++s)
        ok = writePng(boardOf(s).scaled(2),
                      dir / ("board" + std::to_string(s) + ".png")) && ok;
    // Every scenery's board at its real size, four to a row, as a quick overview.
    Canvas strip(12 * 32 * 4 + 24, 9 * 32 * ((SceneryTotal + 3) / 4) + 8 * ((SceneryTotal - 1) / 4), rgb(0, 0, 0));
    for (int s = 0; s < SceneryTotal; ++s) {
        const Canvas b = boardOf(s);
        // Boards are 384 x 288 with 8 pixels between them, so scenery 5 lands in column 1, row 1,
        // at (392, 296).
        strip.copy(b, 0, 0, b.width(), b.height(), (s % 4) * (b.width() + 8), (s / 4) * (b.height() + 8));
    }
    ok = writePng(strip, dir / "boards.png") && ok;
    // The About window with its pictures in place.
    Canvas about(497, 255, rgb(192, 192, 192));
    // The match is by exact path; a path that no picture has leaves its place blank without
    // affecting the result.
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

namespace {

// Half size: each 2 x 2 pixels averaged.
Canvas halved(const Canvas& c) {
    Canvas out(c.width() / 2, c.height() / 2);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int r = 0, g = 0, b = 0;
            // k counts through the block as (0,0), (1,0), (0,1), (1,1). An odd last row or column
            // of the source would be dropped.
            for (int k = 0; k < 4; ++k) {
                const Colour p = c.at(2 * x + k % 2, 2 * y + k / 2);
                r += red(p), g += green(p), b += blue(p);
            }
            // Integer division rounds down: 255, 255, 255 and 254 sum to 1019 and give 254.
            out.set(x, y, rgb(r / 4, g / 4, b / 4));
        }
    return out;
}

}  // namespace

bool writeContactSheets(const std::filesystem::path& levelFile, const std::filesystem::path& dir) {
    std::ifstream in(levelFile, std::ios::binary);
    if (!in) return false;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    constexpr int Cols = 20, Rows = 14, Record = Cols * Rows, PerSheet = 25, Across = 5;
    // Records follow one another without separators, 280 bytes each, and an incomplete last one is
    // ignored: 600 bytes hold two levels.
    const int levels = int(bytes.size()) / Record;
    const Canvas obj = objSheet(), sprite = spriteSheet(), goal = goalSheet();
    constexpr int Cell = 32, LabelH = 16, Gap = 8;
    const int tileW = Cols * Cell / 2, tileH = Rows * Cell / 2 + LabelH;
    // A file with no complete record returns false and writes no sheet.
    bool ok = levels > 0;
    for (int first = 0; first < levels; first += PerSheet) {
        const int count = std::min(PerSheet, levels - first);
        // Rounds up so that a partly filled row still gets space: 7 levels need (7 + 4) / 5 = 2
        // rows.
        const int down = (count + Across - 1) / Across;
        Canvas sheet(Across * (tileW + Gap) + Gap, down * (tileH + Gap) + Gap, rgb(40, 40, 48));
        for (int k = 0; k < count; ++k) {
            const int n = first + k;
            // scenery and character as the game would pick them by level
            const int scenery = n % SceneryTotal;
            Canvas board(Cols * Cell, Rows * Cell);
            for (int i = 0; i < Record; ++i) {
                const char ch = bytes[std::size_t(n) * Record + std::size_t(i)];
                // Bytes that aren't digits count as 0 and, like 7 to 9, reach the default case,
                // which draws the first background.
                const int v = ch >= '0' && ch <= '9' ? ch - '0' : 0;
                const int x = (i % Cols) * Cell, y = (i / Cols) * Cell, sy = scenery * 32;
                switch (v) {
                case 1: board.copy(obj, 32, sy, 32, 32, x, y); break;
                case 2: board.copy(obj, 64, sy, 32, 32, x, y); break;
                case 3: board.copy(obj, 96, sy, 32, 32, x, y); break;
                case 4: board.copy(obj, 128, sy, 32, 32, x, y); break;
                case 5: board.copy(goal, 32, sy, 32, 32, x, y); break;
                case 6:
                    board.copy(obj, 64, sy, 32, 32, x, y);
                    board.draw(sprite.crop(0, scenery * 32, 32, 32), x, y);
                    break;
                default: board.copy(obj, 0, 0, 32, 32, x, y); break;
                }
            }
            // Each slot is 320 x 240 plus the gap, so k = 7 starts at (664, 256).
            const int x0 = Gap + (k % Across) * (tileW + Gap), y0 = Gap + (k / Across) * (tileH + Gap);
            drawText(sheet, x0 + 2, y0 + 2, std::to_string(n + 1), TextStyle{}, rgb(255, 255, 255));
            const Canvas small = halved(board);
            sheet.copy(small, 0, 0, small.width(), small.height(), x0, y0 + LabelH);
        }
        // Sheet numbers start at 1: the batch beginning at level index 25 becomes sheet2.png.
        ok = writePng(sheet, dir / ("sheet" + std::to_string(first / PerSheet + 1) + ".png")) && ok;
    }
    return ok;
}

}  // namespace tovrik::art
