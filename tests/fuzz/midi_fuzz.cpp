// The MIDI check of the music.

#include "whole_file_check.h"

using namespace tovrik::audio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file = fuzzBytes(data, size);
    checkWhole(wholeMidiLength, file);
    // the smallest whole file: the header and one empty track
    if (const auto n = wholeMidiLength(file)) FUZZ_CHECK(file.substr(0, 4) == "MThd" && *n >= 22);
    return 0;
}
