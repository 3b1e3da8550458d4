/*
 * Converts level records to grids and back, and fetches single records from a level file by
 * position. Opening a file measures it once and derives the level count; record() then seeks and
 * reads on each call, padding a short read through recordFromBytes. A closed file, a number below
 * 1 or a failed read gives a blank record, not an error.
 */
#include "model/level_record.h"

#include <algorithm>
#include <fstream>
#include <limits>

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

LevelRecord recordFromBytes(std::string_view bytes) {
    LevelRecord record = blankRecord();
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), RecordSize), record.begin());
    return record;
}

namespace {
class StreamBytes : public PositionedBytes {
public:
    explicit StreamBytes(const std::filesystem::path& path) : in_(path, std::ios::binary) {
        in_.seekg(0, std::ios::end);
        const auto end = in_.tellg();
        // tellg() gives -1 when the file did not open, which counts as length 0.
        size_ = end < 0 ? 0 : static_cast<std::int64_t>(end);
    }
    bool good() const { return in_.is_open(); }
    std::int64_t size() const override { return size_; }
    std::optional<std::string> readAt(std::int64_t offset, std::size_t count) override {
        std::string out(count, '\0');
        // A read that met the end of the file leaves failbit set, and seekg() does nothing until
        // it is cleared.
        in_.clear();
        in_.seekg(offset);
        in_.read(out.data(), static_cast<std::streamsize>(count));
        if (in_.bad()) return std::nullopt;
        out.resize(static_cast<std::size_t>(in_.gcount()));
        return out;
    }

private:
    std::ifstream in_;
    std::int64_t size_ = 0;
};
}  // namespace

bool LevelFile::open(const std::filesystem::path& path) {
    auto file = std::make_unique<StreamBytes>(path);
    if (!file->good()) {
        close();
        return false;
    }
    open(std::move(file));
    return true;
}

void LevelFile::open(std::unique_ptr<PositionedBytes> file) {
    close();
    file_ = std::move(file);
    if (!file_) return;
    length_ = file_->size();
    const std::int64_t whole = length_ / RecordSize;
    // Capped before narrowing, since 32768 would not fit in 16 bits.
    count_ = static_cast<std::int16_t>(std::min<std::int64_t>(whole, std::numeric_limits<std::int16_t>::max()));
}

void LevelFile::close() {
    file_.reset();
    length_ = 0;
    count_ = 0;
}

LevelRecord LevelFile::record(std::int32_t n) {
    if (!file_ || n < 1) return blankRecord();
    const std::int64_t start = static_cast<std::int64_t>(n - 1) * RecordSize;
    // The check is against the length, not count_: a 700-byte file counts 2 levels, yet level 3
    // starts at 560 and yields 140 bytes plus 140 "0".
    if (start >= length_) return blankRecord();
    const auto bytes = file_->readAt(start, RecordSize);
    return bytes ? recordFromBytes(*bytes) : blankRecord();
}

}  // namespace tovrik
