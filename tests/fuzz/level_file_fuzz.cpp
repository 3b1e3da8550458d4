// The level file and single-level files: any bytes give whole records by
// position, what is missing reads as outside, and a record survives being
// decoded and written again digit for digit.

#include <algorithm>

#include "model/level_record.h"
#include "model_files.h"
#include "fuzz_check.h"
#include "scratch_file.h"

using namespace tovrik;

namespace {

LevelRecord expectedRecord(std::string_view bytes, std::size_t start) {
    LevelRecord r = blankRecord();
    if (start < bytes.size()) {
        const std::size_t n = std::min<std::size_t>(RecordSize, bytes.size() - start);
        std::copy_n(bytes.data() + start, n, r.begin());
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzBytes(data, size);
    const auto path = fuzz::scratchFile("tovrik.tvk", bytes);

    LevelFile file;
    FUZZ_CHECK(file.open(path));
    FUZZ_CHECK(file.levelCount() == static_cast<std::int16_t>(std::min<std::size_t>(size / RecordSize, 32767)));
    const std::int32_t count = file.levelCount();
    // every whole record, the partial one after them, and numbers no file has
    for (std::int32_t n : {-1, 0, 1, 2, count, count + 1, count + 2, 32767, 32768}) {
        const LevelRecord r = file.record(n);
        const LevelRecord want = n < 1 ? blankRecord() : expectedRecord(bytes, static_cast<std::size_t>(n - 1) * RecordSize);
        FUZZ_CHECK(r == want);
    }
    file.close();
    FUZZ_CHECK(!file.isOpen() && file.levelCount() == 0);

    const auto single = readLevelRecordFile(path);
    FUZZ_CHECK(single && *single == expectedRecord(bytes, 0));

    // decoding gives codes 0..9 only; encoding them again keeps every digit
    // and writes anything else as "0"
    const Grid g = decodeRecord(*single);
    const LevelRecord again = encodeRecord(g);
    for (int k = 0; k < RecordSize; ++k) {
        const char c = (*single)[static_cast<std::size_t>(k)];
        FUZZ_CHECK(g.raw(k) >= 0 && g.raw(k) <= 9);
        FUZZ_CHECK(again[static_cast<std::size_t>(k)] == (c >= '0' && c <= '9' ? c : '0'));
    }
    FUZZ_CHECK(decodeRecord(again) == g);

    // writing a record keeps what the file holds beyond it
    const auto target = fuzz::scratchFile("self.1", bytes);
    FUZZ_CHECK(writeLevelRecordFile(target, again));
    const auto back = readLevelRecordFile(target);
    FUZZ_CHECK(back && *back == again);
    FUZZ_CHECK(std::filesystem::file_size(target) == std::max<std::size_t>(size, RecordSize));
    return 0;
}
