#pragma once
// What the game checks of a sound or music file before it hands the bytes to
// the sound library: a file that ends early, or says it holds more than it
// does, is refused here, so the library never waits for bytes that never come.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tovrik::audio {

// The unsigned number of `bytes` bytes (at most 4) at `at`, least significant
// first, as RIFF files store them; the caller has checked the bytes are there.
std::uint32_t little(std::string_view b, std::size_t at, int bytes);

// The bytes a whole PCM WAV file needs: the RIFF header, every chunk up to
// and with the "data" chunk whole, a "fmt " chunk before it naming PCM of 8
// or 16 bits, at least one channel and a non-zero rate, and samples in the
// data chunk; never less than the RIFF header's own size. nullopt when the
// bytes are not such a file or are fewer than it needs.
std::optional<std::size_t> wholePcmWavLength(std::string_view bytes);

// Such a file's format and its data chunk's bytes.
struct PcmWav {
    std::uint32_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t bits = 0;  // 8 or 16
    std::string_view samples;
};
std::optional<PcmWav> readPcmWav(std::string_view bytes);

// The bytes a whole standard MIDI file needs: an "MThd" header of at least six
// bytes with format 0, 1 or 2, one track at least and a non-zero division,
// then as many "MTrk" chunks as it names (other chunks between them are
// skipped), each whole and every event in it complete. What follows the last
// track is not read.
std::optional<std::size_t> wholeMidiLength(std::string_view bytes);

}  // namespace tovrik::audio
