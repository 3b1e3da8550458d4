#pragma once
// The main window's enabling table: for each moment that sets the controls,
// one named row of their states. A handler names its row and applies it;
// a row leaves alone every control it does not name.

#include <optional>

#include "core/game_state.h"

namespace tovrik {

struct ControlRow {
    std::optional<bool> trace = std::nullopt;         // the Trace button shown
    std::optional<bool> undo = std::nullopt;          // "&Undo"
    std::optional<bool> originalSol = std::nullopt;   // "Load Original &Solution"
    std::optional<bool> selfSol = std::nullopt;       // "Load Sel&f-Edit Solution"
    std::optional<bool> otherSol = std::nullopt;      // "Load Ot&her Solution"
    std::optional<bool> select = std::nullopt;        // the character, background and scenery submenus
    std::optional<bool> loadOther = std::nullopt;     // "Load &Other Level"
    std::optional<bool> banner = std::nullopt;        // "Display Edit &Bar" enabled
    std::optional<bool> bannerTicked = std::nullopt;  // "Display Edit &Bar" ticked
    std::optional<bool> spriteTimer = std::nullopt;   // the man shifts from foot to foot
};

namespace rows {

// After start-up, "&New", a new level chosen or the next level reached: an
// original level in play, its look may be chosen.
inline constexpr ControlRow PlayingOriginal{.trace = false, .undo = false,
    .originalSol = true, .selfSol = false, .otherSol = false, .select = true, .loadOther = true, .banner = false,
    .spriteTimer = true};
// "&Edit New Level": an empty board in the editor; scenery, character and
// background stay as they are while a level is edited.
inline constexpr ControlRow EditingNewLevel{.trace = false, .undo = false,
    .originalSol = false, .selfSol = false, .otherSol = false, .select = false, .banner = true, .bannerTicked = true,
    .spriteTimer = true};
// "&Load Self-Edit Level": the level in the editor, its solution may be loaded.
inline constexpr ControlRow EditingSelfLevel{.trace = false, .undo = false,
    .originalSol = false, .selfSol = true, .otherSol = false, .select = false, .banner = true, .bannerTicked = true,
    .spriteTimer = true};
// "Load &Other Level": the level in play, its solution may be loaded.
inline constexpr ControlRow PlayingOtherLevel{.trace = false, .undo = false,
    .originalSol = false, .selfSol = false, .otherSol = true, .select = false, .banner = false, .bannerTicked = false,
    .spriteTimer = true};
// A solution has been read: the editor goes and the look is fixed while the
// level is set up again for the replay.
inline constexpr ControlRow ReplayStarting{.select = false, .banner = false,
    .bannerTicked = false, .spriteTimer = true};
// The replay waits for Trace; a replayed push cannot be taken back.
inline constexpr ControlRow Tracing{.trace = true, .undo = false};
// The replay has solved the level.
inline constexpr ControlRow TracingOver{.trace = false};
// The edit bar has gone with a saved or checked level; the board stays.
inline constexpr ControlRow EditorClosed{.banner = false, .bannerTicked = false};

}  // namespace rows

// Sets every control the row names.
void applyRow(MenuState& menus, const ControlRow& row);

}  // namespace tovrik
