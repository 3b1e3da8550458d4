// Writes the game's sound effects and music into a folder:
//   tovrik_make_audio [folder]      (default: the current directory)
// Run it on assets/data/ after changing a sound or a note.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "audio_assets.h"

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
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
