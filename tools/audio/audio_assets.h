#pragma once
// Every sound and music file the game ships, as the generator writes them.

#include <cstdint>
#include <string>
#include <vector>

namespace tovrik::audio {

struct AudioAsset {
    std::string file;
    std::vector<std::uint8_t> bytes;
};

std::vector<AudioAsset> makeAudioAssets();

}  // namespace tovrik::audio
