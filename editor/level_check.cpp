#include "editor/level_check.h"

#include <string_view>

#include "editor/edit_bar.h"
#include "model/level_record.h"
#include "model/names.h"
#include "ports/game_dir.h"
#include "render/tiles.h"
#include "core/enabling.h"
#include "core/messages.h"
#include "model/game_files.h"

namespace tovrik {

namespace {

// The bar goes and the board stays as last drawn; only a new level or a set-up goes on from here.
void leaveEditor(GameState& game) {
    PlayState& play = game;
    MenuState& menus = game;
    applyRow(menus, rows::EditorClosed);
    play.GameMode = Mode::EditClosed;
    unloadEditBar(game);
}

// Writes the edited layout to its level file. On any failure the player is
// told and nothing has changed, so the level is still in the editor.
bool saveEditedLevel(GameState& game) {
    const PlayState& play = game;
    const FilesState& files = game;
    const LevelRecord record = encodeRecord(play.LevelLayout);
    const std::string_view bytes(record.data(), record.size());
    if (play.LevelOrigin == Origin::SelfEdited) {
        const std::string name = selfLevelFile(trimSpaces(files.SelfLevelName));
        // Whatever a longer file holds after the level stays there.
        const FileResult written = gameDir(game).write(files.AppDir, name, bytes, OldTail::Keep);
        if (!written.ok()) {
            warn(game, msg::levelNotSaved(describe(written)));
            return false;
        }
        return true;
    }

    // A new level never takes the place of another: a number whose file
    // appeared meanwhile is stepped over.
    for (std::int64_t number = nextSelfLevelNumber(game);; ++number) {
        if (number > LastSelfLevelNumber) {
            warn(game, msg::SelfLevelsFull);
            return false;
        }
        const FileResult made = gameDir(game).create(files.AppDir, selfLevelFile(std::to_string(number)), bytes);
        if (made.error == FileError::Taken) continue;
        if (!made.ok()) {
            warn(game, msg::levelNotSaved(describe(made)));
            return false;
        }
        // The level stays written even when its number cannot be stored: the
        // next new level steps over its file all the same.
        WriteProfileString(game, "SelfLevel", std::to_string(number));
        return true;
    }
}

}  // namespace

bool VerifyEditedLevel(GameState& game) {
    PlayState& play = game;
    const MenuState& menus = game;
    WindowsState& windows = game;
    bool result = true;
    if (!menus.tmr_Sprite.enabled) {
        warn(game, msg::SetManPosition);
        result = false;
    }
    // Counted whatever the man's check found, so both messages can show.
    play.GoalCount = static_cast<std::int16_t>(play.Board.count(Goal) + play.Board.count(CrateOnGoal));
    windows.CrateCount = static_cast<std::int16_t>(play.Board.count(Crate) + play.Board.count(CrateOnGoal));
    if (windows.CrateCount != play.GoalCount) {
        warn(game, msg::ObjectsNotEqualGoals);
        result = false;
    }
    return result;
}

void btn_Test_Click(GameState& game) {
    Canvas& canvas = game;
    PlayState& play = game;
    WindowsState& windows = game;
    if (play.GameMode == Mode::TestPlay || play.GameMode == Mode::TestOver) {
        // A bar rebuilt during a test: the new test starts from the level as
        // edited, not from where the crates of the last one stand.
        play.GameMode = static_cast<Mode>(static_cast<std::int16_t>(play.LevelOrigin));
        restoreEditedLayout(game);
    }
    if (!VerifyEditedLevel(game)) return;

    play.GameMode = Mode::TestPlay;
    play.StepCount = 0;
    play.MoveHistory.clear();
    drawStepCounter(canvas, play);
    applyRow(windows.frm_Edit, rows::BarTesting);
    // From now on the man is where ManCol and ManRow say, as in play; the
    // edited layout keeps him as its starting cell.
    const int c = play.ManCol - play.OriginCol, r = play.ManRow - play.OriginRow;
    if (Grid::inside(c, r)) play.Board(c, r) = Floor;
    game.ports.window->focusMainWindow();
    loadObjTile(canvas, play.pic_SpriteSave, ObjFloor);
    refreshMain(game);
}

namespace {

// The question and its answer; false when Yes was answered and the level
// stays in the editor, unchecked or unsaved.
bool askSaveAndLeave(GameState& game) {
    if (game.ports.dialogs->MsgBox(msg::SaveEditedLevel, Title, MB_YESNO_QUESTION) != ID_YES) {
        leaveEditor(game);
        return true;
    }
    if (!VerifyEditedLevel(game)) return false;
    if (!saveEditedLevel(game)) return false;
    leaveEditor(game);
    return true;
}

}  // namespace

void btn_Exit_Click(GameState& game) { askSaveAndLeave(game); }

bool mayEndWhileEditing(GameState& game) {
    const PlayState& play = game;
    switch (play.GameMode) {
        case Mode::EditLoaded:
        case Mode::EditNew:
        case Mode::TestPlay:
        case Mode::TestOver: return askSaveAndLeave(game);
        default: return true;
    }
}

}  // namespace tovrik
