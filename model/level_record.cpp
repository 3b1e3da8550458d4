#include "model/level_record.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace tovrik {

Grid decodeRecord(const LevelRecord& record) {
    Grid grid;
    for (int k = 0; k < RecordSize; ++k) grid.raw(k) = decodeCell(record[static_cast<std::size_t>(k)]);
    return grid;
}

LevelRecord encodeRecord(const Grid& grid) {
    LevelRecord record{};
    for (int k = 0; k < RecordSize; ++k) {
        const auto v = grid.raw(k);
        record[static_cast<std::size_t>(k)] = (v >= 0 && v <= 9) ? static_cast<char>('0' + v) : '0';
    }
    return record;
}

LevelRecord blankRecord() {
    LevelRecord record;
    record.fill('0');
    return record;
}

bool LevelFile::open(const std::filesystem::path& path) {
    close();
    file_.open(path, std::ios::binary);
    if (!file_.is_open()) return false;
    file_.seekg(0, std::ios::end);
    const auto end = file_.tellg();
    length_ = end < 0 ? 0 : static_cast<std::int64_t>(end);
    const std::int64_t whole = length_ / RecordSize;
    count_ = static_cast<std::int16_t>(std::min<std::int64_t>(whole, std::numeric_limits<std::int16_t>::max()));
    return true;
}

void LevelFile::close() {
    if (file_.is_open()) file_.close();
    file_.clear();
    length_ = 0;
    count_ = 0;
}

LevelRecord LevelFile::record(std::int32_t n) {
    LevelRecord record = blankRecord();
    if (!file_.is_open() || n < 1) return record;
    const std::int64_t start = static_cast<std::int64_t>(n - 1) * RecordSize;
    if (start >= length_) return record;
    const std::int64_t available = std::min<std::int64_t>(RecordSize, length_ - start);
    file_.clear();
    file_.seekg(start);
    file_.read(record.data(), available);
    if (file_.gcount() < available) std::fill(record.begin() + file_.gcount(), record.end(), '0');
    file_.clear();
    return record;
}

std::optional<LevelRecord> readLevelRecordFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    LevelRecord record = blankRecord();
    in.read(record.data(), RecordSize);
    if (in.bad()) return std::nullopt;
    return record;
}

bool writeLevelRecordFile(const std::filesystem::path& path, const LevelRecord& record) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    std::fstream out;
    if (exists) {
        out.open(path, std::ios::binary | std::ios::in | std::ios::out);
    } else {
        out.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
    }
    if (!out.is_open()) return false;
    out.seekp(0);
    out.write(record.data(), RecordSize);
    out.flush();
    const bool ok = static_cast<bool>(out);
    out.close();
    return ok && !out.fail();
}

}  // namespace tovrik
