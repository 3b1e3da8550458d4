// How a profile value reads as a number, against the C library's reading of
// the same text; a number the game writes reads back as itself.

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "model/profile_value.h"
#include "fuzz_check.h"

using namespace tovrik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    std::int32_t fallback;
    std::memcpy(&fallback, data + 1, 4);
    const std::string text(fuzzBytes(data + 5, size - 5));
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();

    // a missing key gives the caller's default, whatever it is
    FUZZ_CHECK(profileIntFromText(std::nullopt, fallback) == fallback);

    const std::int32_t v = profileIntFromText(text, fallback);
    FUZZ_CHECK(v >= 0);
    // strtoll skips more kinds of space than the profile does: compare only
    // where the text begins with spaces and tabs alone
    const std::size_t first = text.find_first_not_of(" \t");
    const bool comparable = first == std::string::npos || !std::isspace(static_cast<unsigned char>(text[first]));
    if (comparable) {
        const long long expected = std::strtoll(text.c_str(), nullptr, 10);
        FUZZ_CHECK(v == (expected < 0 ? 0 : expected > Max ? Max : expected));
    }

    // the game writes plain decimal numbers; each reads back as itself
    const std::int32_t n = fallback == std::numeric_limits<std::int32_t>::min() ? 0 : std::abs(fallback);
    FUZZ_CHECK(profileIntFromText(std::to_string(n), -1) == n);
    // and what follows a number, when it is not a digit, changes nothing
    if (text.empty() || text[0] < '0' || text[0] > '9') FUZZ_CHECK(profileIntFromText(std::to_string(n) + text, -1) == n);
    return 0;
}
