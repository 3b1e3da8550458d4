#pragma once
// The four sound effects, synthesised sample by sample so that they are
// ours and rebuild byte for byte: mono, 16 bits, 22050 Hz.

#include <cstdint>
#include <string>
#include <vector>

namespace tovrik::audio {

inline constexpr int kEffectRate = 22050;

// A finished effect: its samples and the WAV file that holds them.
struct Effect {
    std::string file;
    std::vector<std::int16_t> samples;
};

Effect makeMoveEffect();  // crate pushed onto floor: a soft wooden thud
Effect makeGoalEffect();  // crate pushed onto a goal: a bright two-note chime
Effect makeWinEffect();   // level solved: a short rising fanfare
Effect makeUndoEffect();  // undo and warnings: a quick falling blip

std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int rate);

}  // namespace tovrik::audio
