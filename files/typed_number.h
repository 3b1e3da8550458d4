#pragma once
// The number a typed text begins with.

#include <string>

namespace tovrik {

// Spaces are ignored wherever they stand; a sign, a decimal fraction and an
// exponent are allowed, "&H" and "&O" introduce hexadecimal and octal
// digits; reading stops at the first other character; no number reads 0.
double typedNumber(const std::string& text);

}  // namespace tovrik
