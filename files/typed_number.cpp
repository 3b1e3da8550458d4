/*
 * Turns typed text into a double through the C library's atof.
 */
#include "files/typed_number.h"

#include <cstdlib>

namespace tovrik {

double typedNumber(const std::string& text) { return std::atof(text.c_str()); }

}  // namespace tovrik
