// The WAV check of the sound effects.

#include "whole_file_check.h"

using namespace tovrik::audio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file = fuzzBytes(data, size);
    checkWhole(wholePcmWavLength, file);
    // the smallest whole file: header, a 16-byte "fmt " chunk, one byte of samples
    if (const auto n = wholePcmWavLength(file)) FUZZ_CHECK(file.substr(0, 4) == "RIFF" && *n >= 45);
    return 0;
}
