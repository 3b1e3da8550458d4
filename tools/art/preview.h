#pragma once

#include <filesystem>

namespace tovrik::art {

// Mock boards of every scenery and a mock About window, enlarged, for looking
// at the art as the player will see it. Not part of the game's files.
bool writePreviews(const std::filesystem::path& dir);

// Every level of a level file drawn as the game draws it, at half size with
// its number, 25 to a sheet: sheet1.png, sheet2.png ... in dir. For looking
// over a whole level set at once.
bool writeContactSheets(const std::filesystem::path& levelFile, const std::filesystem::path& dir);

}  // namespace tovrik::art
