/*
 * Plays two sequences in turn, SQ1 and SQ2, through text commands to the music port. SongNumber
 * holds the current one and MusicPlaying whether it was started and not yet stopped. The timer
 * asks for the state of the current sequence and has SetMusic start the other once it has stopped.
 */
#include "shell/music.h"

#include <algorithm>
#include <cctype>

#include "core/enabling.h"

namespace tovrik {

namespace {
int mci(GameState& game, const std::string& command, std::string& reply) {
    // Non-zero means failure, so a missing port never counts as a successful stop.
    if (!game.ports.music) return 1;
    return game.ports.music->mciSendString(command, reply);
}
int mci(GameState& game, const std::string& command) {
    std::string none;
    return mci(game, command, none);
}
}  // namespace

void SetMusic(GameState& game, bool on) {
    MusicState& music = game;
    if (on) {
        music.SongNumber = static_cast<std::int16_t>(music.SongNumber + 1);
        // The number runs 1, 2, 1, 2: from 2 it steps to 3 and wraps to 1.
        if (music.SongNumber >= 3) music.SongNumber = 1;
        mci(game, "PLAY SQ" + std::to_string(music.SongNumber) + " FROM 0");
        music.MusicPlaying = true;
    } else {
        // A refused stop leaves MusicPlaying set.
        if (mci(game, "STOP SQ" + std::to_string(music.SongNumber)) == 0) music.MusicPlaying = false;
    }
}

void mnu_Music_Click(GameState& game) {
    MenuState& menus = game;
    flipSwitch(menus.mnu_Music);
    SetMusic(game, menus.mnu_Music.checked);
}

void mnu_Sound_Click(GameState& game) {
    MenuState& menus = game;
    flipSwitch(menus.mnu_Sound);
}

void Form_Resize(GameState& game) {
    MenuState& menus = game;
    WindowsState& windows = game;
    if (game.ports.window->isMinimized()) {
        // The menu's tick is left alone, so the other branch can tell whether to play again.
        SetMusic(game, false);
        windows.IconFrame = 0;
        menus.tmr_Icon.interval = 100;
    } else {
        if (menus.mnu_Music.checked) SetMusic(game, true);
        menus.tmr_Icon.interval = 5000;
    }
}

void tmr_Icon_Timer(GameState& game) {
    const MusicState& music = game;
    if (game.ports.window->isMinimized() || !music.MusicPlaying) return;
    // A reply buffer of 16 spaces: a failed query never reads "stopped".
    std::string reply(16, ' ');
    mci(game, "STATUS SQ" + std::to_string(music.SongNumber) + " MODE", reply);
    std::string head = reply.substr(0, std::min<std::size_t>(7, reply.size()));
    // Taken as unsigned char because toupper is undefined for negative values other than EOF.
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    if (head == "STOPPED") SetMusic(game, true);
}

}  // namespace tovrik
