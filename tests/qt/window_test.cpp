/*
 * These tests run the real Qt window and check that it and the game model stay in step. Input goes
 * in as key clicks, triggered actions or handlers run through the window, and the results are read
 * from the model, the widgets, the profile and the files written. PaintSpy records which parts of
 * the board Qt repaints, so several tests can bound the cost of a change. Message boxes block
 * their caller, so a timer started beforehand has to answer them from inside the box's own event
 * loop.
 */
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <vector>

#include "driver.h"
#include "qt_fixture.h"
#include "render/tiles.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// True when the counter shows these four digits of the green row.
bool counterShows(const GameState& game, const Surface& counter, const char* digits) {
    // The text must hold four digits. They lie 13 pixels apart in the counter and in the sheet
    // alike, so the last digit of "0001" compares counter column 39 with sheet column 13.
    for (int i = 0; i < 4; ++i) {
        const int d = digits[i] - '0';
        for (int y = 0; y < DigitHeight; ++y)
            for (int x = 0; x < DigitWidth; ++x)
                if (counter.pixel(13 * i + x, y) != game.sheets.pic_Number.pixel(13 * d + x, 23 + y)) return false;
    }
    return true;
}

TEST(QtWindow, PlaysALevelWithRealKeysAndKeepsTheProgress) {
    // The second record gives the game a level to move on to once the first is solved.
    QtGame g(record({"######", "#@ $.#", "######"}, 3, 3) + record({"#####", "#@$.#", "#####"}, 3, 3));
    ASSERT_TRUE(g.sheetsLoaded);
    ASSERT_TRUE(g.start());
    EXPECT_EQ(g.window->windowTitle(), "TOVRIK");
    EXPECT_EQ(g.window->centralWidget()->size(), QSize(640, 442));
    EXPECT_EQ(g.profileValue("Path"), QDir::currentPath().toStdString());
    EXPECT_TRUE(counterShows(g.game, g.game.pic_Level, "0001"));
    EXPECT_TRUE(counterShows(g.game, g.game.pic_Step, "0000"));

    QTest::keyClick(g.window->boardView(), Qt::Key_Right);
    EXPECT_EQ(g.game.StepCount, 1);
    EXPECT_TRUE(counterShows(g.game, g.game.pic_Step, "0001"));
    // The first key just walks the man up to the crate, so there is no push to take back yet.
    EXPECT_TRUE(g.window->action("mnu_Undo") && !g.window->action("mnu_Undo")->isEnabled());

    // The last push solves level 1; the congratulation is closed by the fixture.
    QTest::keyClick(g.window->boardView(), Qt::Key_Right);
    // The key click returns after the handler has finished, so the congratulation is already
    // closed and the next level loaded here.
    EXPECT_EQ(g.game.LevelNumber, 2);
    EXPECT_EQ(g.profileValue("Level"), "2");
    EXPECT_TRUE(counterShows(g.game, g.game.pic_Level, "0002"));
    // The solution file carries the number of the solved level and holds its moves as digits, 9
    // for each step to the right.
    QFile solution(g.gameDir.path() + "/tvksol.1");
    ASSERT_TRUE(solution.open(QIODevice::ReadOnly));
    EXPECT_EQ(solution.readAll(), "99");
}

TEST(QtWindow, KeysReachTheGameWhereverTheFocusRests) {
    QtGame g(record({"#######", "#@    #", "#######"}, 3, 3));
    ASSERT_TRUE(g.start());
    QWidget* level = g.window->findChild<QWidget*>("pic_Level");
    QWidget* step = g.window->findChild<QWidget*>("pic_Step");
    ASSERT_TRUE(level && step);
    // The keys go to both counters and to the window itself, never to the board. Four free cells
    // lie to the man's right, so none of the three steps can hit the wall.
    QTest::keyClick(level, Qt::Key_Right);
    QTest::keyClick(step, Qt::Key_Right);
    QTest::keyClick(g.window.get(), Qt::Key_Right);
    EXPECT_EQ(g.game.StepCount, 3);
    EXPECT_EQ(g.game.MoveHistory, "999");
}

// Records the parts of a widget that Qt paints.
class PaintSpy : public QObject {
public:
    // Qt drops the filter by itself when the spy is destroyed, so the spy may go before the widget
    // it watches.
    explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
    QRegion painted;
    std::vector<QRect> paints;  // what each paint covered, in turn

protected:
    // The regions are in the watched widget's own coordinates. The sum in painted tells what was
    // covered at all, while paints keeps the size of each single piece.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(e)->region();
            paints.push_back(static_cast<QPaintEvent*>(e)->region().boundingRect());
        }
        // Returning true would swallow the event and the widget would never paint.
        return false;
    }
};

TEST(QtWindow, AStepRepaintsOnlyItsTwoCellsAndTheStepCounter) {
    QtGame g(record({"#######", "#@    #", "#######"}, 3, 3));
    ASSERT_TRUE(g.start());
    // Paints still pending from the start are worked off before the spy is installed, or they
    // would count as part of the step.
    QApplication::processEvents();
    PaintSpy spy(g.window->boardView());
    QTest::keyClick(g.window->boardView(), Qt::Key_Right);
    QApplication::processEvents();
    // The man goes from window cell (4, 4) to (5, 4); the step counter lies over the board at (576, 16).
    const QRegion cells(4 * 32, 4 * 32, 2 * 32, 32);
    // The counter's area may be repainted but need not be; the two cells must be. Hence the two
    // subtractions below, one for what is missing and one for what is too much.
    const QRegion allowed = cells + QRegion(576, 16, 52, 23);
    // Both cells whole: QRegion::contains(QRect) would pass on any overlap.
    EXPECT_EQ(cells - spy.painted, QRegion()) << "part of the two cells was not painted";
    EXPECT_EQ(spy.painted - allowed, QRegion()) << "painted beyond the step: " << spy.painted.boundingRect().width();

    // With no crate on a goal, the goal timer's ticks show nothing new.
    spy.painted = QRegion();
    // The man's own animation would repaint his cell during the wait, so its timer is stopped in
    // the model and sync carries that to the window.
    g.game.tmr_Sprite.enabled = false;
    g.window->sync();
    QTest::qWait(350);
    EXPECT_TRUE(spy.painted.isEmpty());
}

// Without a picture shared with the X server, Qt keeps a copy buffer as large
// as the largest piece of the window it ever sent: the board must never go as
// one piece once the window is up, neither for the keyboard nor for a new board.
TEST(QtWindow, TheFocusRepaintsNothingAndAWholeNewBoardGoesInBands) {
    QtGame g(record({"#######", "#@    #", "#######"}, 3, 3));
    ASSERT_TRUE(g.start());
    QApplication::processEvents();
    QWidget* board = g.window->boardView();
    QWidget* level = g.window->findChild<QWidget*>("pic_Level");
    ASSERT_TRUE(level && board->hasFocus());
    PaintSpy spy(board);
    // A plain QWidget asks for a repaint whenever it gains or loses focus, so the board has to
    // suppress this itself. The focus goes away and comes back to cover both cases.
    level->setFocus(Qt::MouseFocusReason);
    // If the focus never moved, the check for no repaint would pass without testing anything.
    ASSERT_TRUE(level->hasFocus());
    board->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(spy.painted.isEmpty()) << "the focus repainted " << spy.painted.boundingRect().height() << " rows";

    g.window->run([&] {
        // Marking the whole image dirty stands for a new board, where no cell can be left out of
        // the refresh.
        g.game.image.markDirty({0, 0, g.game.image.width, g.game.image.height});
        refreshMain(g.game);
    });
    QApplication::processEvents();
    // Everything but the two counters, which lie over the board.
    const QRegion whole = QRegion(0, 0, 640, 442) - QRegion(8, 16, 52, 23) - QRegion(576, 16, 52, 23);
    EXPECT_EQ(whole - spy.painted, QRegion()) << "left out: " << (whole - spy.painted).boundingRect().y();
    ASSERT_GT(spy.paints.size(), 1u);
    // A piece may cover at most 640 * 64 = 40960 pixels, which is 64 rows at full width, so the
    // 442 rows need at least seven bands.
    for (const QRect& piece : spy.paints) EXPECT_LE(piece.width() * piece.height(), 640 * 64) << piece.y();
}

TEST(QtWindow, WhatAHandlerDrewIsOnTheBoardWhileItsMessageBoxWaits) {
    QtGame g(record({"#######", "#@    #", "#######"}, 3, 3));
    ASSERT_TRUE(g.start());
    QApplication::processEvents();
    PaintSpy spy(g.window->boardView());
    QRegion paintedBeforeTheAnswer;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // The copy is taken before the click closes the box, so anything painted after the answer
        // doesn't count.
        paintedBeforeTheAnswer = spy.painted;
        box->button(QMessageBox::Ok)->click();
    });
    answer.start();
    // As the last push of a level does: the cells change, then the message.
    g.window->run([&] {
        // One 32-pixel tile is copied to the cell at (64, 64), a change small enough to check
        // exactly.
        BitBlt(g.game.image, 64, 64, 32, 32, g.game.sheets.pic_Obj, 0, 0);
        refreshMain(g.game);
        g.game.ports.dialogs->MsgBox("Congratulations!", "TOVRIK", MB_OK_EXCLAMATION);
    });
    EXPECT_TRUE(paintedBeforeTheAnswer.contains(QRect(64, 64, 32, 32)));
}

TEST(QtWindow, DisabledShortcutsDoNothingAndTheMenuMirrorsItsModel) {
    QtGame g(record({"######", "#@$  #", "######"}, 3, 3));
    ASSERT_TRUE(g.start());
    QAction* undo = g.window->action("mnu_Undo");
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->shortcut(), QKeySequence("Ctrl+U"));
    // Undo is disabled before the first push, so its shortcut must do nothing, and the U must not
    // reach the game as a move either.
    QTest::keyClick(g.window->boardView(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(g.game.StepCount, 0);
    // The crate stands right beside the man, so this single key is a push: it enables the undo and
    // raises the step count that Ctrl+N then clears.
    QTest::keyClick(g.window->boardView(), Qt::Key_Right);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(g.window->action("mnu_Music")->isChecked());
    EXPECT_TRUE(g.window->action("mnu_Man(0)")->isChecked());
    EXPECT_FALSE(g.window->action("mnu_DisBanner")->isEnabled());
    QTest::keyClick(g.window->boardView(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(g.game.StepCount, 0) << "Ctrl+N restarts the level";
}

TEST(QtWindow, ExclusiveChoicesShowRadioMarksAndFollowTheModel) {
    QtGame g(record({"####", "#@ #", "####"}, 3, 3));
    ASSERT_TRUE(g.start());
    // The names cover all three groups of choices: the man, the background and the scenery.
    for (const char* name : {"mnu_Man(1)", "mnu_Back(0)", "mnu_Scenery(0)", "mnu_Scenery(5)"}) {
        SCOPED_TRACE(name);
        QAction* a = g.window->action(name);
        ASSERT_TRUE(a && a->actionGroup());
        EXPECT_TRUE(a->actionGroup()->isExclusive());
    }
    // The switches stay plain ticks.
    for (const char* name : {"mnu_Music", "mnu_Sound", "mnu_DisBanner"}) EXPECT_FALSE(g.window->action(name)->actionGroup());

    // Triggering the action takes the same path as a player's choice in the menu, so the model and
    // the marks must both follow.
    g.window->action("mnu_Scenery(4)")->trigger();
    EXPECT_TRUE(g.game.mnu_Scenery[4].checked);
    EXPECT_TRUE(g.window->action("mnu_Scenery(4)")->isChecked());
    EXPECT_FALSE(g.window->action("mnu_Scenery(0)")->isChecked());
    // The random choice carries the mark itself, even though the scenery drawn is another entry's.
    g.window->action("mnu_Scenery(1)")->trigger();  // "&Randomly"
    EXPECT_TRUE(g.window->action("mnu_Scenery(1)")->isChecked());
    EXPECT_FALSE(g.window->action("mnu_Scenery(4)")->isChecked());
    g.window->action("mnu_Man(1)")->trigger();
    EXPECT_TRUE(g.window->action("mnu_Man(1)")->isChecked());
    EXPECT_FALSE(g.window->action("mnu_Man(0)")->isChecked());
}

TEST(QtWindow, TheQuestionAnswersOnlyWithYesOrNo) {
    QtGame g(record({"####", "#@ #", "####"}, 3, 3));
    ASSERT_TRUE(g.start());
    // Each tick makes one attempt: Escape, then close, then the No button. Had either of the first
    // two closed the box, MsgBox would have returned early and the count or the answer would be
    // wrong.
    int escapes = 0;
    QTimer answer;
    answer.setInterval(30);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (escapes < 2) {
            ++escapes;  // Escape, then the close box: neither may count as an answer
            if (escapes == 1) QTest::keyClick(box, Qt::Key_Escape);
            else box->close();
            return;
        }
        box->button(QMessageBox::No)->click();
    });
    answer.start();
    // This call blocks until the box is answered, so the timer must already be running.
    EXPECT_EQ(g.dialogs.MsgBox("Save the edited level?", "TOVRIK", MB_YESNO_QUESTION), ID_NO);
    EXPECT_EQ(escapes, 2);
}

TEST(QtWindow, TheCloseButtonEndsTheGameLikeExit) {
    QtGame g(record({"####", "#@ #", "####"}, 3, 3));
    ASSERT_TRUE(g.start());
    // The close is handled before this call returns, so the game must already be unloaded and its
    // level file closed on the next line.
    g.window->close();
    EXPECT_TRUE(g.game.unloaded);
    EXPECT_FALSE(g.game.levelFile.isOpen());
}

}  // namespace
