// Pictures of the game in every look a player can choose: level 1 in each
// scenery with each character, both backgrounds, a room of nine crates (some
// of them home) in every scenery, the early levels in every scenery on both
// backgrounds, the shimmer of a crate on a goal through its four phases, and
// the crisp double-size picture of a high-density screen. Saved under the
// build tree to be looked at.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "driver.h"
#include "qt_fixture.h"
#include "core/animations.h"
#include "core/level_setup.h"
#include "editor/edit_bar.h"
#include "platform/qt/edit_bar_window.h"
#include "shell/appearance.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

QString galleryDir() {
    const QString dir = QString(TOVRIK_SCREENSHOT_DIR) + "/gallery";
    QDir().mkpath(dir);
    return dir;
}

QImage client(QtGame& g) {
    g.window->sync();
    return g.window->centralWidget()->grab().toImage();
}

TEST(Gallery, EverySceneryWithEachCharacterAndBothBackgrounds) {
    QtGame g(shippedLevels());
    ASSERT_TRUE(g.sheetsLoaded);
    ASSERT_TRUE(g.start());
    for (std::int16_t man = 0; man < CharacterTotal; ++man) {
        g.window->run([&] { mnu_Man_Click(g.game, man); });
        for (std::int16_t s = 0; s < SceneryTotal; ++s) {
            g.window->run([&] { mnu_Scenery_Click(g.game, static_cast<std::int16_t>(s + 2)); });
            const QImage shot = client(g);
            ASSERT_EQ(shot.size(), QSize(640, 442));
            ASSERT_TRUE(shot.save(galleryDir() + QString("/scenery%1_%2.png").arg(s + 1).arg(man == 0 ? "tibbo" : "wenna")));
        }
    }
    for (std::int16_t b = 0; b < BackgroundTotal; ++b) {
        g.window->run([&] { mnu_Back_Click(g.game, b); });
        ASSERT_TRUE(client(g).save(galleryDir() + QString("/background_%1.png").arg(b == 0 ? "green" : "blue")));
    }
}

// Which of nine crates are home must show at a glance, in the shimmer's
// faintest phase too: four on goals, five beside the five empty goals.
TEST(Gallery, ARoomOfNineCratesInEveryScenery) {
    QtGame g(record({"###########", "#  .   .  #", "# $  *  $ #", "# .     . #", "# *  $  * #", "#    @    #",
                     "# $  *  $ #", "#    .    #", "###########"},
                    4, 2));
    ASSERT_TRUE(g.start());
    const QSize room(11 * 32, 9 * 32);
    QImage all(4 * room.width(), ((SceneryTotal + 3) / 4) * room.height(), QImage::Format_RGB32);
    all.fill(Qt::black);
    for (std::int16_t s = 0; s < SceneryTotal; ++s) {
        g.window->run([&] {
            mnu_Scenery_Click(g.game, static_cast<std::int16_t>(s + 2));
            tmr_Goal_Timer(g.game);  // phase 1, the dimmest
        });
        const QImage shot = client(g);
        ASSERT_TRUE(shot.save(galleryDir() + QString("/nine_crates_scenery%1.png").arg(s + 1)));
        const QImage part = shot.copy(QRect(QPoint(32 * (g.game.OriginCol + 4), 32 * (g.game.OriginRow + 2)), room));
        for (int y = 0; y < room.height(); ++y)
            for (int x = 0; x < room.width(); ++x)
                all.setPixel((s % 4) * room.width() + x, (s / 4) * room.height() + y, part.pixel(x, y));
    }
    ASSERT_TRUE(all.save(galleryDir() + "/nine_crates.png"));
}

// The edit bar's palette in every scenery, one bar under another: the crate
// and the crate on a goal side by side must be told apart in each.
TEST(Gallery, TheEditBarInEveryScenery) {
    QtGame g(shippedLevels());
    ASSERT_TRUE(g.start());
    std::vector<QImage> bars;
    for (std::int16_t s = 0; s < SceneryTotal; ++s) {
        g.window->run([&] {
            mnu_Scenery_Click(g.game, static_cast<std::int16_t>(s + 2));
            mnu_Edit_Click(g.game);
        });
        EditBarWindow* bar = g.window->editBar();
        ASSERT_TRUE(bar);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
        bars.push_back(bar->grab().toImage());
    }
    QImage all(bars[0].width(), SceneryTotal * bars[0].height(), QImage::Format_RGB32);
    for (std::size_t i = 0; i < bars.size(); ++i)
        for (int y = 0; y < bars[0].height(); ++y)
            for (int x = 0; x < bars[0].width(); ++x)
                all.setPixel(x, int(i) * bars[0].height() + y, bars[i].pixel(x, y));
    ASSERT_TRUE(all.save(galleryDir() + "/edit_bars.png"));
}

// The first ten levels, where the background fills most of the window, in
// every scenery on each background: one sheet per background, a row per
// scenery, each window at half size.
TEST(Gallery, TheEarlyLevelsInEverySceneryOnBothBackgrounds) {
    QtGame g(shippedLevels());
    ASSERT_TRUE(g.start());
    constexpr int Levels = 10, W = 320, H = 221;
    for (std::int16_t b = 0; b < BackgroundTotal; ++b) {
        QImage sheet(Levels * W, SceneryTotal * H, QImage::Format_RGB32);
        for (std::int16_t s = 0; s < SceneryTotal; ++s)
            for (int level = 1; level <= Levels; ++level) {
                g.window->run([&] {
                    g.game.BackgroundIndex = b;
                    g.game.SceneryIndex = s;
                    g.game.LevelNumber = level;
                    StartOriginalLevel(g.game);
                });
                const QImage shot = client(g);
                ASSERT_EQ(shot.size(), QSize(640, 442));
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) sheet.setPixel((level - 1) * W + x, s * H + y, shot.pixel(2 * x, 2 * y));
            }
        ASSERT_TRUE(sheet.save(galleryDir() + QString("/early_levels_%1.png").arg(b == 0 ? "green" : "blue")));
    }
}

TEST(Gallery, TheShimmerOfCratesOnGoals) {
    QtGame g(record({"#########", "#*  .  *#", "# $@    #", "#*     *#", "#########"}, 5, 4));
    ASSERT_TRUE(g.start());
    QImage strip(4 * 96, 96, QImage::Format_RGB32);
    for (int phase = 0; phase < 4; ++phase) {
        g.window->run([&] { tmr_Goal_Timer(g.game); });
        const QImage shot = client(g);
        ASSERT_TRUE(shot.save(galleryDir() + QString("/shimmer_phase%1.png").arg(phase + 1)));
        // The crate on the goal at board (6, 5), three times its size.
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) strip.setPixel(96 * phase + x, y, shot.pixel(6 * 32 + x / 3, 5 * 32 + y / 3));
    }
    ASSERT_TRUE(strip.save(galleryDir() + "/shimmer_strip.png"));
}

TEST(Gallery, ADoubleDensityScreenShowsEveryPixelAsTwoByTwo) {
    if (qgetenv("QT_SCALE_FACTOR") != "2") GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    QtGame g(shippedLevels());
    ASSERT_TRUE(g.start());
    QTest::qWait(150);
    const QImage shot = g.window->centralWidget()->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1280, 884));
    ASSERT_TRUE(shot.save(galleryDir() + "/double_density.png"));
    int blurred = 0;
    for (int y = 0; y < 884; y += 2)
        for (int x = 0; x < 1280; x += 2) {
            const QRgb p = shot.pixel(x, y);
            blurred += shot.pixel(x + 1, y) != p || shot.pixel(x, y + 1) != p || shot.pixel(x + 1, y + 1) != p;
        }
    EXPECT_EQ(blurred, 0);
}

}  // namespace
