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
    GameState* s = &game;
    auto on = [s](void (*handler)(GameState&)) { return [s, handler] { handler(*s); }; };
    std::vector<MenuEntry> t;
    // The entries of a submenu are a choice group, so each carries a tick.
    auto entry = [&t](int level, std::string name, MenuItem* item, std::function<void()> click = {}, bool checkable = false) {
        t.push_back(MenuEntry{level, std::move(name), item, std::move(click), checkable || level == 3});
    };
    constexpr bool Switch = true;
    auto sep = [&t](std::string name) { t.push_back(MenuEntry{2, std::move(name), nullptr, {}}); };

    entry(1, "mnu_Game", &menus.mnu_Game);
    entry(2, "mnu_NewGame", &menus.mnu_NewGame, on(mnu_NewGame_Click));
    sep("mnu_ReplaySep");
    entry(2, "mnu_Level", &menus.mnu_Level, on(mnu_Level_Click));
    sep("mnu_UndoSep");
    entry(2, "mnu_Undo", &menus.mnu_Undo, on(mnu_Undo_Click));
    sep("mnu_LevelSep");
    entry(2, "mnu_Edit", &menus.mnu_Edit, on(mnu_Edit_Click));
    entry(2, "mnu_LoadSelf", &menus.mnu_LoadSelf, on(mnu_LoadSelf_Click));
    entry(2, "mnu_LoadOther", &menus.mnu_LoadOther, on(mnu_LoadOther_Click));
    sep("mnu_SolutionSep");
    entry(2, "mnu_LoadOriginalSol", &menus.mnu_LoadOriginalSol, on(mnu_LoadOriginalSol_Click));
    entry(2, "mnu_LoadSelfSol", &menus.mnu_LoadSelfSol, on(mnu_LoadSelfSol_Click));
    entry(2, "mnu_LoadOtherSol", &menus.mnu_LoadOtherSol, on(mnu_LoadOtherSol_Click));
    entry(2, "mnu_WorldRecord", &menus.mnu_WorldRecord, on(mnu_WorldRecord_Click));
    sep("mnu_ExitSep");
    entry(2, "mnu_Exit", &menus.mnu_Exit, on(mnu_Exit_Click));

    entry(1, "mnu_Option", &menus.mnu_Option);
    entry(2, "mnu_Music", &menus.mnu_Music, on(mnu_Music_Click), Switch);
    entry(2, "mnu_Sound", &menus.mnu_Sound, on(mnu_Sound_Click), Switch);
    sep("mnu_SelectSep");
    entry(2, "mnu_SelectMan", &menus.mnu_SelectMan);
    for (std::int16_t i = 0; i < CharacterTotal; ++i)
        entry(3, "mnu_Man(" + std::to_string(i) + ")", &menus.mnu_Man[static_cast<std::size_t>(i)], [s, i] { mnu_Man_Click(*s, i); });
    entry(2, "mnu_SelectBack", &menus.mnu_SelectBack);
    for (std::int16_t i = 0; i < BackgroundTotal; ++i)
        entry(3, "mnu_Back(" + std::to_string(i) + ")", &menus.mnu_Back[static_cast<std::size_t>(i)], [s, i] { mnu_Back_Click(*s, i); });
    entry(2, "mnu_SelectScenery", &menus.mnu_SelectScenery);
    for (std::int16_t i = 0; i < 2 + SceneryTotal; ++i)
        entry(3, "mnu_Scenery(" + std::to_string(i) + ")", &menus.mnu_Scenery[static_cast<std::size_t>(i)],
              [s, i] { mnu_Scenery_Click(*s, i); });
    sep("mnu_BannerSep");
    entry(2, "mnu_DisBanner", &menus.mnu_DisBanner, on(mnu_DisBanner_Click), Switch);

    entry(1, "mnu_Help", &menus.mnu_Help);
    entry(2, "mnu_Contents", &menus.mnu_Contents, on(mnu_Contents_Click));
    sep("mnu_WebSep");
    entry(2, "mnu_Web", &menus.mnu_Web, on(mnu_Web_Click));
    entry(2, "mnu_Faq", &menus.mnu_Faq, on(mnu_Faq_Click));
    sep("mnu_AboutSep");
    entry(2, "mnu_About", &menus.mnu_About, on(mnu_About_Click));
    return t;
}

}  // namespace tovrik
