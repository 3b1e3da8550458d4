#pragma once
// The game as it starts on the desktop: the state, every real port and the
// main window, wired in one place for the game and its Qt tests alike.

#include <functional>
#include <memory>

#include "core/game_state.h"
#include "ports/game_dir.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_ports.h"

namespace tovrik {

// The sound effects and the music the game plays through.
struct AudioPorts {
    std::unique_ptr<SoundPort> sound;
    std::unique_ptr<MusicPort> music;
};
// Called once, when the session is made, with the game directory the sounds
// and the music are read from; a back end may still set itself up lazily at
// its first use.
using AudioFactory = std::function<AudioPorts(GameDir&)>;

// The audio back end where it is built, silence otherwise. With
// TOVRIK_MUSIC_LOG naming a file, every music command and its result are
// written there too.
AudioPorts desktopAudio(GameDir& files);
AudioPorts silentAudio(GameDir& files);

class GameSession {
public:
    explicit GameSession(const AudioFactory& audio = desktopAudio);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Starts the timers, runs the start-up of the game and shows the main
    // window centred on the screen. False when the game is to end at once.
    bool start();

    GameState game;
    // The one way to the game's files, for the game, the profile, the help,
    // the sounds and the music.
    PosixGameDir files;
    QWidget* dialogParent = nullptr;
    QtDialogs dialogs{&dialogParent};
    QtProfile profile{files};
    QtProcess process;
    QtAddress address;
    QtHelp help{files, &dialogParent};
    AudioPorts audio;
    std::unique_ptr<MainWindow> window;
    bool sheetsLoaded = false;
};

}  // namespace tovrik
