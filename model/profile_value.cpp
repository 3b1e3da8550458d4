/*
 * Reads the leading whole number of a stored text digit by digit, limiting it to the 32-bit range.
 */
#include "model/profile_value.h"

#include <limits>

namespace tovrik {

std::int32_t profileIntFromText(const std::optional<std::string>& text, std::int32_t defaultValue) {
    if (!text) return defaultValue;
    const std::string& s = *text;
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    bool any = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        any = true;
        // Digits past the 32-bit maximum are skipped, so the 64-bit value cannot overflow:
        // 99999999999 stops at 9999999999 and is clamped below.
        if (value < std::numeric_limits<std::int32_t>::max()) value = value * 10 + (s[i] - '0');
        ++i;
    }
    // The default is for missing text only; "abc" and "-5" give 0.
    if (!any || negative) return 0;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace tovrik
