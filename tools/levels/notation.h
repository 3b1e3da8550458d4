#pragma once
// The plain-text level notation of the puzzle world: "#" wall, " " "-" "_"
// floor, "." goal, "$" crate, "*" crate on a goal, "@" man, "+" man on a
// goal; levels apart by blank lines; ";" and "::" comments and "Title:"
// notes; run lengths such as "4#", and "|" between rows.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/grid.h"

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
    // The size the text describes, when it is larger than what rows holds.
    std::size_t width = 0, height = 0;
};

struct ParseError {
    int line = 0, column = 0;  // from 1
    std::string message;
};

struct Collection {
    std::vector<TextLevel> levels;
    std::optional<ParseError> error;  // the first bad line; levels before it are kept
};

Collection parseCollection(std::string_view text);

// Why a level cannot be a game level, or the grid: centred on the board, the
// cells the man cannot reach from inside the walls made outside (0).
struct Conversion {
    std::optional<Grid> grid;
    std::string reason;
};
Conversion toGrid(const TextLevel& level);

// The level in the notation, one line per row of its bounding box, trailing
// spaces cut; man on floor as "@". A row with nothing on it is written "-",
// never as a blank line, which would end the level.
std::string toText(const Grid& layout);

}  // namespace tovrik::notation
