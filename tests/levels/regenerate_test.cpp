// The shipped levels and their solutions come from the level generator
// alone: running it again gives the committed files byte for byte. When the
// generator, or the solver that scores its levels, changes on purpose, run
//   tovrik-generate-levels shipped assets/data/tovrik.tvk tests/data/solutions
// and look over the new set before committing it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path Source = TOVRIK_SOURCE_DIR;

std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(RegenerateShippedLevels, GivesTheCommittedLevelFileAndSolutions) {
    const auto dir = std::filesystem::temp_directory_path() / ("tovrik-regen-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string command = std::string("'") + TOVRIK_GENERATOR + "' shipped '" + (dir / "tovrik.tvk").string() +
                                "' '" + (dir / "solutions").string() + "' > '" + (dir / "log").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << contents(dir / "log");

    EXPECT_TRUE(contents(dir / "tovrik.tvk") == contents(Source / "assets/data/tovrik.tvk"))
        << "the level file differs";
    int solutions = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "solutions")) {
        ++solutions;
        const auto name = entry.path().filename();
        EXPECT_TRUE(contents(entry.path()) == contents(Source / "tests/data/solutions" / name)) << name;
    }
    EXPECT_EQ(solutions, 100);
    std::filesystem::remove_all(dir);
}
