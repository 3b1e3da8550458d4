/*
 * Plays through the real window by keyboard: choosing a level by number, solving and replaying a
 * level from a file of its own, and moving from a self-edited level to another one. Files and
 * profile values are put in place before start(), and the answers are armed before the shortcut
 * that opens a dialog. That key click returns once the dialogs it opened are closed, so the lines
 * after it can check both the recorded texts and the game state.
 */
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <deque>
#include <vector>

#include "driver.h"
#include "qt_fixture.h"
#include "core/messages.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// Answers the game's modal dialogs as they open: each input dialog with the
// next typed text (Cancel when none is left), each message box with OK. It
// looks with single-shot timers, so it works from inside the dialog's own
// event loop, and its timers die with it.
class DialogAnswers : public QObject {
public:
    std::deque<QString> typed;
    // prompts and defaults grow together, one entry for each input dialog answered, so equal
    // indexes belong to the same dialog.
    std::vector<QString> prompts, defaults, messages;

    // One call is enough for a whole test, as look() arms the next timer at its end.
    void arm() { QTimer::singleShot(10, this, [this] { look(); }); }

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        // An answered dialog is hidden, so the visibility check keeps it from being recorded
        // twice.
        if (auto* input = qobject_cast<QInputDialog*>(modal); input && input->isVisible()) {
            prompts.push_back(input->labelText());
            // Read before the typed text goes in, or the game's own proposal would be lost.
            defaults.push_back(input->textValue());
            if (typed.empty()) {
                input->reject();
            } else {
                input->setTextValue(typed.front());
                typed.pop_front();
                input->accept();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            messages.push_back(box->text());
            box->accept();
        }
        arm();
    }
};

// Shortcuts reach only an active window; offscreen, no window manager hands
// the activation back once a dialog has closed.
void activate(QtGame& g) {
    g.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(g.window.get()));
}

TEST(QtPlay, TheLevelDialogComesBackUntilANumberInRange) {
    QtGame g(record({"#######", "#@ $ .#", "#######"}, 2, 3) + record({"######", "#@$ .#", "######"}, 4, 5));
    // Written before start(), so that play begins at level 2 and the dialog proposes 2.
    g.profile.write("Tvk", "Level", "2");
    ASSERT_TRUE(g.start());
    DialogAnswers answers;
    // 7 lies outside 1-2 and brings the dialog back; 1 is taken.
    answers.typed = {"7", "1"};
    answers.arm();

    QTest::keyClick(g.window->boardView(), Qt::Key_R, Qt::ControlModifier);

    EXPECT_EQ(answers.prompts, (std::vector<QString>{"Please select the level: (1-2)", "Please select the level: (1-2)"}));
    EXPECT_EQ(answers.defaults, (std::vector<QString>{"2", "2"})) << "the level in play";
    EXPECT_EQ(g.game.LevelNumber, 1);
    // Level 1 starts at column 2 with the man one cell in, so he stands at 3; in level 2 he would
    // be at 4 + 1 = 5.
    EXPECT_EQ(g.game.ManCol, 3);
    // The keyboard is the board's again once the dialog is gone.
    QTest::keyClick(g.window->boardView(), Qt::Key_Right);
    EXPECT_EQ(g.game.StepCount, 1);
}

TEST(QtPlay, AnOtherLevelIsTypedSolvedAndTracedWithTheButton) {
    QtGame g(record({"#######", "#@ $ .#", "#######"}, 2, 3));
    const std::string level = record({"#######", "#@ $ .#", "#######"}, 4, 5);
    QFile other(g.gameDir.path() + "/other.bonus");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(level.data(), static_cast<qint64>(level.size()));
    other.close();
    ASSERT_TRUE(g.start());
    DialogAnswers answers;
    // The blanks around the name are dropped: the file opened is other.bonus.
    answers.typed = {" bonus "};
    answers.arm();

    QTest::keyClick(g.window->boardView(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(g.game.GameMode, Mode::PlayOther);
    EXPECT_EQ(answers.defaults, std::vector<QString>{"1"});
    EXPECT_FALSE(g.window->action("mnu_LoadOriginalSol")->isEnabled());
    EXPECT_TRUE(g.window->action("mnu_LoadOtherSol")->isEnabled());
    // The first step crosses the free cell, the second pushes the crate next to the goal, and the
    // third pushes it home and brings the congratulation.
    for (int i = 0; i < 3; ++i) QTest::keyClick(g.window->boardView(), Qt::Key_Right);
    EXPECT_EQ(answers.messages, std::vector<QString>{msg::Congratulations});

    activate(g);
    QTest::keyClick(g.window->boardView(), Qt::Key_H, Qt::ControlModifier);
    QPushButton* trace = g.window->traceButton();
    ASSERT_EQ(g.game.GameMode, Mode::Tracing);
    EXPECT_TRUE(trace->isVisible());
    EXPECT_EQ(trace->geometry(), QRect(544, 408, 89, 25));
    EXPECT_EQ(trace->text(), "&Trace");
    // The button needs the focus, or Space and Enter would not reach it.
    EXPECT_TRUE(trace->hasFocus());

    // An arrow key does nothing in a replay; Space, Enter and a click each replay one move.
    QTest::keyClick(trace, Qt::Key_Right);
    EXPECT_EQ(g.game.StepCount, 0);
    QTest::keyClick(trace, Qt::Key_Space);
    EXPECT_EQ(g.game.StepCount, 1);
    QTest::keyClick(trace, Qt::Key_Return);
    EXPECT_EQ(g.game.StepCount, 2);
    QTest::mouseClick(trace, Qt::LeftButton);
    EXPECT_EQ(g.game.StepCount, 3);
    EXPECT_EQ(answers.messages, (std::vector<QString>{msg::Congratulations, msg::TracingOver}));
    EXPECT_FALSE(trace->isVisible());
    // The end of the replay hides the button but does not change the mode.
    EXPECT_EQ(g.game.GameMode, Mode::Tracing);
}

TEST(QtPlay, ASelfEditedLevelOpensTheEditBarAndAnOtherLevelClosesIt) {
    QtGame g(record({"#######", "#@ $ .#", "#######"}, 2, 3));
    const std::string level = record({"#######", "#@ $ .#", "#######"}, 4, 5);
    for (const char* name : {"/self.1", "/other.1"}) {
        QFile f(g.gameDir.path() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(level.data(), static_cast<qint64>(level.size()));
    }
    // The highest self level in the profile sets the upper end of the range in the prompt, here
    // 1-1.
    g.profile.write("Tvk", "SelfLevel", "1");
    ASSERT_TRUE(g.start());
    DialogAnswers answers;
    // The first answer is for the self-edited level, the second for the other level.
    answers.typed = {"1", "1"};
    answers.arm();

    QTest::keyClick(g.window->boardView(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(g.game.GameMode, Mode::EditLoaded);
    EXPECT_EQ(answers.prompts, std::vector<QString>{"Please select the level: (1-1)"});
    EditBarWindow* bar = g.window->editBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->editButton()->isEnabled());
    EXPECT_TRUE(bar->testButton()->isEnabled());
    EXPECT_TRUE(g.window->action("mnu_DisBanner")->isEnabled());
    EXPECT_TRUE(g.window->action("mnu_DisBanner")->isChecked());
    EXPECT_TRUE(g.window->action("mnu_LoadSelfSol")->isEnabled());

    activate(g);
    QTest::keyClick(g.window->boardView(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(g.game.GameMode, Mode::PlayOther);
    // Play of another level has no use for the bar, so the window no longer has one and its menu
    // entry is disabled too.
    EXPECT_EQ(g.window->editBar(), nullptr);
    EXPECT_FALSE(g.window->action("mnu_DisBanner")->isEnabled());
    EXPECT_FALSE(g.window->action("mnu_DisBanner")->isChecked());
}

}  // namespace
