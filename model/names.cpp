/*
 * Trims typed names and tells whether one can stand as a plain file name.
 */
#include "model/names.h"

namespace tovrik {

std::string trimSpaces(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // Empty or all-space text ends here, so both positions below are valid.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char ch : name) {
        if (ch == '/' || ch == '\\' || ch == '\0') return false;
    }
    return true;
}

}  // namespace tovrik
