// Saves the screen with the edit bar over the main window, as the player
// sees it under a real X server, and checks that the bar is on top.

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "driver.h"
#include "qt_fixture.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// Where on the screen picture the 32 x 32 surface appears inside the rectangle, if anywhere.
std::optional<QPoint> find(const QImage& screen, const Surface& pic, QRect within) {
    for (int y = within.top(); y + 32 <= within.bottom() + 1; ++y)
        for (int x = within.left(); x + 32 <= within.right() + 1; ++x) {
            bool same = true;
            for (int py = 0; py < 32 && same; py += 3)
                for (int px = 0; px < 32 && same; px += 3)
                    same = (screen.pixel(x + px, y + py) & 0xFFFFFF) == (pic.pixel(px, py) & 0xFFFFFF);
            if (same) return QPoint(x, y);
        }
    return std::nullopt;
}

TEST(Screenshot, EditBarOverTheMainWindow) {
    QtGame g(record({"#######", "#@ $ .#", "#######"}, 4, 3));
    ASSERT_TRUE(g.sheetsLoaded);
    ASSERT_TRUE(g.start());
    g.window->move(0, 0);
    g.window->action("mnu_Edit")->trigger();
    EditBarWindow* bar = g.window->editBar();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    // A little level, placed with the mouse.
    const std::pair<int, QPoint> cells[] = {{1, {8, 5}}, {1, {9, 5}}, {1, {10, 5}}, {1, {11, 5}}, {1, {12, 5}},
                                            {4, {10, 6}}, {3, {11, 6}}, {5, {12, 6}}, {2, {8, 6}}, {1, {8, 7}},
                                            {1, {9, 7}}, {1, {10, 7}}, {1, {11, 7}}, {1, {12, 7}}};
    for (const auto& [object, cell] : cells) {
        QTest::mouseClick(bar->paletteButton(object), Qt::LeftButton);
        QTest::mouseClick(g.window->boardView(), Qt::LeftButton, {}, QPoint(32 * cell.x() + 16, 32 * cell.y() + 16));
    }
    QTest::qWait(700);  // the man appears and the crate on its goal glows

    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(TOVRIK_SCREENSHOT_DIR);
    ASSERT_TRUE(shot.save(QString(TOVRIK_SCREENSHOT_DIR) + "/edit_bar_over_main_window.png"));

    // Top centre of the screen, and every palette picture on its button, over the main window too.
    const QRect barRect = bar->geometry();
    EXPECT_EQ(bar->frameGeometry().left(), (screen->geometry().width() - 406) / 2);
    EXPECT_EQ(bar->frameGeometry().top(), 0);
    EXPECT_TRUE(barRect.intersects(g.window->frameGeometry())) << "the picture shows the bar over the window";
    for (int i = 0; i < 7; ++i) {
        const QRect button(barRect.left() + 40 * i, barRect.top(), 41, 38);
        EXPECT_TRUE(find(shot, g.game.frm_Edit.ssr_Object[static_cast<std::size_t>(i)], button)) << "palette " << i;
    }
}

}  // namespace
