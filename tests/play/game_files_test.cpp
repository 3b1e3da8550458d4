// Each file the game reads or writes, met as something other than a plain
// file of the game directory, and each save failing at each of its steps.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/level_check.h"
#include "ports/game_dir.h"
#include "files/ini_profile.h"
#include "play_support.h"
#include "core/messages.h"

using namespace tovrik;
using namespace tovrik::testing;
namespace fs = std::filesystem;

namespace {

// The enumerator's number is what a failing run prints through SCOPED_TRACE, so 0 is LinkOut and 3
// is Fifo. A new kind has to be added to AllKinds by hand as well, or the loops below pass it by.
enum class Kind { LinkOut, Dangling, SubFolder, Fifo };
constexpr Kind AllKinds[] = {Kind::LinkOut, Kind::Dangling, Kind::SubFolder, Kind::Fifo};

// Puts `name` into the game directory as that kind of thing; a link leads
// to `outside`, which holds "outside".
void make(Driver& d, const fs::path& outside, const std::string& name, Kind kind) {
    // The path is built from the driver's own folder, and whatever already has the name is removed
    // first, since a symlink or a FIFO cannot be created over an existing entry. Removing a name
    // that is absent is no error, so the same call serves files the driver did not put there.
    const fs::path p = d.dir.path() / name;
    fs::remove(p);
    switch (kind) {
        case Kind::LinkOut:
            // The stream is a temporary and closes at the end of the statement, so the text is on
            // disk before the link exists.
            std::ofstream(outside) << "outside";
            fs::create_symlink(outside, p);
            break;
        // The target name lies inside the game directory and is created nowhere, so a write that
        // followed the link would show up as a new file "gone".
        case Kind::Dangling: fs::create_symlink(d.dir.path() / "gone", p); break;
        case Kind::SubFolder: fs::create_directory(p); break;
        // An ASSERT in a void helper returns from the helper alone; the calling test still runs on
        // after a failed mkfifo.
        case Kind::Fifo: ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); break;
    }
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts the direct entries of the game directory, links and folders included, without descending
// into them. A leftover temporary file of whatever name therefore raises the count.
std::size_t entries(const Driver& d) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(d.dir.path()), {}));
}

TEST(GameFiles, ALevelFileThatIsNoPlainFileIsNoLevelFile) {
    for (const Kind kind : AllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        TempDir elsewhere;
        Driver d;
        make(d, elsewhere.path() / "levels", "tovrik.tvk", kind);
        // Replaces "outside" with 280 bytes, the length of one level record, so the refusal cannot
        // be put down to a file of the wrong size.
        if (kind == Kind::LinkOut) std::ofstream(elsewhere.path() / "levels") << std::string(280, '2');
        EXPECT_FALSE(d.start()) << "and, for a FIFO, does not wait on it";
        EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::NoRelatedFile});
    }
}

TEST(GameFiles, SolutionsAndLevelsThatAreNoPlainFilesAreNotFound) {
    struct Read {
        const char* file;
        const char* menu;
        const char* answer;
        const char* missing;
    };
    const Read reads[] = {
        {"tvksol.1", "mnu_LoadOriginalSol", "", msg::SolutionsNotFound},
        {"other.x", "mnu_LoadOther", "x", msg::OtherLevelNotFound},
        {"self.1", "mnu_LoadSelf", "1", msg::SelfLevelNotFound},
    };
    for (const Read& r : reads) {
        for (const Kind kind : AllKinds) {
            SCOPED_TRACE(std::string(r.file) + " " + std::to_string(static_cast<int>(kind)));
            TempDir elsewhere;
            Driver d;
            // With one self-edited level on record the answer "1" is in range, so the self.1 row
            // gets past the number check and reaches the file.
            d.fake.profile.values[{"Tvk", "SelfLevel"}] = "1";
            make(d, elsewhere.path() / "outside", r.file, kind);
            // The link's target holds a proper level here, so a loader that followed the link
            // would succeed and the missing-file message would not come.
            if (kind == Kind::LinkOut) std::ofstream(elsewhere.path() / "outside") << singleLevel();
            ASSERT_TRUE(d.start());
            if (*r.answer) d.fake.dialogs.inputAnswers = {r.answer};
            ASSERT_TRUE(d.click(r.menu));
            EXPECT_EQ(d.messageTexts(), std::vector<std::string>{r.missing});
            EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
        }
    }
}

TEST(GameFiles, ASolutionIsNeverWrittenThroughWhatIsNoPlainFile) {
    for (const Kind kind : AllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        TempDir elsewhere;
        Driver d;
        ASSERT_TRUE(d.start());
        // Placed after the start and before the moves: "999" solves level 1, and the save that
        // follows is the first to meet the odd entry.
        make(d, elsewhere.path() / "outside", "tvksol.1", kind);
        d.keys("999");
        EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::SolutionNotSaved});
        EXPECT_EQ(d.game.LevelNumber, 2) << "the level still ends";
        if (kind == Kind::LinkOut) { EXPECT_EQ(slurp(elsewhere.path() / "outside"), "outside"); }
        if (kind == Kind::Dangling) { EXPECT_FALSE(fs::exists(d.dir.path() / "gone")); }
    }
}

TEST(GameFiles, AFailedSolutionSaveKeepsTheEarlierSolutionAndLeavesNothingElse) {
    for (const bool earlier : {true, false}) {
        // The four steps are those of a save that ends in a rename. Whichever one fails, the old
        // "9" has to survive, and the entry count has to stay what it was, so a half-written file
        // may not remain beside it.
        for (const FileStep step : {FileStep::Open, FileStep::Write, FileStep::Sync, FileStep::Rename}) {
            SCOPED_TRACE(std::to_string(earlier) + " " + std::to_string(static_cast<int>(step)));
            Driver d;
            if (earlier) d.writeFile("tvksol.1", "9");
            ASSERT_TRUE(d.start());
            // Counted after the start, so that files the start itself might add are not taken for
            // leftovers of the save.
            const std::size_t before = entries(d);
            d.fake.files.failAt = step;
            d.fake.files.failWith = ENOSPC;
            d.keys("999");
            EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::SolutionNotSaved});
            EXPECT_EQ(entries(d), before);
            if (earlier) { EXPECT_EQ(d.readFile("tvksol.1"), "9"); }
            if (!earlier) { EXPECT_FALSE(d.exists("tvksol.1")) << "no empty solution of no moves"; }
        }
    }
}

TEST(GameFiles, AGigabyteSolutionIsRefusedWithoutReadingIt) {
    Driver d;
    {
        std::ofstream out(d.dir.path() / "tvksol.1", std::ios::binary);
        // Seeking to byte 1073741823 and putting one character there gives a file of exactly 1 GiB
        // while writing a single byte.
        out.seekp((1ll << 30) - 1);
        out.put('9');
    }
    ASSERT_TRUE(d.start());
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    ASSERT_TRUE(d.click("mnu_LoadOriginalSol"));
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::SolutionTooLong});
    // ru_maxrss is the peak of the process, so the difference is growth during the click. Reading
    // the whole file in would add about 1048576 kilobytes, ten times the 102400 allowed.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 100 * 1024);  // kilobytes
    EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
}

TEST(GameFiles, ProgressThatCannotBeStoredIsSaidOnceAndPlayGoesOn) {
    Driver d({record({"#####", "#@$.#", "#####"}, 2, 2), record({"#####", "#@$.#", "#####"}, 3, 3),
              record({"#####", "#@$.#", "#####"}, 4, 4)});
    ASSERT_TRUE(d.start());
    // Turned off once the game is running, so the two solved levels give two failed stores, of
    // which one is reported.
    d.fake.profile.writable = false;
    d.keys("9");
    d.keys("9");
    EXPECT_EQ(d.game.LevelNumber, 3);
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::ProgressNotKept});
    EXPECT_EQ(d.readFile("tvksol.2"), "9") << "the solutions are still kept";
}

// A profile with a line no reader makes out, and three new levels saved.
TEST(GameFiles, AGarbledProfileLineKeepsEveryNewLevelAndItsNumber) {
    TempDir config;
    const fs::path ini = config.path() / "tovrik.ini";
    const std::string garbled = "[Tvk]\nLevel=2\nthis line is \xff\xfe no setting\n";
    std::ofstream(ini, std::ios::binary) << garbled;
    PosixGameDir dir;
    // The profile is declared before the driver that points to it, so it is destroyed after the
    // driver. Swapping the two would leave the game with a dangling pointer at the end of the
    // test.
    IniProfile profile(ini, dir);
    Driver d;
    d.game.ports.profile = &profile;
    ASSERT_TRUE(d.start());
    EXPECT_EQ(d.game.LevelNumber, 2);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(d.click("mnu_Edit"));
        btn_Exit_Click(d.game);
        // Round i must yield both the file self.i and the stored count i. A count that failed to
        // grow would show up in round 2.
        EXPECT_TRUE(d.exists("self." + std::to_string(i)));
        EXPECT_EQ(profile.read("Tvk", "SelfLevel"), std::to_string(i));
    }
    // The original bytes must still open the file unchanged, bad line included, so the new
    // SelfLevel setting has to come after them.
    EXPECT_EQ(slurp(ini).substr(0, garbled.size()), garbled);
    const auto texts = d.messageTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), msg::ProgressNotKept), 0);
}

}  // namespace
