/*
 * Gives the handlers their way to the ports held in GameState: sound, message boxes, window,
 * profile and game directory. The helpers bind a reference to the part of the state they need.
 * nextSelfLevelNumber combines the profile with a directory lookup, and WriteProfileString keeps
 * its warning flag in FilesState.
 */
#include "core/game_state.h"

#include "model/profile_value.h"
#include "render/tiles.h"
#include "ports/game_dir.h"
#include "core/messages.h"
#include "model/game_files.h"

namespace tovrik {

GameDir& gameDir(GameState& game) { return *game.ports.files; }

void playSound(GameState& game, const char* file) {
    const MenuState& menus = game;
    // Without a sound port the effect is dropped silently, even when the entry is ticked.
    if (menus.mnu_Sound.checked && game.ports.sound) game.ports.sound->PlaySoundAsync(file);
}

void warn(GameState& game, const std::string& text) {
    playSound(game, UndoSoundFile);
    game.ports.dialogs->MsgBox(text, Title, MB_OK_EXCLAMATION);
}

void refreshMain(GameState& game) {
    if (game.ports.window) game.ports.window->refresh();
}

void fillBackground(GameState& game) {
    Canvas& canvas = game;
    fillBackground(canvas, game.ports.window->clientWidth(), game.ports.window->clientHeight());
}

void drawStepCounter(Canvas& canvas, const PlayState& play) { drawStepCounter(canvas, play.StepCount); }

std::int32_t GetProfileInt(GameState& game, const std::string& key, std::int32_t defaultValue) {
    return profileIntFromText(game.ports.profile->read(ProfileSection, key), defaultValue);
}

bool WriteProfileString(GameState& game, const std::string& key, const std::string& text) {
    FilesState& files = game;
    const bool written = game.ports.profile->write(ProfileSection, key, text);
    if (!written && (key == "Level" || key == "SelfLevel") && !files.progressWarned) {
        // Set before the box opens, so a later failed write stays quiet; the caller still gets
        // false.
        files.progressWarned = true;
        game.ports.dialogs->MsgBox(msg::ProgressNotKept, Title, MB_OK_EXCLAMATION);
    }
    return written;
}

std::int64_t nextSelfLevelNumber(GameState& game) {
    const FilesState& files = game;
    // With "SelfLevel" at 4 and self.5 already there, the loop returns 6. At 32767 it does not run
    // and 32768 comes back, above LastSelfLevelNumber.
    const std::int64_t last = GetProfileInt(game, "SelfLevel", 0);
    // A number whose file is there belongs to a level already, whatever the
    // profile says. A folder that cannot tell (no search permission) gives the
    // number all the same: saving there then says why it cannot.
    for (std::int64_t n = last + 1; n <= LastSelfLevelNumber; ++n)
        if (gameDir(game).lookUp(files.AppDir, selfLevelFile(std::to_string(n))).error != FileError::Taken) return n;
    return last + 1;
}

}  // namespace tovrik
