#include "shell/music.h"

#include <algorithm>
#include <cctype>

namespace tovrik {

namespace {
int mci(GameState& game, const std::string& command, std::string& reply) {
    if (!game.ports.music) return 1;
    return game.ports.music->mciSendString(command, reply);
}
int mci(GameState& game, const std::string& command) {
    std::string none;
    return mci(game, command, none);
}
}  // namespace

void SetMusic(GameState& game, bool on) {
    if (on) {
        game.SongNumber = static_cast<std::int16_t>(game.SongNumber + 1);
        if (game.SongNumber >= 3) game.SongNumber = 1;
        mci(game, "PLAY SQ" + std::to_string(game.SongNumber) + " FROM 0");
        game.MusicPlaying = true;
    } else {
        if (mci(game, "STOP SQ" + std::to_string(game.SongNumber)) == 0) game.MusicPlaying = false;
    }
}

void mnu_Music_Click(GameState& game) {
    game.mnu_Music.checked = !game.mnu_Music.checked;
    SetMusic(game, game.mnu_Music.checked);
}

void mnu_Sound_Click(GameState& game) { game.mnu_Sound.checked = !game.mnu_Sound.checked; }

void Form_Resize(GameState& game) {
    if (game.ports.window->isMinimized()) {
        SetMusic(game, false);
        game.IconFrame = 0;
        game.tmr_Icon.interval = 100;
    } else {
        if (game.mnu_Music.checked) SetMusic(game, true);
        game.tmr_Icon.interval = 5000;
    }
}

void tmr_Icon_Timer(GameState& game) {
    if (game.ports.window->isMinimized() || !game.MusicPlaying) return;
    // A reply buffer of 16 spaces: a failed query never reads "stopped".
    std::string reply(16, ' ');
    mci(game, "STATUS SQ" + std::to_string(game.SongNumber) + " MODE", reply);
    std::string head = reply.substr(0, std::min<std::size_t>(7, reply.size()));
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    if (head == "STOPPED") SetMusic(game, true);
}

}  // namespace tovrik
