#pragma once
// Level and solution files read and written by plain path, for tests that set
// up or look into a folder from outside the game directory's rules.

#include <filesystem>
#include <optional>
#include <string>

#include "model/level_record.h"

namespace tovrik {

// The whole file as it stands; nullopt when it cannot be read.
std::optional<std::string> readSolutionFile(const std::filesystem::path& path);

// The first 280 bytes of a single-level file; nullopt when it cannot be opened.
std::optional<LevelRecord> readLevelRecordFile(const std::filesystem::path& path);

// Writes the record into the first 280 bytes of the file, creating it when
// missing; bytes beyond them in a longer file are kept. False on any failure.
bool writeLevelRecordFile(const std::filesystem::path& path, const LevelRecord& record);

}  // namespace tovrik
