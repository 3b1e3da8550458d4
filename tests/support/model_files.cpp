/*
 * Moves whole solution files and fixed-size level records between disk and memory, reporting
 * failure through the return value instead of filesystem exceptions.
 */
#include "model_files.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tovrik {

std::optional<std::string> readSolutionFile(const std::filesystem::path& path) {
    std::error_code ec;
    // On some systems a directory opens like a file, so it is turned away before the stream is
    // tried.
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    std::string moves((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return moves;
}

std::optional<LevelRecord> readLevelRecordFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    // A short file ends the read early without setting bad, so the cells it lacks keep their blank
    // values.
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
        // Opening for both reading and writing avoids truncation but needs an existing file, hence
        // the other mode for a new one.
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
