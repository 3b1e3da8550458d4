#include "core/game_state.h"

#include "model/profile_value.h"
#include "render/tiles.h"

namespace tovrik {

std::string gamePath(const GameState& game, const std::string& fileName) {
    if (game.AppDir.empty()) return fileName;
    return game.AppDir + "/" + fileName;
}

void playSound(GameState& game, const char* file) {
    if (game.mnu_Sound.checked && game.ports.sound) game.ports.sound->PlaySoundAsync(file);
}

void warn(GameState& game, const std::string& text) {
    playSound(game, "TVKUNDO.WAV");
    game.ports.dialogs->MsgBox(text, Title, MB_OK_EXCLAMATION);
}

void refreshMain(GameState& game) {
    if (game.ports.window) game.ports.window->refresh();
}

void fillBackground(GameState& game) {
    fillBackground(game, game.ports.window->clientWidth(), game.ports.window->clientHeight());
}

void drawStepCounter(GameState& game) { drawStepCounter(game, game.StepCount); }

std::int32_t GetProfileInt(GameState& game, const std::string& key, std::int32_t defaultValue) {
    return profileIntFromText(game.ports.profile->read(ProfileSection, key), defaultValue);
}

bool WriteProfileString(GameState& game, const std::string& key, const std::string& text) {
    return game.ports.profile->write(ProfileSection, key, text);
}

}  // namespace tovrik
