#pragma once
// The real game window in a temporary game directory, with the splash and
// every later About window closed by "&Continue" as soon as they open. The
// game is wired and started as the shipped program does it.

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/game_session.h"

namespace tovrik::testing {

// The level file the game ships.
inline std::string shippedLevels() {
    QFile f(TOVRIK_LEVEL_FILE);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// Writes the level file into a fresh game directory and makes it current,
// before the session is made.
struct GameDir {
    explicit GameDir(const std::string& levels) {
        QFile f(dir.path() + "/tovrik.tvk");
        f.open(QIODevice::WriteOnly);
        f.write(levels.data(), static_cast<qint64>(levels.size()));
        f.close();
        QDir::setCurrent(dir.path());
    }
    QString path() const { return dir.path(); }
    QTemporaryDir dir;
};

class QtGame {
public:
    // levels: the level file's content; audio: silent unless a test listens.
    explicit QtGame(const std::string& levels, const AudioFactory& audio = silentAudio)
        : gameDir(levels), session(audio) {
        // Presses "&Continue" on any About window that opens.
        continueAbout.setInterval(20);
        QObject::connect(&continueAbout, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == "frm_About") {
                if (auto* ok = modal->findChild<QPushButton*>("btn_Ok")) ok->click();
            }
        });
        continueAbout.start();
    }

    ~QtGame() { continueAbout.stop(); }

    bool start() { return session.start() && QTest::qWaitForWindowExposed(window.get()); }

    std::optional<std::string> profileValue(const char* key) {
        QSettings s(QString::fromStdString(QtProfile::profilePath()), QSettings::IniFormat);
        const QVariant v = s.value(QString("Tvk/") + key);
        if (!v.isValid()) return std::nullopt;
        return v.toString().toStdString();
    }

    GameDir gameDir;
    GameSession session;
    GameState& game = session.game;
    QtDialogs& dialogs = session.dialogs;
    QtProfile& profile = session.profile;
    QtHelp& help = session.help;
    std::unique_ptr<MainWindow>& window = session.window;
    const bool& sheetsLoaded = session.sheetsLoaded;
    QTimer continueAbout;
};

}  // namespace tovrik::testing
