#pragma once
// Readers that take a path get the input through one file of a folder of the
// fuzz run's own, written anew for every input.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace tovrik::fuzz {

inline const std::filesystem::path& scratchDir() {
    struct Scratch {
        std::filesystem::path dir;
        Scratch() {
            std::string pattern = (std::filesystem::temp_directory_path() / "tovrik-fuzz-XXXXXX").string();
            if (!mkdtemp(pattern.data())) std::abort();
            dir = pattern;
        }
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    static const Scratch scratch;
    return scratch.dir;
}

inline std::filesystem::path scratchFile(const std::string& name, std::string_view bytes) {
    const auto path = scratchDir() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace tovrik::fuzz
