/*
 * Ends a level once the board is solved, or when a forced finish is asked for in original play.
 * CheckLevelComplete plays the win sound, then branches on GameMode: a traced solution only gets
 * its message, while a test or other level is saved and marked as over in place. What remains goes
 * through advanceToNextLevel, which moves LevelNumber on and starts a new game. The solution is
 * saved before that, because its file name is built from the current LevelNumber.
 */
#include "core/completion.h"

#include "core/level_setup.h"
#include "model/step_rules.h"
#include "shell/appearance.h"
#include "ports/game_dir.h"
#include "shell/about.h"
#include "core/enabling.h"
#include "core/messages.h"
#include "model/names.h"
#include "model/game_files.h"

namespace tovrik {

std::string solutionFileName(GameState& game) {
    const PlayState& play = game;
    const FilesState& files = game;
    switch (play.LevelOrigin) {
        case Origin::Original: return OriginalSolutionPrefix + std::to_string(play.LevelNumber);
        case Origin::SelfEdited: return SelfSolutionPrefix + trimSpaces(files.SelfLevelName);
        case Origin::Other: return OtherSolutionPrefix + trimSpaces(files.OtherLevelName);
        case Origin::NewLevel:
            return SelfSolutionPrefix + std::to_string(nextSelfLevelNumber(game));
    }
    // Reached only when LevelOrigin matches no case above; the name is then empty.
    return {};
}

namespace {

void saveSolution(GameState& game) {
    const PlayState& play = game;
    const FilesState& files = game;
    const std::string name = solutionFileName(game);
    if (!gameDir(game).write(files.AppDir, name, play.MoveHistory).ok()) {
        // The level still ends; the player only needs to know the moves were not kept.
        game.ports.dialogs->MsgBox(msg::SolutionNotSaved, Title, MB_OK_EXCLAMATION);
    }
}

void advanceToNextLevel(GameState& game) {
    PlayState& play = game;
    WindowsState& windows = game;
    AboutWindow& about = windows.frm_About;
    ++play.LevelNumber;
    about.img_Notice0.visible = false;
    about.img_Author0.visible = false;
    // LevelNumber is already raised here: with LevelCount 50, finishing level 50 gives 51, so the
    // second pair of pictures shows.
    const bool more = play.LevelNumber <= play.LevelCount;
    about.img_Win[0].visible = more;
    about.img_Win[1].visible = more;
    about.img_Win[2].visible = !more;
    about.img_Win[3].visible = !more;
    showAbout(game);
    about.img_Notice0.visible = true;
    about.img_Author0.visible = true;
    for (auto& img : about.img_Win) img.visible = false;

    const std::int32_t reached = GetProfileInt(game, "Level", 1);
    // Replaying an earlier level leaves the stored "Level" alone. With 50 levels and 50 stored,
    // finishing the last gives 51, which wraps to 1 and is stored as 1.
    if (play.LevelNumber > reached) {
        if (play.LevelNumber > play.LevelCount) play.LevelNumber = 1;
        WriteProfileString(game, "Level", std::to_string(play.LevelNumber));
    }
    // A stored "Level" beyond the level file must not lead past its last level.
    if (play.LevelNumber > play.LevelCount) play.LevelNumber = 1;

    AdvanceScenery(game);
    mnu_NewGame_Click(game);
}

}  // namespace

void CheckLevelComplete(GameState& game, bool Forced) {
    PlayState& play = game;
    MenuState& menus = game;
    // Forced counts in original play only; in other modes the board itself must be solved.
    const bool solved = isSolved(play.Board, play.GoalCount) || (play.GameMode == Mode::PlayOriginal && Forced);
    if (!solved) return;

    playSound(game, WinSoundFile);
    // Returns ahead of saveSolution, so playing back a solution writes no file.
    if (play.GameMode == Mode::Tracing) {
        game.ports.dialogs->MsgBox(msg::TracingOver, Title, MB_OK_EXCLAMATION);
        applyRow(menus, rows::TracingOver);
        return;
    }
    // A forced finish keeps no moves, even if the board happens to be solved.
    if (!Forced) saveSolution(game);
    if (play.GameMode == Mode::TestPlay) {
        game.ports.dialogs->MsgBox(msg::TestOver, Title, MB_OK_EXCLAMATION);
        play.GameMode = Mode::TestOver;
        applyRow(menus, rows::SolvedInPlace);
        return;
    }
    if (play.GameMode == Mode::PlayOther) {
        game.ports.dialogs->MsgBox(msg::Congratulations, Title, MB_OK_EXCLAMATION);
        play.GameMode = Mode::OtherSolved;
        applyRow(menus, rows::SolvedInPlace);
        return;
    }
    advanceToNextLevel(game);
}

}  // namespace tovrik
