#pragma once
// The state the whole game shares: the module-wide values and the variables
// and controls of the main window, the edit bar and the About window, under
// the game's own names. One instance lives for the whole run.

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "core/control_list.h"
#include "model/grid.h"
#include "model/level_record.h"
#include "ports/controls.h"
#include "ports/ports.h"
#include "model/surface.h"
#include "render/canvas.h"

namespace tovrik {

// What the main window is doing.
enum class Mode : std::int16_t {
    PlayOriginal = 0,
    EditLoaded = 1,
    PlayOther = 2,
    EditNew = 3,
    TestPlay = 4,
    TestOver = 5,
    Tracing = 6,
    EditClosed = 7,
    OtherSolved = 8,
};

// Which kind of level is on the board.
enum class Origin : std::int16_t {
    Original = 0,
    SelfEdited = 1,
    Other = 2,
    NewLevel = 3,
};

// The edit bar; it exists only while `loaded`.
struct EditBar {
    bool loaded = false;
    bool visible = false;
    int left = 0, top = 0;  // placed at the top centre of the screen when built
    static constexpr int ClientWidth = 401;
    static constexpr int ClientHeight = 38;
    std::array<Surface, 7> ssr_Object{};  // the palette pictures
    Surface pic_Object{32, 32};
#define TOVRIK_BUTTON_FIELD(name, caption, handler) Button name{caption};
    TOVRIK_EDIT_BAR_BUTTONS(TOVRIK_BUTTON_FIELD)
#undef TOVRIK_BUTTON_FIELD
};

// The About window: splash, About box and congratulation.
struct AboutWindow {
    static constexpr int ClientWidth = 497;
    static constexpr int ClientHeight = 255;
    bool loaded = false;
    int left = 0, top = 0;
    Surface pic_Icon{32, 32};
    Picture img_Notice0{true};
    Picture img_Author0{true};
    std::array<Picture, 4> img_Win{Picture{false}, Picture{false}, Picture{false}, Picture{false}};
    Timer tmr_Icon{100, true};
    Button btn_Ok{"&Continue"};
};

// The level in play: the board, the man, the counters and the moves.
struct PlayState {
    Grid Board;
    Grid LevelLayout;
    Mode GameMode = Mode::PlayOriginal;
    Origin LevelOrigin = Origin::Original;

    std::int16_t ManCol = 0, ManRow = 0;
    std::int16_t OriginCol = 0, OriginRow = 0;
    std::int16_t GoalCount = 0;
    std::int32_t StepCount = 0;
    std::string MoveHistory;
    std::int32_t LevelNumber = 1;
    std::int16_t LevelCount = 0;

    std::int16_t FacingFrame = 0;
    bool StepTaken = false;
    std::int16_t PrevManCol = 0, PrevManRow = 0;
    std::int16_t PushedCrateCol = 0, PushedCrateRow = 0;
    std::int16_t TracePos = 0;
    std::int16_t GoalFrame = 0;

    // What the man stands on, and the man himself, for the next step.
    Surface pic_SpriteSave{32, 32};
    Surface pic_SpriteMove{32, 32};
};

// Where the levels and solutions come from.
struct FilesState {
    std::string AppDir;
    std::string SelfLevelName;
    std::string OtherLevelName;
    std::string CurrentFileName;
    LevelFile levelFile;
    bool progressWarned = false;  // the player knows the profile cannot be written
};

// One choice per character or background, the first ticked; a caption too
// many or too few for the pictures' count does not build.
template <std::size_t N>
std::array<MenuItem, N> choiceItems(const char* const (&captions)[N]) {
    std::array<MenuItem, N> items;
    for (std::size_t i = 0; i < N; ++i) items[i] = MenuItem{captions[i], "", true, i == 0};
    return items;
}

// "&Orderly" (ticked) and "&Randomly", then Scenery&1 onwards, one per scenery.
inline std::array<MenuItem, 2 + SceneryTotal> sceneryItems() {
    std::array<MenuItem, 2 + SceneryTotal> items{MenuItem{"&Orderly", "", true, true}, MenuItem{"&Randomly"}};
    for (int i = 0; i < SceneryTotal; ++i) items[std::size_t(2 + i)] = MenuItem{"Scenery&" + std::to_string(i + 1)};
    return items;
}

// The main window's menu entries, in the order of the menu tree, its Trace
// button and its timers.
struct MenuState {
#define TOVRIK_MENU_FIELD(name, caption) MenuItem name{caption};
#define TOVRIK_COMMAND_FIELD(name, caption, shortcut, handler) MenuItem name{caption, shortcut};
#define TOVRIK_SWITCH_FIELD(name, caption, shortcut, ticked, handler) MenuItem name{caption, shortcut, true, ticked};
#define TOVRIK_CHOICE_FIELD(name, caption, group, count, entries, handler) \
    MenuItem name{caption};                                                \
    std::array<MenuItem, count> group = entries;
#define TOVRIK_NO_FIELD(name)
    TOVRIK_MENU_BAR(TOVRIK_MENU_FIELD, TOVRIK_COMMAND_FIELD, TOVRIK_SWITCH_FIELD, TOVRIK_CHOICE_FIELD, TOVRIK_NO_FIELD)
#undef TOVRIK_MENU_FIELD
#undef TOVRIK_COMMAND_FIELD
#undef TOVRIK_SWITCH_FIELD
#undef TOVRIK_CHOICE_FIELD
#undef TOVRIK_NO_FIELD

    Button btn_Trace{"&Trace", false};
    Timer tmr_Sprite{500, true};
    Timer tmr_Goal{100, true};
    Timer tmr_Icon{0, true};
};

// The windows beside the main one: the edit bar with the editor's choice,
// the About window with its walking man.
struct WindowsState {
    EditBar frm_Edit;
    std::int16_t SelectedObject = 1;
    std::int16_t CrateCount = 0;

    AboutWindow frm_About;
    std::int16_t IconFrame = 0;

    bool unloaded = false;  // shutdown has run
};

// The music being played.
struct MusicState {
    std::int16_t SongNumber = 0;
    bool MusicPlaying = false;
};

// The whole game's state, in its parts: the look and the drawing target
// (Canvas), the level in play, the files, the menus, the other windows, the
// music. Every value keeps the game's own name, so game.Board and
// game.mnu_Undo read as they always have. A handler takes the whole state,
// as the menu tree and the windows call it, and binds the parts it works on
// in its first lines (const where it only reads them):
//     PlayState& play = game;
//     const MenuState& menus = game;
// Through `game` itself it reaches only the ports, the random generator and
// the handlers it calls on. A helper that needs a part and no port takes the
// part.
struct GameState : Canvas, PlayState, FilesState, MenuState, WindowsState, MusicState {
    Ports ports;
    std::mt19937 random;  // the random scenery
};

// Every file of the game directory is read and written through this.
GameDir& gameDir(GameState& game);

// Plays a sound effect when "Soun&d" is ticked.
void playSound(GameState& game, const char* file);

// The game's warning: the undo sound when sound is on, then the message.
void warn(GameState& game, const std::string& text);

// Asks the main window to show its image.
void refreshMain(GameState& game);

// Covers the main window's client area with the background.
void fillBackground(GameState& game);
// Redraws the step counter with StepCount.
void drawStepCounter(Canvas& canvas, const PlayState& play);

// Profile section "Tvk" with the integer reading rule.
std::int32_t GetProfileInt(GameState& game, const std::string& key, std::int32_t defaultValue);
// A failed write of "Level" or "SelfLevel" tells the player, once a run, that progress cannot be kept.
bool WriteProfileString(GameState& game, const std::string& key, const std::string& text);

// The highest number a self-edited level may have.
inline constexpr std::int32_t LastSelfLevelNumber = 32767;
// The number a new level gets: the first after "SelfLevel" with no file "self.N".
std::int64_t nextSelfLevelNumber(GameState& game);

inline constexpr const char* Title = "TOVRIK";
inline constexpr const char* ProfileSection = "Tvk";

}  // namespace tovrik
