// Writes the game's sound effects and music into a folder:
//   tovrik_make_audio [folder]      (default: the current directory)
// Run it on assets/data/ after changing a sound or a note.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "audio_assets.h"

int main(int argc, char** argv) {
    // one folder at most: "--" before one whose name begins with '-', and
    // --help asks rather than names a folder
    CLI::App app;
    app.set_help_flag();
    bool help = false;
    app.add_flag("-h,--help", help);
    std::vector<std::string> words;
    app.add_option("folder", words);
    const char* const usage = "usage: tovrik_make_audio [folder]      (default: the current directory)\n";
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError&) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (help || words.size() > 1) {
        std::fputs(usage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    const std::filesystem::path folder = words.empty() ? "." : words[0];
    try {
        for (const auto& asset : tovrik::audio::makeAudioAssets()) {
            const auto path = folder / asset.file;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(asset.bytes.data()), static_cast<std::streamsize>(asset.bytes.size()));
            if (!out) {
                std::fprintf(stderr, "tovrik_make_audio: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("%s: %zu bytes\n", path.c_str(), asset.bytes.size());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tovrik_make_audio: %s\n", e.what());
        return 1;
    }
    return 0;
}
