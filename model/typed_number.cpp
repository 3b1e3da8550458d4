#include "model/typed_number.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tovrik {

namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

int hexValue(char ch) {
    if (isDigit(ch)) return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// "&H1F" and "&O17": plain values of their digits, no sign.
double radixNumber(const std::string& s, int radix) {
    double value = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
        const int d = hexValue(s[i]);
        if (d < 0 || d >= radix) break;
        value = value * radix + d;  // grows to infinity rather than wrapping
    }
    return value;
}

}  // namespace

double typedNumber(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (char ch : text)
        if (ch != ' ') s.push_back(ch);

    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h') return radixNumber(s, 16);
        if (s[1] == 'O' || s[1] == 'o') return radixNumber(s, 8);
        return 0;
    }

    // The longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const std::size_t mantissaStart = i;
    std::size_t intDigits = 0, leadingZeros = 0, fracDigits = 0;
    bool significant = false;
    while (i < s.size() && isDigit(s[i])) {
        if (s[i] != '0') significant = true;
        if (!significant) ++leadingZeros;
        ++intDigits;
        ++i;
    }
    std::size_t fracLeadingZeros = 0;  // counted only while no significant digit came before
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            if (s[i] != '0') significant = true;
            if (!significant) ++fracLeadingZeros;
            ++fracDigits;
            ++i;
        }
    }
    if (intDigits + fracDigits == 0) return 0;
    std::size_t end = i;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            expNegative = s[j] == '-';
            ++j;
        }
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) {
                // far beyond any exponent a double has, yet above any count of zeros a text can hold
                if (exponent < 100'000'000'000'000'000) exponent = exponent * 10 + (s[j] - '0');
                ++j;
            }
            if (expNegative) exponent = -exponent;
            end = j;
        }
    }

    // from_chars, unlike strtod, reads "." whatever the locale says.
    double value = 0;
    const char* first = s.data() + mantissaStart;
    const char* last = s.data() + end;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: which one follows from the
        // position of the first significant digit, in the whole part or after
        // the zeros that begin the fraction.
        const long long magnitude = intDigits > leadingZeros
                                        ? static_cast<long long>(intDigits - leadingZeros) + exponent
                                        : exponent - static_cast<long long>(fracLeadingZeros);
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest > 0.5) return down + 1;
    if (rest < 0.5) return down;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

std::int32_t roundedWithin(double value, std::int32_t low, std::int32_t high) {
    const double r = roundHalfEven(value);
    if (!(r >= low)) return low;  // also catches NaN
    if (r > high) return high;
    return static_cast<std::int32_t>(r);
}

}  // namespace tovrik
