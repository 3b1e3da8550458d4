// Saves the picture of the main window with the shipped first level, as the
// player sees it under a real X server.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include "qt_fixture.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

TEST(Screenshot, MainWindowWithLevelOne) {
    const std::string levels = shippedLevels();
    ASSERT_GE(levels.size(), 280u);
    QtGame g(levels);
    ASSERT_TRUE(g.sheetsLoaded);
    ASSERT_TRUE(g.start());
    // A few ticks of the animations, so the picture is the living one.
    QTest::qWait(700);

    QDir().mkpath(TOVRIK_SCREENSHOT_DIR);
    const QImage client = g.window->centralWidget()->grab().toImage();
    EXPECT_EQ(client.size(), QSize(640, 442));
    ASSERT_TRUE(client.save(QString(TOVRIK_SCREENSHOT_DIR) + "/main_window.png"));
    const QImage whole = g.window->grab().toImage();
    ASSERT_TRUE(whole.save(QString(TOVRIK_SCREENSHOT_DIR) + "/main_window_with_menu.png"));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        screen->grabWindow(0).save(QString(TOVRIK_SCREENSHOT_DIR) + "/screen.png");
    }

    // The picture on screen is the game's image, pixel for pixel.
    int same = 0;
    for (int y = 0; y < 442; y += 7)
        for (int x = 0; x < 640; x += 7)
            same += (client.pixel(x, y) & 0xFFFFFF) == (g.game.image.pixel(x, y) & 0xFFFFFF);
    EXPECT_GT(same, 0.95 * (640 / 7 + 1) * (442 / 7 + 1));
}

// The scenery choice as the player opens it: radio marks, one of them set.
TEST(Screenshot, SceneryChoiceMenu) {
    QtGame g(shippedLevels());
    ASSERT_TRUE(g.start());
    QAction* orderly = g.window->action("mnu_Scenery(0)");
    ASSERT_TRUE(orderly && orderly->actionGroup());
    auto* menu = qobject_cast<QMenu*>(orderly->parent());
    ASSERT_TRUE(menu);
    menu->popup(g.window->mapToGlobal(QPoint(60, 40)));
    QTest::qWait(300);
    QDir().mkpath(TOVRIK_SCREENSHOT_DIR);
    ASSERT_TRUE(menu->grab().toImage().save(QString(TOVRIK_SCREENSHOT_DIR) + "/scenery_menu.png"));
    menu->hide();
}

}  // namespace
