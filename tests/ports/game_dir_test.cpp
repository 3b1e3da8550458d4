/*
 * Exercises PosixGameDir on real files, and FaultyGameDir where a chosen step has to fail with a
 * chosen errno. Each test works in a Folder of its own and compares the returned error, the bytes
 * and often the full list of names. A save goes through a temporary .part file that is renamed
 * over the target, so a failed or killed save leaves one whole version under the real name.
 * Leftover .part files are removed by sweepParts, which goes by the process number in their names.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <thread>

#include "ports/game_dir.h"
#include "platform/fake/fake_game_dir.h"

using namespace tovrik;
namespace fs = std::filesystem;

namespace {

// A scratch directory with a "game" folder inside, removed with everything in it when the object
// goes. outside() is a sibling of the game folder, exactly where the name "../outside" would lead,
// so a test can tell whether an operation got out.
class Folder {
public:
    Folder() {
        // Static, so the generator is seeded once and moves on with each Folder; tests that make
        // many folders in a loop get a different name each time.
        static std::mt19937_64 rng{std::random_device{}()};
        path_ = fs::temp_directory_path() / ("tovrik-dir-" + std::to_string(rng()));
        fs::create_directories(path_ / "game");
    }
    ~Folder() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path game() const { return path_ / "game"; }
    fs::path outside() const { return path_ / "outside"; }
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file when put returns.
    void put(const fs::path& p, const std::string& bytes) const { std::ofstream(p, std::ios::binary) << bytes; }
    // A file that cannot be opened gives an empty string, the same as an empty file, so existence
    // has to be checked separately.
    std::string get(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The iterator leaves out only "." and "..", so hidden files such as .tovrik-*.part are listed
    // and a leftover shows up in the comparisons.
    std::set<std::string> names() const {
        std::set<std::string> all;
        for (const auto& e : fs::directory_iterator(game())) all.insert(e.path().filename().string());
        return all;
    }

private:
    fs::path path_;
};

// The kinds of thing a name in the game directory can stand for.
enum class Kind { Plain, LinkInside, LinkOut, Dangling, SubFolder, Fifo };

// Makes `name` in the game folder of that kind; the outside file and the inside target hold "old".
void make(const Folder& f, const std::string& name, Kind kind) {
    const fs::path p = f.game() / name;
    switch (kind) {
        case Kind::Plain: f.put(p, "old"); break;
        case Kind::LinkInside:
            f.put(f.game() / "target", "old");
            // The relative target is resolved from the link's own folder, so this link stays
            // inside the game directory.
            fs::create_symlink("target", p);
            break;
        case Kind::LinkOut:
            f.put(f.outside(), "old");
            fs::create_symlink(f.outside(), p);
            break;
        // Nothing creates "gone". A write that followed the link would make it, which the test
        // checks for afterwards.
        case Kind::Dangling: fs::create_symlink(f.game() / "gone", p); break;
        case Kind::SubFolder: fs::create_directory(p); break;
        // Opening a fifo for reading normally blocks until a writer comes, so a careless open
        // would hang the test instead of failing it. The ASSERT leaves only this function; the
        // calling test goes on.
        case Kind::Fifo: ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); break;
    }
}

TEST(GameDir, OnlyARegularFileReallyInTheFolderIsReadOrWritten) {
    struct Case {
        Kind kind;
        FileError read;   // read, readStart and open alike
        FileError write;  // write over it
    };
    const Case cases[] = {
        {Kind::Plain, FileError::None, FileError::None},
        {Kind::LinkInside, FileError::None, FileError::None},
        {Kind::LinkOut, FileError::NotAFile, FileError::NotAFile},
        {Kind::Dangling, FileError::NotAFile, FileError::NotAFile},
        {Kind::SubFolder, FileError::NotAFile, FileError::NotAFile},
        {Kind::Fifo, FileError::NotAFile, FileError::NotAFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Folder f;
        make(f, "tvksol.1", c.kind);
        PosixGameDir dir;
        // The reads come before the write, since a write that succeeds replaces "old".
        const auto read = dir.read(f.game(), "tvksol.1", 100);
        EXPECT_EQ(read.error, c.read);
        if (c.read == FileError::None) { EXPECT_EQ(read.bytes, "old"); }
        EXPECT_EQ(dir.readStart(f.game(), "tvksol.1", 2).error, c.read);
        FileResult opened;
        EXPECT_EQ(dir.open(f.game(), "tvksol.1", opened) != nullptr, c.read == FileError::None);
        EXPECT_EQ(opened.error, c.read);

        EXPECT_EQ(dir.write(f.game(), "tvksol.1", "new").error, c.write);
        // Taken holds for every kind, even the dangling link: the name itself is in use, whether
        // or not it leads to a file.
        EXPECT_EQ(dir.create(f.game(), "tvksol.1", "new").error, FileError::Taken);
        EXPECT_EQ(dir.lookUp(f.game(), "tvksol.1").error, FileError::Taken);
        if (c.kind == Kind::LinkOut) { EXPECT_EQ(f.get(f.outside()), "old"); }
        if (c.kind == Kind::LinkInside) {
            // The link stays a link; the file it names takes the new bytes.
            EXPECT_TRUE(fs::is_symlink(f.game() / "tvksol.1"));
            EXPECT_EQ(f.get(f.game() / "target"), "new");
        }
        if (c.kind == Kind::Dangling) { EXPECT_FALSE(fs::exists(f.game() / "gone")); }
    }
}

TEST(GameDir, NamesThatAreNotPlainReachNothing) {
    Folder f;
    // This file makes the last name below meaningful: "x\0y" passed on as a C string would end at
    // the zero byte and reach "x". The explicit length of 3 keeps that byte in the std::string.
    f.put(f.game() / "x", "old");
    PosixGameDir dir;
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("../outside"),
                                   std::string("a/b"), std::string("a\\b"), std::string("x\0y", 3)}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dir.read(f.game(), name, 10).error, FileError::BadName);
        EXPECT_EQ(dir.write(f.game(), name, "new").error, FileError::BadName);
        EXPECT_EQ(dir.create(f.game(), name, "new").error, FileError::BadName);
        EXPECT_EQ(dir.lookUp(f.game(), name).error, FileError::BadName);
    }
    // "../outside" would have landed here if the name had been joined to the folder unchecked.
    EXPECT_FALSE(fs::exists(f.outside()));
    EXPECT_EQ(f.names(), std::set<std::string>{"x"});
}

// A new file's name is "in use" only when something has it; a lookup that
// fails gives its own reason, and nothing is made.
TEST(GameDir, ANewFileIsRefusedAsTakenOnlyWhenTheNameIsThere) {
    struct Case {
        const char* what;
        std::string name;
        int lookupFails;  // errno the folder's lookup gives, 0 for none
        FileError error;
        int sysError;
    };
    const Case cases[] = {
        {"free", "other.x", 0, FileError::None, 0},
        {"there", "tvksol.1", 0, FileError::Taken, 0},
        {"too long", std::string(300, 'n'), 0, FileError::Failed, ENAMETOOLONG},
        {"no search permission", "other.y", EACCES, FileError::Failed, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        f.put(f.game() / "tvksol.1", "old");
        FaultyGameDir dir;
        if (c.lookupFails) {
            dir.failAt = FileStep::Find;
            dir.failWith = c.lookupFails;
        }
        // lookUp must leave nothing behind: in the free case create uses the same name right after
        // it and has to succeed.
        const FileResult looked = dir.lookUp(f.game(), c.name);
        EXPECT_EQ(looked.error, c.error);
        EXPECT_EQ(looked.sysError, c.sysError);
        const FileResult made = dir.create(f.game(), c.name, "new");
        EXPECT_EQ(made.error, c.error);
        EXPECT_EQ(made.sysError, c.sysError);
        if (c.sysError) { EXPECT_EQ(describe(made), std::strerror(c.sysError)); }
        const std::set<std::string> after =
            c.error == FileError::None ? std::set<std::string>{"tvksol.1", c.name} : std::set<std::string>{"tvksol.1"};
        EXPECT_EQ(f.names(), after);
        EXPECT_EQ(f.get(f.game() / "tvksol.1"), "old");
    }
}

TEST(GameDir, AReadTakesNoMoreThanTheCallerAllows) {
    Folder f;
    f.put(f.game() / "a", std::string(10, '7'));
    PosixGameDir dir;
    EXPECT_EQ(dir.read(f.game(), "a", 10).bytes, std::string(10, '7'));
    // The limit is inclusive, so 10 bytes pass at 10 and are refused at 9. read never shortens a
    // file to fit, whereas readStart cuts it to the count given.
    EXPECT_EQ(dir.read(f.game(), "a", 9).error, FileError::TooLarge);
    EXPECT_EQ(dir.readStart(f.game(), "a", 4).bytes, "7777");
    EXPECT_EQ(dir.readStart(f.game(), "a", 40).bytes, std::string(10, '7'));
    EXPECT_EQ(dir.read(f.game(), "none", 10).error, FileError::Missing);

    FileResult error;
    auto file = dir.open(f.game(), "a", error);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 10);
    // Only bytes 8 and 9 remain, so a request for 5 gives 2. An offset beyond the end gives an
    // empty string, not an error.
    EXPECT_EQ(file->readAt(8, 5), "77");
    EXPECT_EQ(file->readAt(20, 5), "");
}

TEST(GameDir, AGigabyteFileIsRefusedWithoutBeingRead) {
    Folder f;
    {
        // Sparse: a gigabyte long, nothing on the disk.
        std::ofstream out(f.game() / "tvksol.1", std::ios::binary);
        // Seeking to 2^30 - 1 and writing one byte makes the size exactly 2^30.
        out.seekp((1ll << 30) - 1);
        out.put('7');
    }
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    PosixGameDir dir;
    EXPECT_EQ(dir.read(f.game(), "tvksol.1", 32768).error, FileError::TooLarge);
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is the peak of the whole process so far, so the difference is how far the read
    // raised it. 100 MB leaves room for noise but not for a gigabyte buffer.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 100 * 1024);  // kilobytes
}

TEST(GameDir, ARewriteCanKeepWhatTheOldFileHeldBeyondTheNewBytes) {
    Folder f;
    f.put(f.game() / "self.1", std::string(280, '1') + "note");
    ::chmod((f.game() / "self.1").c_str(), 0640);
    PosixGameDir dir;
    // With Keep, the new 280 bytes replace the first 280 and the "note" after them survives.
    // Without it, as in the next write, the file ends with the new bytes.
    ASSERT_TRUE(dir.write(f.game(), "self.1", std::string(280, '2'), OldTail::Keep).ok());
    EXPECT_EQ(f.get(f.game() / "self.1"), std::string(280, '2') + "note");
    // The mode set above must outlast the save, although the bytes arrive in a new file that is
    // renamed into place.
    EXPECT_EQ(fs::status(f.game() / "self.1").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(dir.write(f.game(), "self.1", "33").ok());
    EXPECT_EQ(f.get(f.game() / "self.1"), "33");
    ASSERT_TRUE(dir.create(f.game(), "self.2", "44").ok());
    EXPECT_EQ(dir.create(f.game(), "self.2", "55").error, FileError::Taken);
    EXPECT_EQ(f.get(f.game() / "self.2"), "44");
    EXPECT_EQ(f.names(), (std::set<std::string>{"self.1", "self.2"}));
}

// A failure at any step of a save: the old bytes stay, and no other file is left.
TEST(GameDir, AFailedStepLeavesTheOldFileAndNothingElse) {
    // "first" uses write on a name that does not exist yet, while "new" uses create. In both, a
    // failure must leave the folder empty.
    struct Save {
        const char* what;
        bool old;
        bool create;
    };
    const Save saves[] = {{"replace", true, false}, {"first", false, false}, {"new", false, true}};
    for (const Save& s : saves) {
        // SyncFolder is left out because it comes after the rename, when the old bytes are already
        // replaced; the next test covers it.
        for (const FileStep step : {FileStep::Open, FileStep::Write, FileStep::Sync, FileStep::Rename}) {
            for (const int error : {EIO, ENOSPC}) {
                SCOPED_TRACE(std::string(s.what) + " step " + std::to_string(static_cast<int>(step)));
                Folder f;
                if (s.old) f.put(f.game() / "f", "old bytes");
                const auto before = f.names();
                FaultyGameDir dir;
                dir.failAt = step;
                dir.failWith = error;
                const auto r = s.create ? dir.create(f.game(), "f", "new") : dir.write(f.game(), "f", "new", OldTail::Keep);
                EXPECT_EQ(r.error, FileError::Failed);
                EXPECT_EQ(r.sysError, error);
                EXPECT_EQ(f.names(), before);
                if (s.old) { EXPECT_EQ(f.get(f.game() / "f"), "old bytes"); }
            }
        }
    }
}

// Here Failed does not mean that the old content still stands. The rename is done and only the
// sync of the folder failed, so a caller cannot infer from the error which version is on the disk.
TEST(GameDir, AFailedFolderSyncIsReportedWithTheNewFileInPlace) {
    Folder f;
    f.put(f.game() / "f", "old");
    FaultyGameDir dir;
    dir.failAt = FileStep::SyncFolder;
    EXPECT_EQ(dir.write(f.game(), "f", "new").error, FileError::Failed);
    EXPECT_EQ(f.get(f.game() / "f"), "new");
    EXPECT_EQ(f.names(), std::set<std::string>{"f"});
}

// A real process killed at a random moment of a save, again and again: the
// file always holds one whole version.
TEST(GameDir, AKilledSaveLeavesTheOldOrTheNewContent) {
    Folder f;
    // The two differ in both letter and length, so a cut file or a mixture of the two equals
    // neither.
    const std::string a(200000, 'a'), b(150000, 'b');
    f.put(f.game() / "tvksol.1", a);
    // The fixed seed repeats the same series of waits, though the point each save has reached
    // still varies from run to run.
    std::mt19937 rng{7};
    int mid = 0;
    for (int kill = 0; kill < 100; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PosixGameDir dir;
            // The child loops until it is killed and so never returns into the test, where it
            // would run Folder's destructor on the parent's files. Its first save writes b.
            for (int i = 0;; ++i) dir.write(f.game(), "tvksol.1", (i % 2) ? a : b);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string now = f.get(f.game() / "tvksol.1");
        ASSERT_TRUE(now == a || now == b) << "after kill " << kill << ": " << now.size() << " bytes";
    }
    // A kill before the rename leaves its temporary file; count them to know the kills hit mid-save.
    mid = static_cast<int>(f.names().size()) - 1;
    EXPECT_GT(mid, 0);
    // The next start takes them all away: their writers are gone.
    EXPECT_EQ(PosixGameDir().sweepParts(f.game()), mid);
    EXPECT_EQ(f.names(), std::set<std::string>{"tvksol.1"});
}

// Only a temporary file of ours whose writer is gone is swept: one being
// written stays, and so does whatever else the folder holds.
TEST(GameDir, TheSweepLeavesTheFilesOfARunningWriterAndEveryOtherFile) {
    Folder f;
    const pid_t gone = ::fork();
    // _exit ends the child without running destructors or the rest of the tests. Once the parent
    // has waited for it, its number belongs to no process, which is what marks a file as
    // abandoned.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // This child sleeps in pause until the kill at the end, so its number belongs to a living
    // process during the sweep.
    const pid_t running = ::fork();
    if (running == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::string dead = ".tovrik-" + std::to_string(gone) + "-0123456789ab.part";
    // Each name misses one condition for the sweep: two have a living writer, one of them this
    // very process; one has no writer and is too young; one ends in "notes" instead of the twelve
    // digits; one has text before the prefix; and one is an ordinary game file.
    const std::set<std::string> kept = {
        ".tovrik-" + std::to_string(running) + "-0123456789ab.part",
        ".tovrik-" + std::to_string(::getpid()) + "-0123456789ab.part",
        ".tovrik-0123456789ab.part",  // no writer named, and fresh
        ".tovrik-" + std::to_string(gone) + "-notes.part",
        "my.tovrik-" + std::to_string(gone) + "-0123456789ab.part",
        "tvksol.1",
    };
    for (const auto& name : kept) f.put(f.game() / name, "x");
    f.put(f.game() / dead, "x");
    // An earlier version named no writer: its file is swept once it has lain an hour.
    const std::string old = ".tovrik-ba9876543210.part";
    f.put(f.game() / old, "x");
    // Two hours puts it past the one-hour wait, unlike the fresh file without a writer in the list
    // above.
    fs::last_write_time(f.game() / old, fs::file_time_type::clock::now() - std::chrono::hours(2));
    // The name fits and its writer is gone, but it is a directory, so it must stay.
    fs::create_directory(f.game() / (".tovrik-" + std::to_string(gone) + "-ba9876543210.part"));
    // The two are the file of the ended child and the old one that names no writer.
    EXPECT_EQ(PosixGameDir().sweepParts(f.game()), 2);
    std::set<std::string> after = kept;
    after.insert(".tovrik-" + std::to_string(gone) + "-ba9876543210.part");
    EXPECT_EQ(f.names(), after);
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
}

}  // namespace
