#pragma once
// Small helpers shared by the play suites.

#include <string>
#include <vector>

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

// The states the enabling rules govern, in one line:
// trace, undo, the three solution entries, the three "Select" submenus, the edit bar entry (enabled/ticked).
inline std::string controlState(Driver& d) {
    const GameState& g = d.game;
    auto b = [](bool v) { return v ? '1' : '0'; };
    std::string s;
    s += "trace:";
    s += b(g.btn_Trace.visible);
    s += " undo:";
    s += b(g.mnu_Undo.enabled);
    s += " sol:";
    s += b(g.mnu_LoadOriginalSol.enabled);
    s += b(g.mnu_LoadSelfSol.enabled);
    s += b(g.mnu_LoadOtherSol.enabled);
    s += " select:";
    s += b(g.mnu_SelectMan.enabled);
    s += b(g.mnu_SelectBack.enabled);
    s += b(g.mnu_SelectScenery.enabled);
    s += " bar:";
    s += b(g.mnu_DisBanner.enabled);
    s += b(g.mnu_DisBanner.checked);
    return s;
}

inline constexpr const char* OriginalRow = "trace:0 undo:0 sol:100 select:111 bar:00";
inline constexpr const char* SelfRow = "trace:0 undo:0 sol:010 select:000 bar:11";
inline constexpr const char* OtherRow = "trace:0 undo:0 sol:001 select:000 bar:00";

}  // namespace tovrik::testing
