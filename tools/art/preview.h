#pragma once

#include <filesystem>

namespace tovrik::art {

// Mock boards of every scenery and a mock About window, enlarged, for looking
// at the art as the player will see it. Not part of the game's files.
bool writePreviews(const std::filesystem::path& dir);

}  // namespace tovrik::art
