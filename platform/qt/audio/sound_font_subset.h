#pragma once
// The part of a General MIDI sound font that the game's pieces play. The
// synthesizer keeps a large record for every zone of every instrument in a
// font, and a General MIDI font has thousands: giving it only the presets the
// pieces choose keeps most of that memory free. The samples stay where they
// are in the font's file and are read from there as before.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace tovrik::audio {

// A preset by its bank and program; the drum kits are in bank 128.
using Preset = std::pair<int, int>;

// The presets a standard MIDI file may sound: those its program changes
// choose, on the banks its bank selects name, with the ones the synthesizer
// falls back to and those every channel has before any choice. Null when the
// bytes are not a whole MIDI file.
std::optional<std::set<Preset>> presetsOf(std::string_view midi);

// A font's "pdta" list (its body, after the list type) with only the given
// presets and the instruments they use; every sample header is kept, so the
// samples are found where they were. Null when the list is not whole and
// sound, or holds none of the presets.
std::optional<std::string> cutPresetData(std::string_view pdta, const std::set<Preset>& presets);

// The cut font as the synthesizer reads it: a new RIFF header, then the
// font file's own bytes [keptFrom, keptTo) (its information and samples,
// never held here), then the new preset data list.
struct FontSubset {
    std::string header;
    std::uint64_t keptFrom = 0, keptTo = 0;
    std::string presetData;
    std::uint64_t size() const { return header.size() + (keptTo - keptFrom) + presetData.size(); }
};

// Reads only the font file's chunk headers and preset data. Null when the
// file is no sound font with its preset data last, or cannot be cut.
std::optional<FontSubset> cutSoundFontFile(const std::string& path, const std::set<Preset>& presets);

}  // namespace tovrik::audio
