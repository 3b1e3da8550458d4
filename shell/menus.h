#pragma once
// The main window's menu tree: every entry with its model and its handler,
// in the order the menu bar shows them.

#include <functional>
#include <string>
#include <vector>

#include "core/game_state.h"

namespace tovrik {

struct MenuEntry {
    int level = 1;             // 1 the menu bar, 2 a menu's entries, 3 a submenu's entries
    std::string name;          // mnu_NewGame, mnu_Scenery(3), mnu_ReplaySep, ...
    MenuItem* item = nullptr;  // nullptr for a separator
    std::function<void()> click;  // empty for group captions and separators
    bool checkable = false;    // a switch or one of a choice group: it carries a tick
    bool isSeparator() const { return item == nullptr; }
};

std::vector<MenuEntry> buildMenuTree(GameState& game);

}  // namespace tovrik
