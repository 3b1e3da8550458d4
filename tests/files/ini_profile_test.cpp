/*
 * Runs IniProfile on real files in the temporary directory, checking the answers of read and write
 * as well as the exact bytes left on disk. A test declares its ProfileFolder first, so the folder
 * outlives the profile and is removed last. The game dir object passed to the profile decides
 * whether file steps succeed, and one test makes them fail on request. Tests also change the file
 * behind a live profile and expect the next call to see the change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "files/ini_profile.h"
#include "platform/fake/fake_game_dir.h"

using namespace tovrik;
namespace fs = std::filesystem;

namespace {

struct ProfileFolder {
    ProfileFolder() {
        static std::mt19937_64 rng{std::random_device{}()};
        // Only the path is made up here, nothing is created on disk, so a test that skips put()
        // also checks that write makes the missing folders. The random number keeps test runs
        // going on at the same time apart.
        root = fs::temp_directory_path() / ("tovrik-ini-" + std::to_string(rng()));
        file = root / "tovrik" / "tovrik.ini";
    }
    ~ProfileFolder() {
        std::error_code ec;
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test program.
        fs::remove_all(root, ec);
    }
    void put(const std::string& text) const {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string get() const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path root, file;
};

TEST(IniProfile, AGarbledLineStopsNoOtherKeyAndIsKept) {
    ProfileFolder f;
    const std::string note = "my own note: level 50 was hard\n\xff\xfe broken bytes\n";
    f.put("[Tvk]\nLevel=50\n" + note + "SelfLevel=2\n\n[Other]\nLevel=9\n");
    PosixGameDir dir;
    IniProfile profile(f.file, dir);
    EXPECT_EQ(profile.read("Tvk", "Level"), "50");
    EXPECT_EQ(profile.read("Tvk", "SelfLevel"), "2");
    EXPECT_EQ(profile.read("Other", "Level"), "9");
    EXPECT_EQ(profile.read("Tvk", "Music"), std::nullopt);
    for (int i = 3; i <= 5; ++i) ASSERT_TRUE(profile.write("Tvk", "SelfLevel", std::to_string(i)));
    ASSERT_TRUE(profile.write("Tvk", "Scenery", "4"));
    ASSERT_TRUE(profile.write("New", "Key", "x"));
    // The three writes of SelfLevel replace one line in place, a new key goes after its section's
    // last key and before the blank line, and a new section goes at the end.
    EXPECT_EQ(f.get(), "[Tvk]\nLevel=50\n" + note + "SelfLevel=5\nScenery=4\n\n[Other]\nLevel=9\n\n[New]\nKey=x\n");
}

TEST(IniProfile, TextsComeBackAsTheyWereWritten) {
    ProfileFolder f;
    PosixGameDir dir;
    IniProfile profile(f.file, dir);
    for (const std::string text : {"12", "", " spaced ", "/home/a b/x,y;z", "quote \" and \\ back", "Ölfaß"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(profile.write("Tvk", "Path", text));
        EXPECT_EQ(profile.read("Tvk", "Path"), text);
    }
    // As a hand or an earlier version may have written them.
    f.put("[Tvk]\r\nLevel = 7 \r\nPath=\"/a, b\"\r\nSelfLevel=3 ; three\r\n");
    EXPECT_EQ(profile.read("Tvk", "Level"), "7");
    EXPECT_EQ(profile.read("Tvk", "Path"), "/a, b");
    EXPECT_EQ(profile.read("Tvk", "SelfLevel"), "3");
}

TEST(IniProfile, EveryWriteAnswersForItselfAndAnUnreadableProfileIsNeverWrittenOver) {
    ProfileFolder f;
    f.put("[Tvk]\nLevel=50\n");
    FaultyGameDir dir;
    IniProfile profile(f.file, dir);
    dir.failAt = FileStep::Write;
    dir.failWith = ENOSPC;
    EXPECT_FALSE(profile.write("Tvk", "Level", "51"));
    dir.failAt.reset();
    EXPECT_TRUE(profile.write("Tvk", "Level", "52")) << "an earlier failure is not kept";
    EXPECT_EQ(f.get(), "[Tvk]\nLevel=52\n");

    dir.failAt = FileStep::Read;
    EXPECT_EQ(profile.read("Tvk", "Level"), std::nullopt);
    // A failed read looks like a missing key to the caller, but write must tell them apart:
    // treating the file as empty would replace it with this one key.
    EXPECT_FALSE(profile.write("Tvk", "Level", "1"));
    dir.failAt.reset();
    EXPECT_EQ(f.get(), "[Tvk]\nLevel=52\n");

    // A folder in the profile's place, or no folder at all yet.
    fs::remove(f.file);
    fs::create_directory(f.file);
    EXPECT_FALSE(profile.write("Tvk", "Level", "1"));
    fs::remove_all(f.root);
    EXPECT_TRUE(profile.write("Tvk", "Level", "1"));
    EXPECT_EQ(f.get(), "[Tvk]\nLevel=1\n");
}

// A profile kept elsewhere and linked into place, as dotfile managers do:
// the file it leads to takes each write, whole, and the link stays a link.
TEST(IniProfile, AProfileThatIsALinkIsWrittenThroughToItsFile) {
    ProfileFolder f;
    const fs::path kept = f.root / "dotfiles" / "tovrik.ini";
    fs::create_directories(kept.parent_path());
    std::ofstream(kept, std::ios::binary) << "[Tvk]\nLevel=7\n";
    fs::create_directories(f.file.parent_path());
    // A relative target is resolved from the link's own folder, so ".." leads from tovrik up to
    // the root.
    fs::create_symlink(fs::path("..") / "dotfiles" / "tovrik.ini", f.file);
    PosixGameDir dir;
    IniProfile profile(f.file, dir);
    EXPECT_EQ(profile.read("Tvk", "Level"), "7");
    ASSERT_TRUE(profile.write("Tvk", "Level", "8"));
    // Renaming a new file onto the link's path would pass the content check below but leave a
    // plain file here.
    EXPECT_TRUE(fs::is_symlink(f.file));
    EXPECT_EQ(f.get(), "[Tvk]\nLevel=8\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(kept.parent_path()), {}), 1) << "no file left beside it";

    // A link that leads nowhere is no profile to write over.
    fs::remove(kept);
    EXPECT_FALSE(profile.write("Tvk", "Level", "9"));
    EXPECT_FALSE(fs::exists(kept));
}

}  // namespace
