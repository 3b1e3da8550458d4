/*
 * Drives a whole game through its real Qt window and watches what follows outside the board: the
 * commands sent to the music and the life of the help window. Each test builds a QtGame on a small
 * level and starts it before acting on the window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <filesystem>

#include "driver.h"
#include "qt_fixture.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

using Commands = std::vector<std::string>;

// The real window's own state changes drive the music: minimising stops the
// piece, restoring starts the other one.
TEST(QtShell, MinimiseAndRestoreTurnThePiece) {
    // The reset below hands this object over to the audio ports; the bare pointer is kept only to
    // read the commands while g lives.
    auto* recorded = new FakeMusic;
    QtGame g(record({"#####", "#@$.#", "#####"}), [recorded](tovrik::GameDir& files) {
        AudioPorts a = silentAudio(files);
        a.music.reset(recorded);
        return a;
    });
    FakeMusic& music = *recorded;
    ASSERT_TRUE(g.start());
    EXPECT_EQ(music.commands, (Commands{"OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ1",
                                        "OPEN TOVRIK2.MID TYPE SEQUENCER ALIAS SQ2", "PLAY SQ1 FROM 0"}));
    // Cleared so that the counts below start at nought: one command after minimising, two after
    // restoring.
    music.commands.clear();
    g.window->showMinimized();
    QTRY_COMPARE(music.commands.size(), std::size_t{1});
    g.window->showNormal();
    QTRY_COMPARE(music.commands.size(), std::size_t{2});
    EXPECT_EQ(music.commands, (Commands{"STOP SQ1", "PLAY SQ2 FROM 0"}));
}

TEST(QtShell, F1OpensTheHelpAndExitClosesIt) {
    QtGame g(record({"#####", "#@$.#", "#####"}));
    std::filesystem::copy_file(std::filesystem::path(TOVRIK_SOURCE_DIR) / "assets/data/tovrik.hlp",
                               std::filesystem::path(g.gameDir.path().toStdString()) / "tovrik.hlp");
    ASSERT_TRUE(g.start());
    QTest::keyClick(g.window->boardView(), Qt::Key_F1);
    ASSERT_NE(g.help.window(), nullptr);
    EXPECT_TRUE(g.help.window()->isVisible());
    EXPECT_TRUE(g.help.window()->toPlainText().contains("Choose a subject"));
    g.window->action("mnu_Exit")->trigger();
    // Deferred deletions wait for the event loop, which does not run here, so they are sent by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g.help.window(), nullptr);
}

}  // namespace
