#include "effect_sound_port.h"

#include <filesystem>

#include "ports/game_dir.h"

namespace tovrik::audio {

// No effect of the game comes near this.
constexpr std::size_t MaxEffectBytes = 64u << 20;

EffectSoundPort::EffectSoundPort(GameDir& files, EffectOptions options) : files_(files), effects_(std::move(options)) {}

void EffectSoundPort::PlaySoundAsync(const std::string& file) {
    auto found = loaded_.find(file);
    if (found == loaded_.end()) {
        // A file that is missing now may be there next time.
        std::error_code error;
        if (file.empty() || !std::filesystem::is_regular_file(file, error)) return;
        // Read by the game directory's rules: no link leading out of it.
        const std::filesystem::path p(file);
        const FileResult read = files_.read(p.has_parent_path() ? p.parent_path() : std::filesystem::path("."),
                                            p.filename().string(), MaxEffectBytes);
        std::shared_ptr<const EffectSamples> samples;
        if (read.ok())
            if (const auto wav = readPcmWav(read.bytes)) samples = std::make_shared<const EffectSamples>(toEffectSamples(*wav));
        found = loaded_.emplace(file, std::move(samples)).first;
    }
    if (found->second) effects_.play(found->second);
}

}  // namespace tovrik::audio
