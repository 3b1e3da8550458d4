#include "model/names.h"

#include <system_error>

namespace tovrik {

std::string trimSpaces(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char ch : name) {
        if (ch == '/' || ch == '\\' || ch == '\0') return false;
    }
    return true;
}

std::optional<std::filesystem::path> existingFileIn(const std::filesystem::path& dir, const std::string& name) {
    if (!isPlainFileName(name)) return std::nullopt;
    namespace fs = std::filesystem;
    const fs::path base = dir.empty() ? fs::path(".") : dir;
    const fs::path path = base / name;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const fs::path real = fs::canonical(path, ec);
    if (ec) return std::nullopt;
    const fs::path realDir = fs::canonical(base, ec);
    if (ec || real.parent_path() != realDir) return std::nullopt;
    return path;
}

std::optional<std::filesystem::path> writableFileIn(const std::filesystem::path& dir, const std::string& name) {
    if (!isPlainFileName(name)) return std::nullopt;
    namespace fs = std::filesystem;
    const fs::path path = (dir.empty() ? fs::path(".") : dir) / name;
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return path;
    if (ec) return std::nullopt;
    return existingFileIn(dir, name);
}

}  // namespace tovrik
