// The music's command strings on a scripted back end.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "sequencer_commands.h"

namespace tovrik::audio {
namespace {

// State shared between a test and the back end it hands over. The back end moves into
// SequencerCommands and keeps only a reference to this struct, so a test can still steer it and
// read its records here. The struct must outlive the commands.
struct Script {
    std::vector<std::string> opened;
    std::set<int> closed;
    std::set<int> finished;  // ids whose piece has played to the end
    bool refuseOpen = false;
    bool refusePlay = false;
    int plays = 0, stops = 0;
    // A device still being set up, and what it turns out to be once waited for.
    SequencerBackEnd::Device device = SequencerBackEnd::Device::Ready;
    SequencerBackEnd::Device turnsOut = SequencerBackEnd::Device::Ready;
};

class FakeBackEnd : public SequencerBackEnd {
public:
    explicit FakeBackEnd(Script& s) : s_(s) {}
    // An id is the piece's index in opened, so the first open gives 0 and the second 1. Since
    // opened never shrinks, a closed id is not handed out again. A refused open returns -1 and
    // leaves no record.
    int open(const std::string& path) override {
        if (s_.refuseOpen) return -1;
        s_.opened.push_back(path);
        return static_cast<int>(s_.opened.size()) - 1;
    }
    // Starting again clears the finished mark, or a replayed piece would still count as ended. The
    // call is counted even when refusePlay makes it fail.
    bool playFromStart(int id) override {
        s_.finished.erase(id);
        ++s_.plays;
        return !s_.refusePlay;
    }
    // The comma operator counts the call and then yields true, so a stop cannot fail here.
    bool stop(int) override { return ++s_.stops, true; }
    bool finished(int id) override { return s_.finished.count(id) != 0; }
    void close(int id) override { s_.closed.insert(id); }
    Device device() override { return s_.device; }
    void waitForDevice() override { s_.device = s_.turnsOut; }

private:
    Script& s_;
};

// A game directory with one piece in it, made the current directory.
class SequencerCommandsTest : public ::testing::Test {
protected:
    // The process id in the directory name keeps test processes that run at the same time apart.
    // Four bytes are enough for the piece because the fake never reads it. FOLDER.MID is a
    // directory named like a piece, for an open that must report a missing file.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("tovrik-seq-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "TOVRIK1.MID") << "MThd";
        std::filesystem::create_directory(dir_ / "FOLDER.MID");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // The current directory is switched back first, so the process does not stand in a
        // directory that is being deleted.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    int send(const std::string& command) { return commands.send(command, reply); }

    Script script;
    // Declared after script, so that script exists before the back end takes its reference and is
    // destroyed only after it.
    SequencerCommands commands{std::make_unique<FakeBackEnd>(script)};
    // Sixteen spaces match neither "playing" nor "stopped", so a test can tell an untouched reply
    // from an answer.
    std::string reply = std::string(16, ' ');
    std::filesystem::path dir_, previous_;
};

TEST_F(SequencerCommandsTest, AcceptsTheGamesStringsAndRefusesEveryOther) {
    ASSERT_EQ(send("OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ1"), kSequencerOk);
    struct Case {
        const char* command;
        int result;
    };
    // The rows run in order against one open alias, so their order matters: SQ1 must stay open
    // until the CLOSE SQ1 row, and the last row relies on it being gone. The \xa0 row shows that
    // this byte does not count as white space, unlike the tab, \v, \f, \r and \n two rows earlier.
    const Case cases[] = {
        {"PLAY SQ1 FROM 0", kSequencerOk},
        {"play sq1 from 0", kSequencerOk},
        {"\tPLAY\vSQ1\fFROM 0\r\n", kSequencerOk},
        {"PLAY SQ1 FROM 0\xa0", kSequencerBadSyntax},
        {"  STOP   SQ1 ", kSequencerOk},
        {"STATUS Sq1 MODE", kSequencerOk},
        {"", kSequencerUnknownCommand},
        {"PAUSE SQ1", kSequencerUnknownCommand},
        {"PLAYSQ1 FROM 0", kSequencerUnknownCommand},
        {"PLAY SQ1", kSequencerBadSyntax},
        {"PLAY SQ1 FROM 5", kSequencerBadSyntax},
        {"PLAY SQ1 FROM 0 NOTIFY", kSequencerBadSyntax},
        {"STOP", kSequencerBadSyntax},
        {"STATUS SQ1", kSequencerBadSyntax},
        {"STATUS SQ1 POSITION", kSequencerBadSyntax},
        {"OPEN TOVRIK1.MID ALIAS SQ2", kSequencerBadSyntax},
        {"OPEN TOVRIK1.MID TYPE WAVEAUDIO ALIAS SQ2", kSequencerBadSyntax},
        {"PLAY SQ2 FROM 0", kSequencerUnknownAlias},
        {"STOP SQ2", kSequencerUnknownAlias},
        {"STATUS SQ2 MODE", kSequencerUnknownAlias},
        {"CLOSE SQ2", kSequencerUnknownAlias},
        {"OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS sq1", kSequencerAliasInUse},
        {"OPEN TOVRIK2.MID TYPE SEQUENCER ALIAS SQ2", kSequencerFileNotFound},
        {"OPEN tovrik1.mid TYPE SEQUENCER ALIAS SQ2", kSequencerFileNotFound},
        {"OPEN FOLDER.MID TYPE SEQUENCER ALIAS SQ2", kSequencerFileNotFound},
        {"CLOSE SQ1", kSequencerOk},
        {"STATUS SQ1 MODE", kSequencerUnknownAlias},
    };
    for (const Case& c : cases) {
        reply = std::string(16, ' ');
        EXPECT_EQ(send(c.command), c.result) << '"' << c.command << '"';
        // Only a status query that succeeds writes its answer.
        if (c.result != kSequencerOk || std::string(c.command).find("STATUS") == std::string::npos) {
            EXPECT_EQ(reply, std::string(16, ' ')) << '"' << c.command << '"';
        }
    }
    // The piece was looked up in the current directory, and the refused opens never reached the back end.
    ASSERT_EQ(script.opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(script.opened[0]), dir_ / "TOVRIK1.MID");
    // 0 is the id from the open before the loop, released by the CLOSE SQ1 row.
    EXPECT_EQ(script.closed, std::set<int>{0});
}

TEST_F(SequencerCommandsTest, StatusFollowsPlayStopAndTheEndOfThePiece) {
    ASSERT_EQ(send("OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ1"), 0);
    auto status = [&] {
        EXPECT_EQ(send("STATUS SQ1 MODE"), 0);
        return reply;
    };
    EXPECT_EQ(status(), "stopped");
    send("PLAY SQ1 FROM 0");
    EXPECT_EQ(status(), "playing");
    // Marks id 0, the only piece opened here, as played to its end without any command being sent.
    // The next PLAY erases the mark again, which is why the status can return to "playing".
    script.finished.insert(0);
    EXPECT_EQ(status(), "stopped");
    send("PLAY SQ1 FROM 0");
    EXPECT_EQ(status(), "playing");
    EXPECT_EQ(send("STOP SQ1"), 0);
    EXPECT_EQ(status(), "stopped");
    EXPECT_EQ(script.plays, 2);
    EXPECT_EQ(script.stops, 1);
}

// The aliases get ids 0 and 1, so playing SQ2 must not show in the status of SQ1, and closing SQ1
// must release 0 alone. Reopening SQ1 afterwards is a third open, with id 2.
TEST_F(SequencerCommandsTest, TwoAliasesKeepTheirOwnPieces) {
    std::filesystem::copy_file("TOVRIK1.MID", "TOVRIK2.MID");
    ASSERT_EQ(send("OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ1"), 0);
    ASSERT_EQ(send("OPEN TOVRIK2.MID TYPE SEQUENCER ALIAS SQ2"), 0);
    send("PLAY SQ2 FROM 0");
    send("STATUS SQ1 MODE");
    EXPECT_EQ(reply, "stopped");
    send("STATUS SQ2 MODE");
    EXPECT_EQ(reply, "playing");
    EXPECT_EQ(send("CLOSE SQ1"), 0);
    EXPECT_EQ(script.closed, std::set<int>{0});
    // A closed alias can be opened again.
    EXPECT_EQ(send("OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ1"), 0);
}

TEST_F(SequencerCommandsTest, BackEndFailuresFailTheCommand) {
    script.refuseOpen = true;
    EXPECT_EQ(send("OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ1"), kSequencerDeviceFailed);
    // A refused open must not leave the alias registered, so playing it reports an unknown alias
    // and not a device failure.
    EXPECT_EQ(send("PLAY SQ1 FROM 0"), kSequencerUnknownAlias);

    script.refuseOpen = false;
    script.refusePlay = true;
    ASSERT_EQ(send("OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ1"), 0);
    EXPECT_EQ(send("PLAY SQ1 FROM 0"), kSequencerDeviceFailed);
    send("STATUS SQ1 MODE");
    // The refused play did reach the back end, yet it must not switch the alias to "playing".
    EXPECT_EQ(reply, "stopped");
}

// Before the device is ready, opening and playing answer at once; a stop or a
// status query waits, and answers as a device set up beforehand would have:
// a failed one as if the piece had never opened.
TEST_F(SequencerCommandsTest, CommandsBeforeTheDeviceIsReadyAnswerAsTheDeviceTurnsOut) {
    // Both outcomes start from a pending device, with a fresh Script and commands for each,
    // because the first wait settles the device for good.
    for (const auto turnsOut : {SequencerBackEnd::Device::Ready, SequencerBackEnd::Device::Failed}) {
        Script s;
        s.device = SequencerBackEnd::Device::Pending;
        s.turnsOut = turnsOut;
        SequencerCommands c(std::make_unique<FakeBackEnd>(s));
        const bool ready = turnsOut == SequencerBackEnd::Device::Ready;
        std::string r(16, ' ');
        EXPECT_EQ(c.send("OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ1", r), kSequencerOk);
        EXPECT_EQ(c.send("PLAY SQ1 FROM 0", r), kSequencerOk);
        EXPECT_EQ(s.plays, 1) << "the piece is handed on, to play once the device is ready";
        EXPECT_EQ(s.device, SequencerBackEnd::Device::Pending) << "neither waited";
        // This is the first command that waits. Once the device has failed, the alias accepted
        // earlier is unknown and the reply stays blank.
        EXPECT_EQ(c.send("STATUS SQ1 MODE", r), ready ? kSequencerOk : kSequencerUnknownAlias);
        EXPECT_EQ(r, ready ? "playing" : std::string(16, ' '));
        EXPECT_EQ(c.send("STOP SQ1", r), ready ? kSequencerOk : kSequencerUnknownAlias);
        // The device is settled by now, so a failed one refuses the open at once, although the
        // same kind of open succeeded while it was pending.
        EXPECT_EQ(c.send("OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ2", r), ready ? kSequencerOk : kSequencerDeviceFailed);
    }
}

// The exact error code is left open: a null back end only has to give a nonzero result and leave
// the reply alone.
TEST_F(SequencerCommandsTest, WithoutABackEndEveryCommandFails) {
    SequencerCommands none(nullptr);
    for (const char* c : {"OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ1", "PLAY SQ1 FROM 0", "STOP SQ1", "STATUS SQ1 MODE",
                          "CLOSE SQ1"})
        EXPECT_NE(none.send(c, reply), 0) << c;
    EXPECT_EQ(reply, std::string(16, ' '));
}

}  // namespace
}  // namespace tovrik::audio
