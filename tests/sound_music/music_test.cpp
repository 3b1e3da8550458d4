/*
 * Checks the background music, two pieces that take turns, through the command strings sent to a
 * fake sequencer. Showing, minimising and restoring the window, the Music tick and a periodic
 * timer all act on the same state: MusicPlaying, SongNumber and the timer's interval. The tests
 * drive those handlers directly and compare the exact commands, so an extra or missing one fails.
 */
#include <gtest/gtest.h>

#include "driver.h"
#include "shell/music.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

using Commands = std::vector<std::string>;

// A started game whose window has not been shown yet; the sequencer log is
// emptied after the two OPEN commands of start-up.
struct MusicLogic : ::testing::Test {
    Driver d;
    void SetUp() override {
        ASSERT_TRUE(d.start());
        d.fake.music.commands.clear();
    }
    void show() { Form_Resize(d.game); }
    void minimise() {
        d.fake.window.minimized = true;
        Form_Resize(d.game);
    }
    void restore() {
        d.fake.window.minimized = false;
        Form_Resize(d.game);
    }
    // Returns the log and leaves it empty, so the next expectation sees only the commands sent
    // since this call.
    Commands take() { return std::exchange(d.fake.music.commands, {}); }
};

TEST_F(MusicLogic, TheFirstShowingStartsOneAndTheTimerGoesToFiveSeconds) {
    EXPECT_EQ(d.game.tmr_Icon.interval, 0) << "no music check before the window is shown";
    show();
    EXPECT_EQ(take(), Commands{"PLAY SQ1 FROM 0"});
    EXPECT_TRUE(d.game.MusicPlaying);
    EXPECT_EQ(d.game.SongNumber, 1);
    EXPECT_EQ(d.game.tmr_Icon.interval, 5000);
}

TEST_F(MusicLogic, MinimiseStopsAndRestoreStartsTheOtherFromItsBeginning) {
    show();
    take();
    // Any value but 0 will do here, so that the reset by minimising shows.
    d.game.IconFrame = 5;
    minimise();
    EXPECT_EQ(take(), Commands{"STOP SQ1"});
    EXPECT_FALSE(d.game.MusicPlaying);
    EXPECT_EQ(d.game.IconFrame, 0);
    // One timer serves both states: it ticks every 100 ms while minimised and every 5000 ms while
    // the window is shown.
    EXPECT_EQ(d.game.tmr_Icon.interval, 100);
    restore();
    EXPECT_EQ(take(), Commands{"PLAY SQ2 FROM 0"});
    EXPECT_EQ(d.game.tmr_Icon.interval, 5000);
    minimise();
    restore();
    EXPECT_EQ(take(), (Commands{"STOP SQ2", "PLAY SQ1 FROM 0"})) << "the pieces alternate 1, 2, 1";
}

TEST_F(MusicLogic, UntickStopsTickStartsTheOtherAndRestoreRespectsTheTick) {
    show();
    take();
    EXPECT_TRUE(d.click("mnu_Music"));
    EXPECT_FALSE(d.game.mnu_Music.checked);
    EXPECT_EQ(take(), Commands{"STOP SQ1"});
    EXPECT_FALSE(d.game.MusicPlaying);

    // Unticked: minimising still sends its stop, restoring starts nothing.
    minimise();
    restore();
    EXPECT_EQ(take(), Commands{"STOP SQ1"});
    EXPECT_EQ(d.game.tmr_Icon.interval, 5000);

    EXPECT_TRUE(d.click("mnu_Music"));
    EXPECT_TRUE(d.game.mnu_Music.checked);
    // Switching off left piece 1 as the current one, so switching on again moves to piece 2 and
    // does not resume the first.
    EXPECT_EQ(take(), Commands{"PLAY SQ2 FROM 0"});
    EXPECT_TRUE(d.game.MusicPlaying);
}

TEST_F(MusicLogic, AResizeThatIsNoMinimiseStartsTheOtherWithoutStoppingTheFirst) {
    show();
    take();
    Form_Resize(d.game);
    EXPECT_EQ(take(), Commands{"PLAY SQ2 FROM 0"});
}

// The reply counts as stopped in upper or lower case and with trailing blanks, but not when cut
// short or empty. The three restarts take the current piece from 1 to 2, to 1 and to 2 again, so
// the last three cases ask about SQ2.
TEST_F(MusicLogic, TheCheckStartsTheOtherOnlyWhenTheCurrentHasStopped) {
    show();
    take();
    struct Case { const char* reply; bool restarts; };
    const Case cases[] = {
        {"playing", false}, {"stopped", true}, {"STOPPED", true}, {"Stopped         ", true},
        {"stoppe", false},  {"paused", false}, {"", false},
    };
    for (const auto& c : cases) {
        const std::string status = "STATUS SQ" + std::to_string(d.game.SongNumber) + " MODE";
        // Read before the timer runs, because a restart changes SongNumber.
        const int before = d.game.SongNumber;
        d.fake.music.replies = {{status, c.reply}};
        tmr_Icon_Timer(d.game);
        const int other = before == 1 ? 2 : 1;
        Commands expected{status};
        if (c.restarts) expected.push_back("PLAY SQ" + std::to_string(other) + " FROM 0");
        EXPECT_EQ(take(), expected) << "reply '" << c.reply << "'";
    }
}

TEST_F(MusicLogic, TheCheckIsIdleWhileMinimisedOrNotPlaying) {
    show();
    d.fake.music.replies = {{"STATUS SQ1 MODE", "stopped"}};
    // Set without Form_Resize, so MusicPlaying stays true and only the minimised window can keep
    // the timer quiet. The reply "stopped" would otherwise cause a restart.
    d.fake.window.minimized = true;
    take();
    tmr_Icon_Timer(d.game);
    EXPECT_TRUE(take().empty());

    // Now the window is back, and only the cleared MusicPlaying holds the check back.
    d.fake.window.minimized = false;
    d.click("mnu_Music");
    take();
    tmr_Icon_Timer(d.game);
    EXPECT_TRUE(take().empty()) << "music switched off";
}

TEST_F(MusicLogic, WithoutTheMidiFilesNothingPlaysAndNoRestartIsTried) {
    // Every command fails and the status query leaves its reply alone.
    for (const char* c : {"PLAY SQ1 FROM 0", "PLAY SQ2 FROM 0", "STOP SQ1", "STOP SQ2", "STATUS SQ1 MODE",
                          "STATUS SQ2 MODE"})
        d.fake.music.results[c] = 263;
    show();
    EXPECT_TRUE(d.game.MusicPlaying) << "set whatever the result";
    for (int i = 0; i < 5; ++i) tmr_Icon_Timer(d.game);
    // One start and five queries, with no PLAY SQ2: a query that fails is not taken for a stopped
    // piece.
    EXPECT_EQ(take(), (Commands{"PLAY SQ1 FROM 0", "STATUS SQ1 MODE", "STATUS SQ1 MODE", "STATUS SQ1 MODE",
                                "STATUS SQ1 MODE", "STATUS SQ1 MODE"}));
    minimise();
    EXPECT_TRUE(d.game.MusicPlaying) << "a failed stop leaves the flag";
    EXPECT_EQ(take(), Commands{"STOP SQ1"});
}

TEST_F(MusicLogic, SoundIsOnlyATick) {
    show();
    take();
    EXPECT_TRUE(d.click("mnu_Sound"));
    EXPECT_FALSE(d.game.mnu_Sound.checked);
    EXPECT_TRUE(d.click("mnu_Sound"));
    EXPECT_TRUE(d.game.mnu_Sound.checked);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(d.fake.sound.played.empty());
}

}  // namespace
