// The four sheets of the main window, assembled from the tiles.
#include <array>

#include "art.h"
#include "characters.h"
#include "tiles.h"

namespace tovrik::art {

Canvas objSheet() {
    const auto& all = sceneries();
    Canvas sheet(ObjColumns * Tile, int(all.size()) * Tile);
    for (int row = 0; row < int(all.size()); ++row) {
        const Scenery& s = all[std::size_t(row)];
        const int y = row * Tile;
        // The first rows hold a background each; the others repeat the first
        // so no row is left empty.
        sheet.copy(backgroundTile(row < BackgroundTotal ? row : 0), 0, 0, Tile, Tile, 0, y);
        sheet.copy(wallTile(s), 0, 0, Tile, Tile, 1 * Tile, y);
        sheet.copy(floorTile(s), 0, 0, Tile, Tile, 2 * Tile, y);
        sheet.copy(goalTile(s), 0, 0, Tile, Tile, 3 * Tile, y);
        // The crate on a goal looks like any crate until the shimmer reaches it.
        sheet.copy(crateTile(s), 0, 0, Tile, Tile, 4 * Tile, y);
        sheet.copy(crateTile(s), 0, 0, Tile, Tile, 5 * Tile, y);
        for (int c = 0; c < CharacterTotal; ++c)
            sheet.copy(characterTile(s, c, 0), 0, 0, Tile, Tile, (6 + c) * Tile, y);
    }
    return sheet;
}

Canvas spriteSheet() {
    const auto& all = sceneries();
    const int n = int(all.size());
    Canvas sheet(FrameCount * Tile, CharacterTotal * n * Tile);
    for (int c = 0; c < CharacterTotal; ++c)
        for (int row = 0; row < n; ++row)
            for (int f = 0; f < FrameCount; ++f)
                sheet.copy(characterTile(all[std::size_t(row)], c, f), 0, 0, Tile, Tile, f * Tile, (c * n + row) * Tile);
    return sheet;
}

Canvas goalSheet() {
    const auto& all = sceneries();
    Canvas sheet(ShimmerPhases * Tile, int(all.size()) * Tile);
    for (int row = 0; row < int(all.size()); ++row)
        for (int phase = 0; phase < ShimmerPhases; ++phase)
            sheet.copy(shimmerTile(all[std::size_t(row)], phase), 0, 0, Tile, Tile, phase * Tile, row * Tile);
    return sheet;
}

namespace {

// Seven segments on a 13 x 23 digit, a to f clockwise from the top and g in
// the middle. Each is two pixels thick with its inner edge shorter, so the
// segments taper towards each other and a gap of black keeps them apart.
constexpr int DigitW = 13, DigitH = 23;

void segment(Canvas& c, int ox, int oy, char which, Colour col) {
    auto horizontal = [&](int outer, int inner) {
        c.hline(ox + 3, ox + 9, oy + outer, col);
        c.hline(ox + 4, ox + 8, oy + inner, col);
    };
    auto vertical = [&](int outer, int inner, int y0, int y1) {
        c.vline(ox + outer, oy + y0, oy + y1, col);
        c.vline(ox + inner, oy + y0 + 1, oy + y1 - 1, col);
    };
    switch (which) {
    case 'a': horizontal(1, 2); break;
    case 'b': vertical(11, 10, 3, 9); break;
    case 'c': vertical(11, 10, 13, 19); break;
    case 'd': horizontal(21, 20); break;
    case 'e': vertical(1, 2, 13, 19); break;
    case 'f': vertical(1, 2, 3, 9); break;
    case 'g':
        horizontal(11, 10);
        c.hline(ox + 4, ox + 8, oy + 12, col);
        break;
    }
}

}  // namespace

Canvas numberSheet() {
    static const std::array<const char*, 10> lit{"abcdef", "bc", "abdeg", "abcdg", "bcfg",
                                                 "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
    // Lit and unlit colour of each row: red, green, white.
    static const std::array<std::pair<Colour, Colour>, 3> rows{{{rgb(255, 40, 28), rgb(56, 8, 6)},
                                                               {rgb(40, 250, 64), rgb(6, 48, 12)},
                                                               {rgb(240, 240, 240), rgb(46, 46, 46)}}};
    Canvas sheet(10 * DigitW, 3 * DigitH, rgb(0, 0, 0));
    for (int r = 0; r < 3; ++r)
        for (int d = 0; d < 10; ++d) {
            const int ox = d * DigitW, oy = r * DigitH;
            for (char s : std::string("abcdefg")) {
                const bool on = std::string(lit[std::size_t(d)]).find(s) != std::string::npos;
                segment(sheet, ox, oy, s, on ? rows[std::size_t(r)].first : rows[std::size_t(r)].second);
            }
        }
    return sheet;
}

}  // namespace tovrik::art
