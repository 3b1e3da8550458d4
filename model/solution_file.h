#pragma once
// Solution files: one byte per move, "7" left, "8" up, "9" right, "0" down,
// nothing else.

#include <filesystem>
#include <optional>
#include <string>

namespace tovrik {

// The whole file as it stands; nullopt when it cannot be read.
std::optional<std::string> readSolutionFile(const std::filesystem::path& path);

// Replaces any earlier file with exactly these moves. False on any failure.
bool writeSolutionFile(const std::filesystem::path& path, const std::string& moves);

}  // namespace tovrik
