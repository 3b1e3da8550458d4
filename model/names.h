#pragma once
// File names made from what the player types.

#include <string>

namespace tovrik {

// The text without its leading and trailing spaces.
std::string trimSpaces(const std::string& text);

// True when the name stays a file directly in the game's directory: no path
// separator, no NUL, not "." or "..", not empty. Typed names that fail this
// are treated as files that do not exist.
bool isPlainFileName(const std::string& name);

}  // namespace tovrik
