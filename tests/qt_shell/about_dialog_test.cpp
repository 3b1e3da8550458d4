/*
 * Checks the About window's layout, colours, links, animation and modal behaviour without a
 * session or a level file. The fixture gives the game state fake ports and synthetic sheets, and
 * the dialog is built from that state. Most tests make the dialog directly and look at its
 * children by object name or at grabbed pixels. The walking test goes in through showAbout() and
 * builds the dialog in the fake window's callback, while the last test puts a real MainWindow in
 * place as the window port and triggers the menu action.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <set>

#include "driver.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/main_window.h"
#include "shell/about.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

struct AboutQt : ::testing::Test {
    // Declared before the game state so that it is destroyed after it, since the state's ports
    // come from here.
    FakePorts fake;
    GameState game;
    void SetUp() override {
        game.ports = fake.ports();
        game.sheets = syntheticSheets();
    }
    // A missing child is reported by name and comes back as null. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value.
    QWidget* child(QWidget& dialog, const char* name) {
        auto* w = dialog.findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

QRgb pixelAt(QWidget& w, int x, int y) { return w.grab().toImage().pixel(x, y); }

TEST_F(AboutQt, EveryControlAtItsPlaceOnLightGrey) {
    AboutDialog dialog(game, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "ABOUT TOVRIK");
    EXPECT_EQ(dialog.size(), QSize(497, 255));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "a fixed border";
    EXPECT_TRUE(dialog.isModal());
    struct Place { const char* name; QRect where; bool visible; };
    // The img_Win pictures share their corners with the two lines they replace: 0 and 2 lie at
    // (48, 56) like img_Notice0, 1 and 3 at (48, 80) like img_Author0. So they start hidden.
    const Place places[] = {
        {"pic_Icon", {16, 16, 32, 32}, true},     {"img_Title", {48, 8, 357, 49}, true},
        {"img_Notice0", {48, 56, 308, 29}, true}, {"img_Author0", {48, 80, 91, 29}, true},
        {"img_Win0", {48, 56, 101, 29}, false},   {"img_Win1", {48, 80, 221, 29}, false},
        {"img_Win2", {48, 56, 140, 29}, false},   {"img_Win3", {48, 80, 250, 29}, false},
        {"img_Web0", {48, 120, 162, 26}, true},   {"img_Web1", {48, 152, 192, 26}, true},
        {"img_Email0", {48, 184, 192, 26}, true}, {"img_Email1", {48, 216, 215, 26}, true},
        {"btn_Ok", {408, 16, 73, 25}, true},
    };
    for (const auto& p : places) {
        QWidget* w = child(dialog, p.name);
        if (!w) continue;
        EXPECT_EQ(w->geometry(), p.where) << p.name;
        // The dialog itself is not shown here, so isVisible() would be false for every child; this
        // asks what would be seen if it were.
        EXPECT_EQ(w->isVisibleTo(&dialog), p.visible) << p.name;
        // A text drawn in place of a missing picture fits its control whole.
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), p.where.width()) << p.name;
        }
    }
    auto* ok = dialog.findChild<QPushButton*>("btn_Ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "&Continue");
    EXPECT_TRUE(ok->isDefault());

    EXPECT_EQ(pixelAt(dialog, 4, 250), qRgb(192, 192, 192));
    // The line is two pixels high, grey at y = 112 and white at 113, with plain background right
    // above it.
    EXPECT_EQ(pixelAt(dialog, 300, 112), qRgb(128, 128, 128)) << "Line1";
    EXPECT_EQ(pixelAt(dialog, 300, 113), qRgb(255, 255, 255));
    EXPECT_EQ(pixelAt(dialog, 300, 111), qRgb(192, 192, 192));
}

TEST_F(AboutQt, TheTitleIsLargeAndRed) {
    AboutDialog dialog(game, nullptr);
    const QImage image = dialog.grab(QRect(48, 8, 357, 49)).toImage();
    // The start values lie beyond both ends, so the first red pixel sets both. With no red at all,
    // bottom - top is -1 - 49 = -50 and the height check fails as well.
    int red = 0, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 80 && c.blue() < 80) {
                ++red;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    EXPECT_GT(red, 1500) << "red letters";
    EXPECT_GE(bottom - top, 25) << "large ones";
}

TEST_F(AboutQt, TheCongratulationShowsItsPicturesInPlaceOfTheLines) {
    // Set before the dialog is built, because it takes the visibility of its pictures from the
    // state.
    game.frm_About.img_Notice0.visible = false;
    game.frm_About.img_Author0.visible = false;
    game.frm_About.img_Win[2].visible = true;
    game.frm_About.img_Win[3].visible = true;
    AboutDialog dialog(game, nullptr);
    for (const char* hidden : {"img_Notice0", "img_Author0", "img_Win0", "img_Win1"})
        EXPECT_FALSE(child(dialog, hidden)->isVisibleTo(&dialog)) << hidden;
    for (const char* shown : {"img_Win2", "img_Win3"}) EXPECT_TRUE(child(dialog, shown)->isVisibleTo(&dialog)) << shown;
}

TEST_F(AboutQt, TheLinkPicturesOpenTheirAddressesUnderTheirOwnPointer) {
    AboutDialog dialog(game, nullptr);
    dialog.show();
    const char* links[] = {"img_Web0", "img_Web1", "img_Email0", "img_Email1"};
    for (const char* name : links) {
        QWidget* w = child(dialog, name);
        EXPECT_NE(w->cursor().shape(), Qt::ArrowCursor) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 10));
    }
    // The fake port only records the addresses, in the order of the clicks above.
    EXPECT_EQ(fake.address.opened, (std::vector<std::string>{
                                       "http://www.orvanta.example/?FromTovrikWindow",
                                       "http://games.orvanta.example/?FromTovrikWindow",
                                       "mailto:support@orvanta.example", "mailto:webmaster@orvanta.example"}));
    EXPECT_EQ(child(dialog, "img_Title")->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(child(dialog, "img_Title"), Qt::LeftButton);
    EXPECT_EQ(fake.address.opened.size(), 4u) << "the title is no link";
}

TEST_F(AboutQt, TheManWalksThroughHisEightFramesEveryTenthOfASecond) {
    game.CharacterIndex = 1;
    game.SceneryIndex = 4;
    std::set<int> frames;
    qint64 took = 0;
    // Runs inside showAbout(), so the frames are watched while the game counts its About window as
    // open.
    fake.window.onAbout = [&] {
        AboutDialog dialog(game, nullptr);
        dialog.show();
        QWidget* icon = child(dialog, "pic_Icon");
        QElapsedTimer clock;
        clock.start();
        // Ends at eight different frames, or after three seconds if the man stands still.
        while (frames.size() < 8 && clock.elapsed() < 3000) {
            const TileId t = decodeColour(static_cast<std::uint32_t>(icon->grab().toImage().pixel(16, 16)));
            EXPECT_EQ(t.sheet, SheetSprite);
            // The rows hold all sceneries of the first character, then those of the second: 1 *
            // SceneryTotal + 4.
            EXPECT_EQ(t.row, SceneryTotal + 4) << "the second character in the fifth scenery";
            frames.insert(t.column);
            // The wait runs the event loop, which lets the animation go on, and at 20 ms a frame
            // of 100 ms is seen about five times.
            QTest::qWait(20);
        }
        took = clock.elapsed();
    };
    showAbout(game);
    EXPECT_EQ(frames.size(), 8u);
    // Eight frames need seven changes, about 700 ms; the lower bound leaves room for a first frame
    // already partly over.
    EXPECT_GE(took, 600) << "not faster than a frame per 100 ms";
}

// From the menu, through the main window: modal, centred, closed by "&Continue".
TEST_F(AboutQt, TheMenuShowsItModallyCentredOnTheScreen) {
    MainWindow window(game);
    game.ports.window = &window;
    window.show();
    QRect where;
    QString title;
    bool mainBlocked = false;  // the main window takes no input meanwhile
    // Set up before the action is triggered, because trigger() returns only after the modal dialog
    // has closed. The timer fires in the dialog's own event loop, notes what it sees and presses
    // the button.
    QTimer::singleShot(50, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        title = modal->windowTitle();
        where = modal->geometry();
        mainBlocked = modal->windowModality() != Qt::NonModal;
        if (auto* ok = modal->findChild<QPushButton*>("btn_Ok")) ok->click();
    });
    QAction* about = window.action("mnu_About");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->shortcut(), QKeySequence("Ctrl+A"));
    about->trigger();
    EXPECT_EQ(title, "ABOUT TOVRIK");
    EXPECT_TRUE(mainBlocked);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(where.size(), QSize(497, 255));
    // The width of 497 is odd and centre points are whole pixels, so rounding may shift the result
    // a little.
    EXPECT_NEAR(where.center().x(), screen.center().x(), 2);
    EXPECT_NEAR(where.center().y(), screen.center().y(), 2);
    EXPECT_FALSE(game.frm_About.loaded);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
