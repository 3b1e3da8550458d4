/*
 * Works the edit bar through the real main window and compares its widgets, the files it leaves
 * and the profile with the game state. Each test builds a QtGame on a tiny recorded level, opens
 * the bar by menu action or shortcut, and goes on with mouse and keys. The game directory is new
 * with each QtGame, but the profile folder is set up once for the whole run, so one test can see
 * what another stored there. After anything that may unload the bar, the window is asked for it
 * again and answers null when it is gone.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTest>

#include "driver.h"
#include "editor/edit_bar.h"
#include "qt_editor_fixture.h"
#include "qt_fixture.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// A file that cannot be opened gives a text of its own, which tells it apart from an empty one.
std::string fileText(const QtGame& g, const char* name) {
    QFile f(g.gameDir.path() + "/" + name);
    if (!f.open(QIODevice::ReadOnly)) return "(missing)";
    return f.readAll().toStdString();
}

// The centre of board cell (c, r) in the board view.
QPoint cellCentre(const QtGame& g, int c, int r) {
    // Cells count from the board's origin, pixels from the corner of the view: with an origin of
    // (0, 0), cell (10, 6) gives (336, 208).
    return QPoint(32 * (c + g.game.OriginCol) + 16, 32 * (r + g.game.OriginRow) + 16);
}

// The saving test expects its level to get number 1, so a count left by another test must go
// first.
void forgetSelfLevels() {
    QSettings s(QString::fromStdString(QtProfile::profilePath()), QSettings::IniFormat);
    s.remove("Tvk/SelfLevel");
}

TEST(QtEditBar, IsAToolWindowLaidOutAsTheGameDrawsIt) {
    QtGame g(record({"#####", "#@$.#", "#####"}, 3, 3));
    ASSERT_TRUE(g.sheetsLoaded);
    ASSERT_TRUE(g.start());
    g.window->action("mnu_Edit")->trigger();
    EditBarWindow* bar = g.window->editBar();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    EXPECT_EQ(bar->windowTitle(), "EDIT BAR");
    EXPECT_TRUE(bar->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(bar->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(bar->size(), QSize(401, 38));
    // The centring reckons with a width of 406, not the 401 of the bar itself: a screen 800 wide
    // gives x = 197.
    EXPECT_EQ(bar->pos(), QPoint((g.window->screenWidth() - 406) / 2, 0));
    for (int i = 0; i < 7; ++i) {
        // Neighbours share one pixel column: button 0 covers x 0 to 40 and button 1 starts at 40.
        // The three commands go on from 280, and the last ends at 360 + 41 = 401, the bar's width.
        EXPECT_EQ(bar->paletteButton(i)->geometry(), QRect(40 * i, 0, 41, 38)) << i;
        // The button shows the picture the game composed for it.
        const QImage icon = bar->paletteButton(i)->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32);
        const Surface& pic = g.game.frm_Edit.ssr_Object[static_cast<std::size_t>(i)];
        ASSERT_EQ(icon.size(), QSize(32, 32)) << i;
        int same = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) same += (icon.pixel(x, y) & 0xFFFFFF) == (pic.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(same, 32 * 32) << "palette picture " << i;
    }
    const std::pair<QPushButton*, const char*> commands[] = {
        {bar->editButton(), "&Edit"}, {bar->testButton(), "&Test"}, {bar->exitButton(), "E&xit"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(commands[i].first->geometry(), QRect(280 + 40 * i, 0, 41, 38));
        EXPECT_EQ(commands[i].first->text().toStdString(), commands[i].second);
    }
    EXPECT_FALSE(bar->editButton()->isEnabled());
    EXPECT_TRUE(bar->testButton()->isEnabled());
    EXPECT_TRUE(g.window->action("mnu_DisBanner")->isChecked());
}

TEST(QtEditBar, EditsTestsAndSavesALevelWithRealMouseClicks) {
    forgetSelfLevels();
    QtGame g(record({"#####", "#@$.#", "#####"}, 3, 3));
    // This must exist before the first box opens: the click that opens a box does not return until
    // the box is answered, and the timer in here answers it meanwhile.
    MessageAnswerer answers(QMessageBox::Yes);
    ASSERT_TRUE(g.start());
    QTest::keyClick(g.window->boardView(), Qt::Key_E, Qt::ControlModifier);
    EditBarWindow* bar = g.window->editBar();
    ASSERT_TRUE(bar);
    QWidget* board = g.window->boardView();

    QTest::mouseClick(bar->paletteButton(4), Qt::LeftButton);
    EXPECT_EQ(g.game.SelectedObject, Crate);
    QTest::mouseClick(board, Qt::LeftButton, {}, cellCentre(g, 10, 6));
    QTest::mouseClick(bar->paletteButton(3), Qt::LeftButton);
    QTest::mouseClick(board, Qt::RightButton, {}, cellCentre(g, 11, 6));
    EXPECT_EQ(g.game.LevelLayout(10, 6), Crate);
    EXPECT_EQ(g.game.LevelLayout(11, 6), Goal);
    // What the board view shows is the tile just placed.
    const QImage shown = board->grab().toImage();
    const QPoint p = cellCentre(g, 10, 6);
    EXPECT_EQ(shown.pixel(p) & 0xFFFFFF, g.game.sheets.pic_Obj.pixel(4 * 32 + 16, 16) & 0xFFFFFF);

    // A press on a counter is the counter's, not the board cell's beneath it.
    QTest::mouseClick(g.window->findChild<QWidget*>("pic_Level"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(g.game.Board(0, 0), Outside);
    EXPECT_TRUE(answers.texts.empty());

    QTest::mouseClick(bar->testButton(), Qt::LeftButton);
    EXPECT_EQ(g.game.GameMode, Mode::TestPlay);
    EXPECT_TRUE(bar->editButton()->isEnabled());
    EXPECT_FALSE(bar->testButton()->isEnabled());
    // One step pushes the crate from (10, 6) onto the goal at (11, 6), which ends the test play.
    QTest::keyClick(board, Qt::Key_Right);
    EXPECT_EQ(g.game.GameMode, Mode::TestOver);
    EXPECT_EQ(answers.texts, std::vector<std::string>{"Test over!"});
    EXPECT_EQ(fileText(g, "selfsol.1"), "9");

    QTest::mouseClick(bar->editButton(), Qt::LeftButton);
    EXPECT_EQ(g.game.GameMode, Mode::EditNew);
    // Editing goes on from the layout as it was built, with the crate back at (10, 6).
    EXPECT_EQ(g.game.Board(10, 6), Crate);

    QTest::mouseClick(bar->exitButton(), Qt::LeftButton);
    EXPECT_EQ(answers.texts.back(), "Save the edited level?");
    EXPECT_EQ(g.game.GameMode, Mode::EditClosed);
    const LevelRecord saved = encodeRecord(g.game.LevelLayout);
    EXPECT_EQ(fileText(g, "self.1"), std::string(saved.begin(), saved.end()));
    EXPECT_EQ(g.profileValue("SelfLevel"), "1");
    EXPECT_EQ(g.window->editBar(), nullptr);
    EXPECT_FALSE(g.window->action("mnu_DisBanner")->isChecked());
    // Leaving by Exit also disables the menu entry; the bar's own close button leaves it enabled.
    EXPECT_FALSE(g.window->action("mnu_DisBanner")->isEnabled());
}

TEST(QtEditBar, ItsOwnCloseButtonUnloadsItAndTheMenuBuildsItAgain) {
    QtGame g(record({"#####", "#@$.#", "#####"}, 3, 3));
    ASSERT_TRUE(g.start());
    g.window->action("mnu_Edit")->trigger();
    ssr_Object_Click(g.game, Goal);
    ASSERT_TRUE(g.window->editBar());
    g.window->editBar()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(g.window->editBar(), nullptr);
    EXPECT_FALSE(g.game.frm_Edit.loaded);
    EXPECT_FALSE(g.window->action("mnu_DisBanner")->isChecked());
    EXPECT_TRUE(g.window->action("mnu_DisBanner")->isEnabled());
    // Closing the bar does not leave the editor: the mode stays, and the shortcut below can bring
    // the bar back.
    EXPECT_EQ(g.game.GameMode, Mode::EditNew);

    QTest::keyClick(g.window->boardView(), Qt::Key_B, Qt::ControlModifier);
    EditBarWindow* bar = g.window->editBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    // A rebuilt bar has both commands enabled, unlike one just opened by the Edit action, where
    // Edit is disabled.
    EXPECT_TRUE(bar->editButton()->isEnabled());
    EXPECT_TRUE(bar->testButton()->isEnabled());
    EXPECT_TRUE(g.window->action("mnu_DisBanner")->isChecked());
    EXPECT_EQ(g.game.SelectedObject, Goal);
    QTest::keyClick(g.window->boardView(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(g.window->editBar(), nullptr);
}

}  // namespace

namespace {

// The bar goes down with the main window and comes back with it, so none of
// the game's shortcuts can be pressed in it while the game is minimised.
TEST(QtEditBar, GoesDownAndComesBackWithTheMainWindow) {
    QtGame g(record({"#####", "#@$.#", "#####"}, 3, 3));
    ASSERT_TRUE(g.start());
    g.window->action("mnu_Edit")->trigger();
    EditBarWindow* bar = g.window->editBar();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->isVisible());
    g.window->showMinimized();
    // The new window state arrives through the event loop, so the check is repeated until it holds
    // or times out.
    QTRY_VERIFY(!bar->isVisible());
    g.window->showNormal();
    QTRY_VERIFY(bar->isVisible());
}

}  // namespace
