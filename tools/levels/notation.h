#pragma once
// The plain-text level notation of the puzzle world: "#" wall, " " "-" "_"
// floor, "." goal, "$" crate, "*" crate on a goal, "@" man, "+" man on a
// goal; levels apart by blank lines; ";" and "::" comments, "Comment:" ...
// "Comment-End:" blocks and "Title:" notes; run lengths such as "4#", and
// "|" between rows.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/grid.h"

namespace tovrik::notation {

// A level's text holds at most this many cells a row and rows a level: the
// board plus a margin, so that a level a little too large is still shown as
// it stands, while run lengths such as "999#" on every line cannot swell
// a small file into gigabytes.
inline constexpr int MaxTextCols = BoardCols + 20;
inline constexpr int MaxTextRows = BoardRows + 20;
// More levels than a level file can number are refused.
inline constexpr int MaxTextLevels = 32767;

struct TextLevel {
    std::vector<std::string> rows;  // run lengths and "|" already expanded, cut at MaxTextCols x MaxTextRows
    int line = 0;                   // where the level starts, counting from 1
    std::string title;              // the "Title:" note, if any
    std::string problem;            // a bad row ("line 4, column 2: ..."): the level cannot be read
    // The size the text describes, when it is larger than what rows holds.
    std::size_t width = 0, height = 0;
};

struct ParseError {
    int line = 0, column = 0;  // from 1
    std::string message;
};

struct Collection {
    std::vector<TextLevel> levels;
    std::optional<ParseError> error;  // more levels than a level file holds; those before are kept
};

// Every level of the text, a level with a bad row kept in its place with its
// problem, so one bad level never hides the others. A line that cannot be a
// row and stands outside a level is a note.
Collection parseCollection(std::string_view text);

// Why a level cannot be a game level, or the grid: centred on the board, the
// cells the man cannot reach from inside the walls made outside (0). A level
// whose inside fits 20 x 14 but whose outer wall ring does not loses the
// rows or columns of wall that do not fit: the board's edge stops every step
// there just as well (edgeAsWall tells).
struct Conversion {
    std::optional<Grid> grid;
    std::string reason;
    bool edgeAsWall = false;
};
Conversion toGrid(const TextLevel& level);

// The level in the notation, one line per row of its bounding box, trailing
// spaces cut; man on floor as "@". A row with nothing on it is written "-",
// never as a blank line, which would end the level. Where the level reaches
// the board's edge, the wall that edge stands for is written out.
std::string toText(const Grid& layout);

// The game's move digits as the puzzle world writes moves, played from the
// level's start: l u r d for a step, L U R D for a push.
std::string toLurd(const Grid& layout, const std::string& digits);

}  // namespace tovrik::notation
