#include "platform/qt/game_session.h"

#include <algorithm>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTextStream>

#include "platform/qt/qt_sheets.h"
#include "core/messages.h"
#include "shell/startup.h"
#ifdef TOVRIK_HAVE_AUDIO
#include "platform/qt/audio/audio_ports.h"
#endif

namespace tovrik {

namespace {

// Passes every music command on and writes it, with its result, to a file:
// what the game asked of the music, for whoever needs to know.
class LoggedMusic : public MusicPort {
public:
    LoggedMusic(std::unique_ptr<MusicPort> inner, const QString& path) : inner_(std::move(inner)), file_(path) {
        file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }
    int mciSendString(const std::string& command, std::string& reply) override {
        // The inner port goes first because the log line carries its result; if the file did not
        // open, the command still gets through.
        const int result = inner_->mciSendString(command, reply);
        if (file_.isOpen()) {
            QTextStream(&file_) << QString::fromStdString(command) << " -> " << result << "\n";
            file_.flush();
        }
        return result;
    }

private:
    std::unique_ptr<MusicPort> inner_;
    QFile file_;
};

}  // namespace

AudioPorts silentAudio(GameDir&) { return {std::make_unique<SilentSound>(), std::make_unique<SilentMusic>()}; }

AudioPorts desktopAudio(GameDir& files) {
#ifdef TOVRIK_HAVE_AUDIO
    AudioPorts a{makeEffectSoundPort(files), makeFluidMusicPort(files)};
#else
    AudioPorts a = silentAudio(files);
#endif
    const QString log = qEnvironmentVariable("TOVRIK_MUSIC_LOG");
    if (!log.isEmpty()) a.music = std::make_unique<LoggedMusic>(std::move(a.music), log);
    return a;
}

GameSession::GameSession(const AudioFactory& audioFactory) : audio(audioFactory(files)) {
    if (!audio.sound) audio.sound = std::make_unique<SilentSound>();
    if (!audio.music) audio.music = std::make_unique<SilentMusic>();
    window = std::make_unique<MainWindow>(game);
    game.ports = Ports{window.get(), &dialogs, &profile, audio.sound.get(), audio.music.get(), &help, &address, &process, &files};
    sheetsLoaded = loadSheets(game.sheets);
}

GameSession::~GameSession() {
    // Skipped when closing the window has already unloaded the game.
    if (window && !game.unloaded) Form_Unload(game);
    window.reset();
}

bool GameSession::start() {
    if (!sheetsLoaded) dialogs.MsgBox(msg::PictureMissing, Title, MB_OK_EXCLAMATION);
    window->startTimers();
    if (!Form_Load(game)) return false;
    window->sync();
    dialogParent = window.get();

    // Centred on the screen, outer frame included. A window larger than the
    // screen (a large scale factor) keeps its title bar and menu on it: the
    // part that hangs over goes off the right and the bottom.
    window->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->availableGeometry();
        const QSize outer = window->frameGeometry().size();
        window->move(std::max(g.x(), g.x() + (g.width() - outer.width()) / 2),
                     std::max(g.y(), g.y() + (g.height() - outer.height()) / 2));
    }
    window->show();
    window->focusMainWindow();
    return true;
}

}  // namespace tovrik
