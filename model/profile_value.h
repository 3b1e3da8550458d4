#pragma once
// How a stored profile value reads as a number: the default when the key is
// missing, otherwise the whole number the text begins with, and 0 when it
// begins with none or is negative.

#include <cstdint>
#include <optional>
#include <string>

namespace tovrik {

std::int32_t profileIntFromText(const std::optional<std::string>& text, std::int32_t defaultValue);

}  // namespace tovrik
