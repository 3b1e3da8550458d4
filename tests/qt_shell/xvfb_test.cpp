// Run under Xvfb on the xcb platform (see CMakeLists.txt): the real game's
// splash as a picture, and the addresses reaching the desktop's opener.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_ports.h"
#include "platform/qt/qt_sheets.h"
#include "shell/startup.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

bool onX() { return QGuiApplication::platformName() == "xcb"; }

TEST(Xvfb, TheSplashAsAPicture) {
    if (!onX()) GTEST_SKIP() << "needs the xcb platform under Xvfb";
    TempDir dir;
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(TOVRIK_SOURCE_DIR) / "assets/data"))
        std::filesystem::copy_file(f.path(), dir.path() / f.path().filename());
    const QString before = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir.path().string()));

    GameState game;
    QWidget* dialogParent = nullptr;
    QtDialogs dialogs(&dialogParent);
    QtProfile profile;
    QtProcess process;
    QtAddress address;
    QtHelp help;
    SilentSound sound;
    SilentMusic music;
    MainWindow window(game);
    game.ports = Ports{&window, &dialogs, &profile, &sound, &music, &help, &address, &process};
    ASSERT_TRUE(loadSheets(game.sheets));

    const std::filesystem::path shot = std::filesystem::path(TOVRIK_BINARY_DIR) / "screenshots" / "about_splash.png";
    std::filesystem::create_directories(shot.parent_path());
    std::filesystem::remove(shot);
    QImage image;
    QRect where;
    QTimer::singleShot(700, [&] {  // the man has walked a few frames by then
        QWidget* splash = QApplication::activeModalWidget();
        if (!splash) return;
        where = splash->geometry();
        image = splash->screen()->grabWindow(0, where.x(), where.y(), where.width(), where.height()).toImage();
        image.save(QString::fromStdString(shot.string()));
        if (auto* ok = splash->findChild<QPushButton*>("btn_Ok")) ok->click();
    });
    ASSERT_TRUE(Form_Load(game));
    Form_Unload(game);
    QDir::setCurrent(before);

    ASSERT_FALSE(image.isNull()) << "no splash was shown";
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(image.size(), QSize(497, 255));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(where.center().x(), screen.center().x(), 2);
    EXPECT_NEAR(where.center().y(), screen.center().y(), 2);
    EXPECT_EQ(image.pixel(4, 250), qRgb(192, 192, 192));
    EXPECT_EQ(image.pixel(300, 112), qRgb(128, 128, 128));
    // The man stands in his square: not a grey or black hole.
    int coloured = 0;
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c != QColor(192, 192, 192) && c != QColor(0, 0, 0)) ++coloured;
        }
    EXPECT_GT(coloured, 100);
}

// What the real address port hands on reaches the desktop's opener, here a
// script first on the PATH that writes down its argument.
TEST(Xvfb, AddressesGoToTheDesktopsOpener) {
    if (!onX()) GTEST_SKIP() << "needs the xcb platform under Xvfb";
    TempDir bin;
    const auto log = bin.path() / "opened";
    {
        std::ofstream script(bin.path() / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\n";
    }
    std::filesystem::permissions(bin.path() / "xdg-open", std::filesystem::perms::owner_all);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin.path().string()) + ":" + path);
    QtAddress address;
    address.OpenAddress("http://www.orvanta.example/english/faq.htm?FromTovrikMenu");
    address.OpenAddress("mailto:support@orvanta.example");
    std::string opened;
    for (int i = 0; i < 150 && std::count(opened.begin(), opened.end(), '\n') < 2; ++i) {
        QTest::qWait(20);
        std::ifstream in(log);
        opened.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    qputenv("PATH", path);
    // Each opener runs on its own, so either may finish first.
    EXPECT_TRUE(opened.find("http://www.orvanta.example/english/faq.htm?FromTovrikMenu\n") != std::string::npos) << opened;
    EXPECT_TRUE(opened.find("mailto:support@orvanta.example\n") != std::string::npos) << opened;
}

}  // namespace
