#pragma once
// tovrik-levels: brings level collections to the game, and plays, solves and
// checks levels with the game's own rules.

#include <ostream>
#include <string>
#include <vector>

namespace tovrik {
class GameDir;
}

namespace tovrik::levelstool {

// Exit statuses shared by the subcommands.
inline constexpr int ExitOk = 0;
inline constexpr int ExitUnsolvable = 1;  // also: some levels skipped or failing the check
inline constexpr int ExitUnknown = 2;
inline constexpr int ExitBadInput = 3;

// args without the program name; every file is read and written through `files`.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, GameDir& files);

}  // namespace tovrik::levelstool
