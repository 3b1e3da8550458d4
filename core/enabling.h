#pragma once
// The enabling table: what the player may press at each moment of the game.
// For each moment that changes it, one named row of the states of the main
// window's controls or of the edit bar's, and the named rules for the ticks a
// choice or a switch sets. Every enabled, ticked and shown state a handler
// sets goes through here; the columns come from core/control_list.h.

#include <array>
#include <cstddef>
#include <type_traits>

#include "core/control_list.h"
#include "core/game_state.h"

namespace tovrik {

// A row's word for a state it does not touch.
struct LeaveAlone {};
inline constexpr LeaveAlone Keep{};

// What a row does to one state: on, off, or Keep. It has no default, so a
// row that says nothing of a column does not build.
class Set {
public:
    constexpr Set(bool on) : value_(on ? Value::On : Value::Off) {}
    constexpr Set(LeaveAlone) : value_(Value::Keep) {}
    constexpr void applyTo(bool& state) const {
        if (value_ != Value::Keep) state = value_ == Value::On;
    }
    constexpr bool keeps() const { return value_ == Value::Keep; }

private:
    enum class Value { Off, On, Keep };
    Value value_;
};
static_assert(!std::is_default_constructible_v<Set>, "a row names every column, Keep where it leaves one alone");

#define TOVRIK_ROW_COLUMN(column, label, ...) Set column;
// A row of the main window's controls.
struct ControlRow {
    TOVRIK_MAIN_WINDOW_COLUMNS(TOVRIK_ROW_COLUMN)
};
// A row of the edit bar's buttons.
struct EditBarRow {
    TOVRIK_EDIT_BAR_COLUMNS(TOVRIK_ROW_COLUMN)
};
#undef TOVRIK_ROW_COLUMN

namespace rows {

// The columns in order: trace, undo, the three solution entries, the look's
// submenus, the edit bar entry enabled and ticked, "Load &Other Level", the
// man's timer (which in the editor records that a man stands on the board).

// After start-up, "&New", a new level chosen or the next level reached: an
// original level in play, its look may be chosen.
inline constexpr ControlRow PlayingOriginal{.trace = false, .undo = false, .originalSol = true, .selfSol = false,
    .otherSol = false, .select = true, .banner = false, .bannerTicked = Keep, .loadOther = true, .spriteTimer = true};
// "&Edit New Level": an empty board in the editor; scenery, character and
// background stay as they are while a level is edited.
inline constexpr ControlRow EditingNewLevel{.trace = false, .undo = false, .originalSol = false, .selfSol = false,
    .otherSol = false, .select = false, .banner = true, .bannerTicked = true, .loadOther = Keep, .spriteTimer = true};
// "&Load Self-Edit Level": the level in the editor, its solution may be loaded.
inline constexpr ControlRow EditingSelfLevel{.trace = false, .undo = false, .originalSol = false, .selfSol = true,
    .otherSol = false, .select = false, .banner = true, .bannerTicked = true, .loadOther = Keep, .spriteTimer = true};
// "Load &Other Level": the level in play, its solution may be loaded.
inline constexpr ControlRow PlayingOtherLevel{.trace = false, .undo = false, .originalSol = false, .selfSol = false,
    .otherSol = true, .select = false, .banner = false, .bannerTicked = false, .loadOther = Keep, .spriteTimer = true};
// A solution has been read: the editor goes and the look is fixed while the
// level is set up again for the replay.
inline constexpr ControlRow ReplayStarting{.trace = Keep, .undo = Keep, .originalSol = Keep, .selfSol = Keep,
    .otherSol = Keep, .select = false, .banner = false, .bannerTicked = false, .loadOther = Keep, .spriteTimer = true};
// The replay waits for Trace; a replayed push cannot be taken back.
inline constexpr ControlRow Tracing{.trace = true, .undo = false, .originalSol = Keep, .selfSol = Keep,
    .otherSol = Keep, .select = Keep, .banner = Keep, .bannerTicked = Keep, .loadOther = Keep, .spriteTimer = Keep};
// The replay has solved the level.
inline constexpr ControlRow TracingOver{.trace = false, .undo = Keep, .originalSol = Keep, .selfSol = Keep,
    .otherSol = Keep, .select = Keep, .banner = Keep, .bannerTicked = Keep, .loadOther = Keep, .spriteTimer = Keep};
// The edit bar has gone with a saved or checked level; the board stays.
inline constexpr ControlRow EditorClosed{.trace = Keep, .undo = Keep, .originalSol = Keep, .selfSol = Keep,
    .otherSol = Keep, .select = Keep, .banner = false, .bannerTicked = false, .loadOther = Keep, .spriteTimer = Keep};

// Only the last push can be taken back: a walk ends that chance, a push
// gives it, taking it back uses it up.
inline constexpr ControlRow Walked{.trace = Keep, .undo = false, .originalSol = Keep, .selfSol = Keep,
    .otherSol = Keep, .select = Keep, .banner = Keep, .bannerTicked = Keep, .loadOther = Keep, .spriteTimer = Keep};
inline constexpr ControlRow Pushed{.trace = Keep, .undo = true, .originalSol = Keep, .selfSol = Keep,
    .otherSol = Keep, .select = Keep, .banner = Keep, .bannerTicked = Keep, .loadOther = Keep, .spriteTimer = Keep};
inline constexpr ControlRow PushTakenBack = Walked;
// A step of the replay: its push is the stored solution's, not the player's.
inline constexpr ControlRow ReplayedStep = Walked;
// The test play or an other level solved: the level stays on the board,
// its last push for good.
inline constexpr ControlRow SolvedInPlace = Walked;
// The editor puts the edited layout back over a test's board.
inline constexpr ControlRow LayoutRestored = Walked;

// The edit bar built or gone: "Display Edit &Bar" shows which.
inline constexpr ControlRow EditBarShown{.trace = Keep, .undo = Keep, .originalSol = Keep, .selfSol = Keep,
    .otherSol = Keep, .select = Keep, .banner = Keep, .bannerTicked = true, .loadOther = Keep, .spriteTimer = Keep};
inline constexpr ControlRow EditBarGone{.trace = Keep, .undo = Keep, .originalSol = Keep, .selfSol = Keep,
    .otherSol = Keep, .select = Keep, .banner = Keep, .bannerTicked = false, .loadOther = Keep, .spriteTimer = Keep};

// In the editor the man's timer runs only while a man stands on the board.
inline constexpr ControlRow ManOnBoard{.trace = Keep, .undo = Keep, .originalSol = Keep, .selfSol = Keep,
    .otherSol = Keep, .select = Keep, .banner = Keep, .bannerTicked = Keep, .loadOther = Keep, .spriteTimer = true};
inline constexpr ControlRow NoManOnBoard{.trace = Keep, .undo = Keep, .originalSol = Keep, .selfSol = Keep,
    .otherSol = Keep, .select = Keep, .banner = Keep, .bannerTicked = Keep, .loadOther = Keep, .spriteTimer = false};

// The edit bar while a level is edited: it may be tested.
inline constexpr EditBarRow BarEditing{.editButton = false, .testButton = true};
// The edit bar during a test play: back to editing, or test again after it.
inline constexpr EditBarRow BarTesting{.editButton = true, .testButton = false};

}  // namespace rows

// Sets every state the row does not keep.
void applyRow(MenuState& menus, const ControlRow& row);
void applyRow(EditBar& bar, const EditBarRow& row);

// The tick of a choice group (character, background, scenery): the chosen
// entry alone; an index past the group ticks none.
template <std::size_t N>
void tickChoice(std::array<MenuItem, N>& group, std::size_t index) {
    for (auto& item : group) item.checked = false;
    if (index < N) group[index].checked = true;
}

// A switch ("Musi&c", "Soun&d") turns its tick over.
inline void flipSwitch(MenuItem& item) { item.checked = !item.checked; }

}  // namespace tovrik
