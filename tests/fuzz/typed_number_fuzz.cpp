// The typed number against the C library's own reading of the same prefix,
// and the rounding rule that every counter and setting takes it through.

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "model/typed_number.h"
#include "fuzz_check.h"

using namespace tovrik;

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzzBytes(data, size));
    const double v = typedNumber(text);
    FUZZ_CHECK(!std::isnan(v));

    // Spaces count for nothing, wherever they stand.
    std::string s;
    for (char c : text)
        if (c != ' ') s.push_back(c);
    FUZZ_CHECK(typedNumber(s) == v);

    // A decimal number reads as strtod reads it, to the last bit, infinities
    // and numbers too small for a double included.
    std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    const bool decimal = i < s.size() && (digit(s[i]) || s[i] == '.') &&
                         !(s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X'));
    // (a NUL ends the number for both, as any other character does)
    if (decimal) {
        const double expected = std::strtod(s.c_str(), nullptr);
        FUZZ_CHECK(v == expected);
    } else if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        // "&H" and "&O": the digits' value, never negative
        const bool hex = s[1] == 'H' || s[1] == 'h';
        std::size_t end = 2;
        while (end < s.size() && (hex ? std::isxdigit(static_cast<unsigned char>(s[end])) : s[end] >= '0' && s[end] <= '7'))
            ++end;
        FUZZ_CHECK(v >= 0);
        if (end - 2 <= (hex ? 13u : 17u))  // exactly representable
            FUZZ_CHECK(v == static_cast<double>(std::strtoull(s.substr(2, end - 2).c_str(), nullptr, hex ? 16 : 8)));
    } else {
        FUZZ_CHECK(v == 0);
    }

    // Whatever was typed, a setting gets a value within its range.
    const std::int32_t lows[] = {0, 1, -32768, std::numeric_limits<std::int32_t>::min()};
    const std::int32_t highs[] = {0, 9999, 32767, std::numeric_limits<std::int32_t>::max()};
    for (auto low : lows)
        for (auto high : highs) {
            if (low > high) continue;
            const std::int32_t r = roundedWithin(v, low, high);
            FUZZ_CHECK(r >= low && r <= high);
            if (std::isfinite(v) && v >= low && v <= high) FUZZ_CHECK(std::fabs(r - v) <= 0.5);
        }
    const double r = roundHalfEven(v);
    FUZZ_CHECK(std::isinf(v) ? r == v : (std::fabs(r - v) <= 0.5 && r == std::floor(r)));
    return 0;
}

// strtod reads "." by the C locale, which a fuzz run never changes.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_NUMERIC, "C");
    return 0;
}
