#include "shell/startup.h"

#include <utility>

#include "core/level_setup.h"
#include "editor/level_check.h"
#include "ports/game_dir.h"
#include "shell/about.h"
#include "shell/help_links.h"
#include "core/messages.h"

namespace tovrik {

namespace {
void mci(GameState& game, const std::string& command) {
    std::string none;
    if (game.ports.music) game.ports.music->mciSendString(command, none);
}
}  // namespace

bool Form_Load(GameState& game) {
    Canvas& canvas = game;
    PlayState& play = game;
    FilesState& files = game;
    if (game.ports.process->AnotherInstanceRunning()) return false;
    files.AppDir = game.ports.process->currentDirectory();
    // What a save killed halfway left behind; this copy alone runs here now.
    gameDir(game).sweepParts(files.AppDir);
    canvas.pic_Level = Surface(52, 23);
    canvas.pic_Step = Surface(52, 23);
    WriteProfileString(game, "Path", files.AppDir);
    game.random.seed(game.ports.process->clockSeed());

    // A level file that cannot be opened is as good as none: a folder, a
    // FIFO or a link leading out of the game directory among them.
    FileResult opened;
    auto levels = gameDir(game).open(files.AppDir, LevelFileName, opened);
    if (!levels) {
        game.ports.dialogs->MsgBox(msg::NoRelatedFile, Title, MB_OK_EXCLAMATION);
        return false;
    }
    files.levelFile.open(std::move(levels));
    canvas.SceneryCount = SceneryTotal;
    play.LevelCount = files.levelFile.levelCount();
    game.ports.process->setCurrentDirectory(files.AppDir);

    mci(game, std::string("OPEN ") + FirstPieceFile + " TYPE SEQUENCER ALIAS SQ1");
    mci(game, std::string("OPEN ") + SecondPieceFile + " TYPE SEQUENCER ALIAS SQ2");

    showAbout(game);

    canvas.SceneryIndex = 0;
    play.LevelNumber = GetProfileInt(game, "Level", 1);
    // A stored level that reads 0 names no level either: start again from the first.
    if (play.LevelNumber > play.LevelCount || play.LevelNumber < 1) {
        play.LevelNumber = 1;
        WriteProfileString(game, "Level", "1");
    }
    canvas.DigitRow = 1;
    play.FacingFrame = 0;
    StartOriginalLevel(game);
    return true;
}

void Form_Unload(GameState& game) {
    FilesState& files = game;
    WindowsState& windows = game;
    if (windows.unloaded) return;
    windows.unloaded = true;
    if (game.ports.help) game.ports.help->CloseHelp();
    files.levelFile.close();
    mci(game, "CLOSE SQ1");
    mci(game, "CLOSE SQ2");
}

void mnu_Exit_Click(GameState& game) {
    if (!mayEndWhileEditing(game)) return;
    Form_Unload(game);
    game.ports.window->endProgram();
}

}  // namespace tovrik
