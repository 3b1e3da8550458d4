// Builds the real ports and the game, and runs the event loop.

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QScreen>
#include <memory>

#include "core/game_state.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_ports.h"
#include "platform/qt/qt_sheets.h"
#include "shell/messages.h"
#include "shell/startup.h"
#ifdef TOVRIK_HAVE_AUDIO
#include "platform/qt/audio/audio_ports.h"
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("tovrik");
    QApplication::setWindowIcon(QIcon(":/icons/tovrik-32.png"));

    using namespace tovrik;
    auto game = std::make_unique<GameState>();
    QWidget* dialogParent = nullptr;
    QtDialogs dialogs(&dialogParent);
    QtProfile profile;
    QtProcess process;
    QtAddress address;
    QtHelp help;
#ifdef TOVRIK_HAVE_AUDIO
    std::unique_ptr<SoundPort> sound = makeQtSoundPort();
    std::unique_ptr<MusicPort> music = makeFluidMusicPort();
#else
    std::unique_ptr<SoundPort> sound = std::make_unique<SilentSound>();
    std::unique_ptr<MusicPort> music = std::make_unique<SilentMusic>();
#endif

    MainWindow window(*game);
    game->ports = Ports{&window, &dialogs, &profile, sound.get(), music.get(), &help, &address, &process};
    if (!loadSheets(game->sheets)) dialogs.MsgBox(msg::PictureMissing, Title, MB_OK_EXCLAMATION);

    window.startTimers();
    if (!Form_Load(*game)) return 0;
    window.sync();
    dialogParent = &window;

    // Centred on the screen, outer frame included.
    window.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->availableGeometry();
        const QSize outer = window.frameGeometry().size();
        window.move(g.x() + (g.width() - outer.width()) / 2, g.y() + (g.height() - outer.height()) / 2);
    }
    window.show();
    window.focusMainWindow();
    return app.exec();
}
