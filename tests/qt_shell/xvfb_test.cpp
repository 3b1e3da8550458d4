// Under a real X server: the splash as the player sees it, saved as a
// picture, and the addresses handed on to the desktop's opener.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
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
#include "qt_fixture.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

TEST(Screenshot, TheSplash) {
    QtGame g(shippedLevels());
    ASSERT_TRUE(g.sheetsLoaded);
    g.continueAbout.stop();  // this one stays until its picture is taken

    QDir().mkpath(TOVRIK_SCREENSHOT_DIR);
    const QString shot = QString(TOVRIK_SCREENSHOT_DIR) + "/about_splash.png";
    QFile::remove(shot);
    QImage image;
    QRect where;
    QTimer::singleShot(700, [&] {  // the man has walked a few frames by then
        QWidget* splash = QApplication::activeModalWidget();
        if (!splash) return;
        where = splash->geometry();
        image = splash->screen()->grabWindow(0, where.x(), where.y(), where.width(), where.height()).toImage();
        image.save(shot);
        if (auto* ok = splash->findChild<QPushButton*>("btn_Ok")) ok->click();
    });
    ASSERT_TRUE(g.start());

    ASSERT_FALSE(image.isNull()) << "no splash was shown";
    EXPECT_TRUE(QFile::exists(shot));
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

// A script first on the PATH stands in for the desktop's opener and writes
// down what it is given.
TEST(Addresses, GoToTheDesktopsOpener) {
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
    EXPECT_NE(opened.find("http://www.orvanta.example/english/faq.htm?FromTovrikMenu\n"), std::string::npos) << opened;
    EXPECT_NE(opened.find("mailto:support@orvanta.example\n"), std::string::npos) << opened;
}

}  // namespace
