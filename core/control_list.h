#pragma once
// Every control the player presses, each named once. The menu state, the menu
// tree and its Qt menu bar, the edit bar and its window, the enabling table
// and the tests' view of it are all expanded from these lists, so a control
// added here reaches every one of them or the build says where it does not.

// The main window's menu bar, in the order it shows them:
//   MENU(name, caption)                                a menu of the bar
//   COMMAND(name, caption, shortcut, handler)          an entry that runs a handler
//   SWITCH(name, caption, shortcut, ticked, handler)   an entry that carries a tick
//   CHOICE(name, caption, group, count, entries, handler)
//       a submenu whose `count` entries `group` (made by `entries`) are one
//       choice: each carries a tick, and its handler is told the index of
//       the one chosen
//   SEPARATOR(name)
#define TOVRIK_MENU_BAR(MENU, COMMAND, SWITCH, CHOICE, SEPARATOR)                                           \
    MENU(mnu_Game, "&Game")                                                                                 \
    COMMAND(mnu_NewGame, "&New", "Ctrl+N", mnu_NewGame_Click)                                               \
    SEPARATOR(mnu_ReplaySep)                                                                                \
    COMMAND(mnu_Level, "&Replay Original Level", "Ctrl+R", mnu_Level_Click)                                 \
    SEPARATOR(mnu_UndoSep)                                                                                  \
    COMMAND(mnu_Undo, "&Undo", "Ctrl+U", mnu_Undo_Click)                                                    \
    SEPARATOR(mnu_LevelSep)                                                                                 \
    COMMAND(mnu_Edit, "&Edit New Level", "Ctrl+E", mnu_Edit_Click)                                          \
    COMMAND(mnu_LoadSelf, "&Load Self-Edit Level", "Ctrl+L", mnu_LoadSelf_Click)                            \
    COMMAND(mnu_LoadOther, "Load &Other Level", "Ctrl+O", mnu_LoadOther_Click)                              \
    SEPARATOR(mnu_SolutionSep)                                                                              \
    COMMAND(mnu_LoadOriginalSol, "Load Original &Solution", "Ctrl+S", mnu_LoadOriginalSol_Click)            \
    COMMAND(mnu_LoadSelfSol, "Load Sel&f-Edit Solution", "Ctrl+F", mnu_LoadSelfSol_Click)                   \
    COMMAND(mnu_LoadOtherSol, "Load Ot&her Solution", "Ctrl+H", mnu_LoadOtherSol_Click)                     \
    COMMAND(mnu_WorldRecord, "&World Records Online", "Ctrl+W", mnu_WorldRecord_Click)                      \
    SEPARATOR(mnu_ExitSep)                                                                                  \
    COMMAND(mnu_Exit, "E&xit", "Ctrl+X", mnu_Exit_Click)                                                    \
    MENU(mnu_Option, "&Options")                                                                            \
    SWITCH(mnu_Music, "Musi&c", "Ctrl+C", true, mnu_Music_Click)                                            \
    SWITCH(mnu_Sound, "Soun&d", "Ctrl+D", true, mnu_Sound_Click)                                            \
    SEPARATOR(mnu_SelectSep)                                                                                \
    CHOICE(mnu_SelectMan, "&Select Character", mnu_Man, CharacterTotal, choiceItems({"&Tibbo", "&Wenna"}),   \
           mnu_Man_Click)                                                                                   \
    CHOICE(mnu_SelectBack, "Select &Background", mnu_Back, BackgroundTotal, choiceItems({"&Green", "&Blue"}), \
           mnu_Back_Click)                                                                                  \
    CHOICE(mnu_SelectScenery, "Select Scener&y", mnu_Scenery, 2 + SceneryTotal, sceneryItems(), mnu_Scenery_Click) \
    SEPARATOR(mnu_BannerSep)                                                                                \
    SWITCH(mnu_DisBanner, "Display Edit &Bar", "Ctrl+B", false, mnu_DisBanner_Click)                        \
    MENU(mnu_Help, "&Help")                                                                                 \
    COMMAND(mnu_Contents, "Con&tents", "F1", mnu_Contents_Click)                                            \
    SEPARATOR(mnu_WebSep)                                                                                   \
    COMMAND(mnu_Web, "&Orvanta Web Site", "Ctrl+M", mnu_Web_Click)                                          \
    COMMAND(mnu_Faq, "FA&Q Online", "Ctrl+Q", mnu_Faq_Click)                                                \
    SEPARATOR(mnu_AboutSep)                                                                                 \
    COMMAND(mnu_About, "&About Tovrik", "Ctrl+A", mnu_About_Click)

// The edit bar's buttons, left to right beside the palette:
//   BUTTON(name, caption, handler)
#define TOVRIK_EDIT_BAR_BUTTONS(BUTTON)  \
    BUTTON(btn_Edit, "&Edit", btn_Edit_Click) \
    BUTTON(btn_Test, "&Test", btn_Test_Click) \
    BUTTON(btn_Exit, "E&xit", btn_Exit_Click)

// The columns of the main window's enabling table: each names the states it
// sets, and the label and letters the tests' view shows them by. The three
// "Select" submenus go together: the look is chosen or fixed as one.
//   COLUMN(column, label, states...)
#define TOVRIK_MAIN_WINDOW_COLUMNS(COLUMN)                                                        \
    COLUMN(trace, "trace", btn_Trace.visible)                                                     \
    COLUMN(undo, "undo", mnu_Undo.enabled)                                                        \
    COLUMN(originalSol, "sol", mnu_LoadOriginalSol.enabled)                                       \
    COLUMN(selfSol, "sol", mnu_LoadSelfSol.enabled)                                               \
    COLUMN(otherSol, "sol", mnu_LoadOtherSol.enabled)                                             \
    COLUMN(select, "select", mnu_SelectMan.enabled, mnu_SelectBack.enabled, mnu_SelectScenery.enabled) \
    COLUMN(banner, "bar", mnu_DisBanner.enabled)                                                  \
    COLUMN(bannerTicked, "bar", mnu_DisBanner.checked)                                            \
    COLUMN(loadOther, "other", mnu_LoadOther.enabled)                                             \
    COLUMN(spriteTimer, "man", tmr_Sprite.enabled)

// The columns of the edit bar's enabling table.
#define TOVRIK_EDIT_BAR_COLUMNS(COLUMN)    \
    COLUMN(editButton, "edit", btn_Edit.enabled) \
    COLUMN(testButton, "test", btn_Test.enabled)

// Hands each of a column's states, as a member of `part`, to F(part, state):
// a column names one to three states.
#define TOVRIK_EACH_STATE(F, part, ...) \
    TOVRIK_PICK_EACH(__VA_ARGS__, TOVRIK_EACH_STATE3, TOVRIK_EACH_STATE2, TOVRIK_EACH_STATE1, )(F, part, __VA_ARGS__)
#define TOVRIK_PICK_EACH(a, b, c, each, ...) each
#define TOVRIK_EACH_STATE1(F, part, a) F(part, a)
#define TOVRIK_EACH_STATE2(F, part, a, b) F(part, a) F(part, b)
#define TOVRIK_EACH_STATE3(F, part, a, b, c) F(part, a) F(part, b) F(part, c)
