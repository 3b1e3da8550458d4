/*
 * Reads and writes solutions as raw bytes, without checking that they are moves.
 */
#include "model/solution_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tovrik {

std::optional<std::string> readSolutionFile(const std::filesystem::path& path) {
    std::error_code ec;
    // A directory can open as a stream on some platforms, so it is turned away first.
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    std::string moves((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    // An empty file gives an empty string, not nullopt.
    return moves;
}

bool writeSolutionFile(const std::filesystem::path& path, const std::string& moves) {
    // Truncating leaves no tail of a longer earlier solution.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return false;
    out.write(moves.data(), static_cast<std::streamsize>(moves.size()));
    out.flush();
    const bool ok = static_cast<bool>(out);
    out.close();
    return ok && !out.fail();
}

}  // namespace tovrik
