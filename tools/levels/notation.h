#pragma once
// The plain-text level notation of the puzzle world: "#" wall, " " "-" "_"
// floor, "." goal, "$" crate, "*" crate on a goal, "@" man, "+" man on a
// goal; levels apart by blank lines; ";" and "::" comments and "Title:"
// notes; run lengths such as "4#", and "|" between rows.

#include <optional>
#include <string>
#include <vector>

#include "core/grid.h"

namespace tovrik::notation {

struct TextLevel {
    std::vector<std::string> rows;  // run lengths and "|" already expanded
    int line = 0;                   // where the level starts, counting from 1
    std::string title;              // the "Title:" note, if any
};

struct ParseError {
    int line = 0, column = 0;  // from 1
    std::string message;
};

struct Collection {
    std::vector<TextLevel> levels;
    std::optional<ParseError> error;  // the first bad line; levels before it are kept
};

Collection parseCollection(const std::string& text);

// Why a level cannot be a game level, or the grid: centred on the board, the
// cells the man cannot reach from inside the walls made outside (0).
struct Conversion {
    std::optional<Grid> grid;
    std::string reason;
};
Conversion toGrid(const TextLevel& level);

// The level in the notation, one line per row of its bounding box, trailing
// spaces cut; man on floor as "@".
std::string toText(const Grid& layout);

}  // namespace tovrik::notation
