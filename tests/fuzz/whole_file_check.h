#pragma once
// The checks a WAV or MIDI file passes before the sound library gets it: the
// length they name is exactly what the file needs, so one byte less is
// refused, and whatever follows it is never read.

#include <string>

#include "fuzz_check.h"
#include "sound_file_checks.h"

namespace tovrik::audio {

using Check = std::optional<std::size_t> (*)(std::string_view);

inline void checkWhole(Check check, std::string_view bytes) {
    const auto needed = check(bytes);
    if (!needed) {
        // a prefix of a refused file is refused too
        for (std::size_t cut : {std::size_t{1}, std::size_t{2}, bytes.size() / 2})
            if (cut <= bytes.size()) FUZZ_CHECK(!check(bytes.substr(0, bytes.size() - cut)));
        return;
    }
    FUZZ_CHECK(*needed >= 12 && *needed <= bytes.size());
    FUZZ_CHECK(check(bytes.substr(0, *needed)) == needed);
    FUZZ_CHECK(!check(bytes.substr(0, *needed - 1)));
    const std::string longer = std::string(bytes) + std::string(3, '\xFF') + "MTrkdata";
    FUZZ_CHECK(check(longer) == needed);
}

}  // namespace tovrik::audio

