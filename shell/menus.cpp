/*
 * Builds the menu tree as a flat list in which an entry's level tells its depth, so a submenu's
 * entries follow their caption directly. The TOVRIK_MENU_BAR list is expanded with macros that
 * turn each kind of line into pushes onto that list. Entries hold pointers into the game's menu
 * state and handlers that refer to the game, so the game must outlive the tree.
 */
#include "shell/menus.h"

#include "core/level_setup.h"
#include "core/undo.h"
#include "editor/edit_bar.h"
#include "files/level_selection.h"
#include "files/replay.h"
#include "shell/appearance.h"
#include "shell/about.h"
#include "shell/help_links.h"
#include "shell/music.h"
#include "shell/startup.h"

namespace tovrik {

std::vector<MenuEntry> buildMenuTree(GameState& game) {
    MenuState& menus = game;
    // The handler pointer is captured by value because the returned function outlives this call.
    auto on = [&game](void (*handler)(GameState&)) { return [&game, handler] { handler(game); }; };
    std::vector<MenuEntry> t;
    // The entries of a submenu are a choice group, so each carries a tick.
    auto entry = [&t](int level, std::string name, MenuItem* item, std::function<void()> click = {}, bool checkable = false) {
        t.push_back(MenuEntry{level, std::move(name), item, std::move(click), checkable || level == 3});
    };
    auto sep = [&t](std::string name) { t.push_back(MenuEntry{2, std::move(name), nullptr, {}}); };

#define TOVRIK_MENU_ENTRY(name, caption) entry(1, #name, &menus.name);
#define TOVRIK_COMMAND_ENTRY(name, caption, shortcut, handler) entry(2, #name, &menus.name, on(handler));
#define TOVRIK_SWITCH_ENTRY(name, caption, shortcut, ticked, handler) entry(2, #name, &menus.name, on(handler), true);
// The caption gets no click of its own. The loop goes by the group's real size, not by count, and
// captures i by value: the entry named "(3)" passes 3 to the handler.
#define TOVRIK_CHOICE_ENTRY(name, caption, group, count, entries, handler)                              \
    entry(2, #name, &menus.name);                                                                         \
    for (std::size_t i = 0; i < menus.group.size(); ++i)                                                  \
        entry(3, #group "(" + std::to_string(i) + ")", &menus.group[i],                                   \
              [&game, i] { handler(game, static_cast<std::int16_t>(i)); });
#define TOVRIK_SEPARATOR_ENTRY(name) sep(#name);
    TOVRIK_MENU_BAR(TOVRIK_MENU_ENTRY, TOVRIK_COMMAND_ENTRY, TOVRIK_SWITCH_ENTRY, TOVRIK_CHOICE_ENTRY, TOVRIK_SEPARATOR_ENTRY)
#undef TOVRIK_MENU_ENTRY
#undef TOVRIK_COMMAND_ENTRY
#undef TOVRIK_SWITCH_ENTRY
#undef TOVRIK_CHOICE_ENTRY
#undef TOVRIK_SEPARATOR_ENTRY
    return t;
}

}  // namespace tovrik
