#pragma once
// Level records (280 digits, one per cell, top row first) and the files that
// hold them: the level file of numbered levels, and single-level files.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "model/grid.h"

namespace tovrik {

inline constexpr int RecordSize = BoardCells;
using LevelRecord = std::array<char, RecordSize>;

// "0".."9" give 0..9; every other byte is outside.
constexpr std::int16_t decodeCell(char byte) {
    return (byte >= '0' && byte <= '9') ? static_cast<std::int16_t>(byte - '0') : 0;
}

Grid decodeRecord(const LevelRecord& record);
// Codes outside 0..9 cannot be written as one digit; they are written as "0".
LevelRecord encodeRecord(const Grid& grid);

// Bytes missing at the end of a short file read as "0", outside.
LevelRecord blankRecord();

// The level file, held open for the whole run and read by position.
class LevelFile {
public:
    bool open(const std::filesystem::path& path);
    void close();
    bool isOpen() const { return file_.is_open(); }
    // Whole records in the file, at most 32767.
    std::int16_t levelCount() const { return count_; }
    // Level n (from 1) is bytes (n - 1) * 280 + 1 .. n * 280; what lies past
    // the end of the file reads as outside.
    LevelRecord record(std::int32_t n);

private:
    std::ifstream file_;
    std::int64_t length_ = 0;
    std::int16_t count_ = 0;
};

// The first 280 bytes of a single-level file; nullopt when it cannot be opened.
std::optional<LevelRecord> readLevelRecordFile(const std::filesystem::path& path);

// Writes the record into the first 280 bytes of the file, creating it when
// missing; bytes beyond them in a longer file are kept. False on any failure.
bool writeLevelRecordFile(const std::filesystem::path& path, const LevelRecord& record);

}  // namespace tovrik
