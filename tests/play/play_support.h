#pragma once
// Small helpers shared by the play suites.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/control_list.h"
#include "driver.h"

namespace tovrik::testing {

// n original levels, each solved by "999"; up to level 13, level i has its
// man at board column i + 1 of row 3, so the man's column tells which level
// is on the board.
inline std::vector<std::string> numberedLevels(int n) {
    std::vector<std::string> levels;
    for (int i = 1; i <= n; ++i) levels.push_back(record({"#######", "#@ $ .#", "#######"}, 1 + (i - 1) % 13, 2));
    return levels;
}

// A single-level file: man at board (5, 6), a crate and a goal to his right.
inline std::string singleLevel() { return record({"######", "#@$ .#", "######"}, 4, 5); }

// The states the enabling table sets in the main window, in one line: each
// column's label, the columns of one label run together.
inline std::string controlState(Driver& d) {
    const MenuState& menus = d.game;
    std::string s;
    std::string_view shown;
    auto show = [&](std::string_view label, std::initializer_list<bool> states) {
        if (label != shown) {
            if (!s.empty()) s += ' ';
            s += label;
            s += ':';
            shown = label;
        }
        for (bool on : states) s += on ? '1' : '0';
    };
#define TOVRIK_STATE_OF(part, state) part.state,
#define TOVRIK_SHOW_COLUMN(column, label, ...) show(label, {TOVRIK_EACH_STATE(TOVRIK_STATE_OF, menus, __VA_ARGS__)});
    TOVRIK_MAIN_WINDOW_COLUMNS(TOVRIK_SHOW_COLUMN)
#undef TOVRIK_SHOW_COLUMN
#undef TOVRIK_STATE_OF
    return s;
}

inline constexpr const char* OriginalRow = "trace:0 undo:0 sol:100 select:111 bar:00 other:1 man:1";
inline constexpr const char* SelfRow = "trace:0 undo:0 sol:010 select:000 bar:11 other:1 man:1";
inline constexpr const char* OtherRow = "trace:0 undo:0 sol:001 select:000 bar:00 other:1 man:1";

}  // namespace tovrik::testing
