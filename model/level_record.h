#pragma once
// Level records (280 digits, one per cell, top row first) and the files that
// hold them: the level file of numbered levels, and single-level files.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// A record from the bytes that were there: missing bytes read as outside.
LevelRecord recordFromBytes(std::string_view bytes);

// A file read by position; the game directory hands the level file over as one.
class PositionedBytes {
public:
    virtual ~PositionedBytes() = default;
    virtual std::int64_t size() const = 0;
    // Up to `count` bytes from `offset`, fewer at the end; nullopt on a read error.
    virtual std::optional<std::string> readAt(std::int64_t offset, std::size_t count) = 0;
};

// The level file, held open for the whole run and read by position.
class LevelFile {
public:
    // A level file outside the game directory (the shipped one, for the tools).
    bool open(const std::filesystem::path& path);
    // The level file of the game directory, opened there.
    void open(std::unique_ptr<PositionedBytes> file);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    // Whole records in the file, at most 32767.
    std::int16_t levelCount() const { return count_; }
    // Level n (from 1) is bytes (n - 1) * 280 + 1 .. n * 280; what lies past
    // the end of the file reads as outside.
    LevelRecord record(std::int32_t n);

private:
    std::unique_ptr<PositionedBytes> file_;
    std::int64_t length_ = 0;
    std::int16_t count_ = 0;
};

}  // namespace tovrik
