#pragma once
// The number a typed text begins with.

#include <cstdint>
#include <string>

namespace tovrik {

// Spaces are ignored wherever they stand; a sign, a decimal fraction and an
// exponent are allowed, "&H" and "&O" introduce hexadecimal and octal
// digits; reading stops at the first other character; no number reads 0.
// A number too large for a double reads as an infinity of its sign, so it
// fails every range check instead of wrapping.
double typedNumber(const std::string& text);

// The nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
double roundHalfEven(double value);

// The rounded value held in [low, high]: what a counter or a whole-number
// setting can take from any typed value, infinities included.
std::int32_t roundedWithin(double value, std::int32_t low, std::int32_t high);

}  // namespace tovrik
