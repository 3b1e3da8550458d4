#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "driver.h"
#include "platform/qt/qt_ports.h"
#include "shell/startup.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// The help window reads the help file of the current directory, as the game
// has it after start-up.
struct HelpWindow : ::testing::Test {
    TempDir dir;
    QString before;
    PosixGameDir files;
    QtHelp help{files};
    void SetUp() override {
        before = QDir::currentPath();
        std::filesystem::copy_file(std::filesystem::path(TOVRIK_SOURCE_DIR) / "assets/data/tovrik.hlp",
                                   dir.path() / "tovrik.hlp");
        QDir::setCurrent(QString::fromStdString(dir.path().string()));
    }
    void TearDown() override {
        help.CloseHelp();
        // No event loop runs between tests, so the pending deletion is carried out here. The old
        // folder is restored after that and before dir is destroyed, since some platforms can't
        // remove the current folder.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(before);
    }
    // Asks for the contents anew at every call, so a second call in a test checks reopening. It
    // may return null, which the tests assert against before they use the window.
    QTextBrowser* open() {
        help.OpenHelpContents("tovrik.hlp");
        QTextBrowser* b = help.window();
        if (b) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(b));
        }
        return b;
    }
};

TEST_F(HelpWindow, OpensTheFileAtItsContentsAndItsLinksWork) {
    QTextBrowser* b = open();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->windowTitle(), "TOVRIK HELP");
    EXPECT_TRUE(b->toPlainText().contains("Choose a subject"));
    // Kept as the mark for two checks: the link has to scroll more than 100 beyond it, and
    // reopening has to come back to it exactly.
    const int atContents = b->verticalScrollBar()->value();
    EXPECT_LT(atContents, 20) << "the contents stand at the top";

    // Follow a link of the contents with the keyboard, as a reader may.
    b->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(b, Qt::Key_Tab);  // the third link: "The window"
    QTest::keyClick(b, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_GT(b->verticalScrollBar()->value(), atContents + 100) << "scrolled to the section";
    EXPECT_EQ(b->source().fileName(), "tovrik.hlp") << "still the help file";

    // Opened again: back at the contents.
    EXPECT_EQ(open(), b) << "the same window";
    QApplication::processEvents();
    EXPECT_EQ(b->verticalScrollBar()->value(), atContents);
}

TEST_F(HelpWindow, AMissingFileIsReportedInTheWindowAndAChangedOneReadAfresh) {
    std::filesystem::rename(dir.path() / "tovrik.hlp", dir.path() / "kept");
    QTextBrowser* b = open();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->toPlainText().contains("tovrik.hlp could not be read")) << b->toPlainText().toStdString();

    // b stays in use after this open() and the later ones, because reopening keeps the same
    // window.
    std::filesystem::rename(dir.path() / "kept", dir.path() / "tovrik.hlp");
    open();
    EXPECT_TRUE(b->toPlainText().contains("Choose a subject"));

    {
        // The inner block closes the stream, which writes the text out before the file is opened
        // again.
        std::ofstream changed(dir.path() / "tovrik.hlp", std::ios::trunc);
        changed << "<html><body><a name=\"contents\"></a><p>A newer help</p></body></html>";
    }
    open();
    EXPECT_TRUE(b->toPlainText().contains("A newer help")) << "read afresh at every opening";

    // The file still exists and can be opened, so the message has to come from its having no
    // content.
    std::filesystem::resize_file(dir.path() / "tovrik.hlp", 0);
    open();
    EXPECT_TRUE(b->toPlainText().contains("could not be read")) << "an empty file is no help either";
}

// The help file is read whole like the sounds and the music, so it has a
// cap too: a larger file is refused before a byte of it is read.
TEST_F(HelpWindow, AHelpFileOverItsCapIsRefusedUnread) {
    const std::string page = "<html><body><a name=\"contents\"></a><p>Choose a subject</p>";
    {
        std::ofstream big(dir.path() / "tovrik.hlp", std::ios::binary | std::ios::trunc);
        big << page << std::string((1u << 20) - page.size(), ' ');
    }
    QTextBrowser* b = open();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->toPlainText().contains("Choose a subject")) << "a whole megabyte still opens";

    std::filesystem::resize_file(dir.path() / "tovrik.hlp", 110u << 20);  // sparse: nothing to read in it
    open();
    EXPECT_TRUE(b->toPlainText().contains("could not be read")) << b->toPlainText().toStdString();
    EXPECT_TRUE(b->toPlainText().contains("too large"));
}

TEST_F(HelpWindow, ShutdownClosesIt) {
    Driver d;
    ASSERT_TRUE(d.start());
    // Put in after the start, in place of the driver's own help port, so that the menu click
    // reaches the real viewer.
    d.game.ports.help = &help;
    EXPECT_TRUE(d.click("mnu_Contents"));
    ASSERT_NE(help.window(), nullptr);
    EXPECT_TRUE(help.window()->isVisible());
    Form_Unload(d.game);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(help.window(), nullptr);
    help.CloseHelp();  // closing again is harmless
}

}  // namespace

namespace {

// The help window's own keys: select all, copy, and Escape to close.
TEST_F(HelpWindow, SelectsAllCopiesAndClosesWithItsOwnKeys) {
    QTextBrowser* b = open();
    ASSERT_NE(b, nullptr);
    b->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    // Emptied first, so that text left from before can't satisfy the check after the copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
    // Lengths are compared and not texts: selectedText() separates paragraphs with U+2029 where
    // toPlainText() has a line feed, one character each.
    EXPECT_EQ(b->textCursor().selectedText().size(), b->toPlainText().size());
    QTest::keyClick(b, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("Choose a subject"));
    QTest::keyClick(b, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(help.window(), nullptr);
}

}  // namespace
