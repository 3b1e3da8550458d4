#include "files/replay.h"

#include <limits>

#include "core/completion.h"
#include "core/level_setup.h"
#include "core/moving.h"
#include "editor/edit_bar.h"
#include "files/level_selection.h"
#include "model/names.h"
#include "model/step_rules.h"
#include "ports/game_dir.h"
#include "render/tiles.h"
#include "core/enabling.h"
#include "core/messages.h"
#include "model/game_files.h"

namespace tovrik {

namespace {
// Lengths and positions of a solution are 16-bit.
constexpr std::size_t MaxSolutionLength = std::numeric_limits<std::int16_t>::max();
}  // namespace

void LoadSolution(GameState& game) {
    Canvas& canvas = game;
    PlayState& play = game;
    FilesState& files = game;
    MenuState& menus = game;
    // A new level in the editor has no solution to load yet.
    if (play.LevelOrigin == Origin::NewLevel) return;
    const bool fromLevelFile = play.LevelOrigin != Origin::Original;

    files.CurrentFileName = solutionFileName(game);
    // Everything is read before the board changes: a file that cannot be
    // used leaves the level in play as it was. One byte past the longest
    // solution tells a file too long, however long it is.
    const FileResult read = gameDir(game).read(files.AppDir, files.CurrentFileName, MaxSolutionLength + 1);
    switch (read.error) {
        case FileError::None: break;
        case FileError::TooLarge: warn(game, msg::SolutionTooLong); return;
        case FileError::Failed: warn(game, msg::SolutionUnreadable); return;
        default: warn(game, msg::SolutionsNotFound); return;
    }
    const std::string* moves = &read.bytes;
    if (moves->size() > MaxSolutionLength) {
        warn(game, msg::SolutionTooLong);
        return;
    }
    std::optional<LevelRecord> record;
    if (fromLevelFile) {
        const bool self = play.LevelOrigin == Origin::SelfEdited;
        files.CurrentFileName = self ? selfLevelFile(trimSpaces(files.SelfLevelName)) : otherLevelFile(trimSpaces(files.OtherLevelName));
        // The level file may have gone since the level was loaded.
        record = readLevelForCommand(game, files.CurrentFileName, self ? msg::SelfLevelNotFound : msg::OtherLevelNotFound);
        if (!record) return;
    }

    unloadEditBar(game);
    applyRow(menus, rows::ReplayStarting);
    loadObjTile(canvas, play.pic_SpriteSave, ObjFloor);

    // An original level comes afresh from the level file, and with it the
    // appearance menus come back: choosing one ends the replay.
    if (!fromLevelFile) StartOriginalLevel(game);

    play.MoveHistory = *moves;

    if (fromLevelFile) {
        putLevelOnBoard(game, *record, true);
        play.StepCount = 0;
        drawStepCounter(canvas, play);
    }

    applyRow(menus, rows::Tracing);
    menus.btn_Trace.focusRequested = true;
    play.GameMode = Mode::Tracing;
    play.TracePos = 0;
}

void mnu_LoadOriginalSol_Click(GameState& game) { LoadSolution(game); }
void mnu_LoadSelfSol_Click(GameState& game) { LoadSolution(game); }
void mnu_LoadOtherSol_Click(GameState& game) { LoadSolution(game); }

void btn_Trace_Click(GameState& game) {
    PlayState& play = game;
    // Past the last position a 16-bit counter could name, presses do nothing.
    if (play.TracePos == std::numeric_limits<std::int16_t>::max()) return;
    play.TracePos = static_cast<std::int16_t>(play.TracePos + 1);
    const auto pos = static_cast<std::size_t>(play.TracePos);
    if (pos > play.MoveHistory.size()) return;
    // Any byte that is not a move costs one press and nothing else.
    if (const auto dir = directionForDigit(play.MoveHistory[pos - 1]))
        HandleKey(game, static_cast<std::int16_t>(dir->keyCode), 0);
}

}  // namespace tovrik
