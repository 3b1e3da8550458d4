#pragma once
// The real game window in a temporary game directory, with the splash and
// every later About window closed by "&Continue" as soon as they open.

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "core/game_state.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_ports.h"
#include "platform/qt/qt_sheets.h"
#include "shell/startup.h"

namespace tovrik::testing {

// The level file the game ships.
inline std::string shippedLevels() {
    QFile f(TOVRIK_LEVEL_FILE);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

class QtGame {
public:
    // levels: the level file's content.
    explicit QtGame(const std::string& levels) {
        QFile f(gameDir.path() + "/tovrik.tvk");
        f.open(QIODevice::WriteOnly);
        f.write(levels.data(), static_cast<qint64>(levels.size()));
        f.close();
        QDir::setCurrent(gameDir.path());
        window = std::make_unique<MainWindow>(game);
        game.ports = Ports{window.get(), &dialogs, &profile, &sound, &music, &help, &address, &process};
        sheetsLoaded = loadSheets(game.sheets);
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

    ~QtGame() {
        continueAbout.stop();
        if (window && !game.unloaded) Form_Unload(game);
        window.reset();
    }

    bool start() {
        window->startTimers();
        if (!Form_Load(game)) return false;
        dialogParent = window.get();
        window->sync();
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    std::optional<std::string> profileValue(const char* key) {
        QSettings s(QtProfile::profilePath(), QSettings::IniFormat);
        const QVariant v = s.value(QString("Tvk/") + key);
        if (!v.isValid()) return std::nullopt;
        return v.toString().toStdString();
    }

    QTemporaryDir gameDir;
    GameState game;
    QWidget* dialogParent = nullptr;
    QtDialogs dialogs{&dialogParent};
    QtProfile profile;
    QtProcess process;
    QtAddress address;
    QtHelp help;
    SilentSound sound;
    SilentMusic music;
    std::unique_ptr<MainWindow> window;
    bool sheetsLoaded = false;
    QTimer continueAbout;
};

}  // namespace tovrik::testing
