#pragma once
// Helpers for driving the editor: presses on board cells, painting a whole
// level with the palette, and opening a self-edited level for editing.

#include <ostream>
#include <string>

#include "driver.h"
#include "editor/edit_bar.h"
#include "editor/level_check.h"

namespace tovrik::testing {

inline void PrintTo(const TileId& t, std::ostream* os) {
    *os << "sheet " << t.sheet << " column " << t.column << " row " << t.row;
}

// A press at the centre of board cell (c, r), wherever the board sits.
inline void press(Driver& d, int c, int r, std::int16_t button = 1) {
    const int x = 32 * (c + d.game.OriginCol) + 16, y = 32 * (r + d.game.OriginRow) + 16;
    Form_MouseDown(d.game, button, 0, x, y);
}

inline void place(Driver& d, std::int16_t code, int c, int r) {
    ssr_Object_Click(d.game, code);
    press(d, c, r);
}

// Presses every cell of the board with the record's code, in reading order,
// as a player would build the level from the palette.
inline void paint(Driver& d, const std::string& rec) {
    for (int k = 0; k < BoardCells; ++k) place(d, decodeCell(rec[static_cast<std::size_t>(k)]), k % BoardCols, k / BoardCols);
}

// The tile the editor's rule draws for a code.
inline TileId editorTile(const GameState& g, int code) {
    if (code == Outside) return {SheetObj, 0, g.BackgroundIndex};
    if (code == ManStart) return {SheetObj, 6 + g.CharacterIndex, g.SceneryIndex};
    return {SheetObj, code, g.SceneryIndex};
}

inline TileId cellTile(const Driver& d, int c, int r) { return d.tileAt(c + d.game.OriginCol, r + d.game.OriginRow); }

// A self-edited level opened for editing with "&Load Self-Edit Level".
void openSelfLevel(Driver& d, const std::string& typed, const std::string& rec);

// A small level solved by one push to the right: the man at (3, 3).
inline std::string onePushLevel() { return record({"#####", "#@$.#", "#####"}, 2, 2); }

}  // namespace tovrik::testing
