#pragma once
// Names the cases of a table as the table says them: "push, bump, undo"
// becomes push_bump_undo, so a failing case reads by what it means.

#include <cctype>
#include <string>
#include <string_view>

namespace tovrik::testing {

// The case's words joined by single underscores: a valid, readable test name.
inline std::string caseName(std::string_view words) {
    std::string name;
    bool gap = false;
    for (const char ch : words) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            if (gap && !name.empty()) name += '_';
            name += ch;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P: each case carries a `name`.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return caseName(info.param.name);
    }
};

}  // namespace tovrik::testing
