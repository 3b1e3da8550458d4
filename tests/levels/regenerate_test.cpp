// The shipped levels and their solutions come from the level generator
// alone: running it again gives the committed files byte for byte. The
// generator makes the set in tiers whose levels keep their places, and the
// hard last tiers take the solver many minutes, so this test makes the
// first tiers again and compares those levels; the whole set is made again
// with
//   tovrik-generate-levels shipped assets/data/tovrik.tvk assets/solutions
// which must give the committed files too. When the generator, or the
// frozen rating it scores its levels by (tools/levels/rating.h), changes on
// purpose, run that, look over the new set (tovrik_art --sheets) and commit it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path Source = TOVRIK_SOURCE_DIR;

// Tiers made again here: the first 30 levels, in well under a minute.
constexpr int CheckedTiers = 3;

std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(RegenerateShippedLevels, GivesTheCommittedLevelsAndSolutionsOfTheFirstTiers) {
    const auto dir = std::filesystem::temp_directory_path() / ("tovrik-regen-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string command = std::string("'") + TOVRIK_GENERATOR + "' shipped '" + (dir / "tovrik.tvk").string() +
                                "' '" + (dir / "solutions").string() + "' --tiers " + std::to_string(CheckedTiers) +
                                " > '" + (dir / "log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << contents(dir / "log");

    const std::string made = contents(dir / "tovrik.tvk"), shipped = contents(Source / "assets/data/tovrik.tvk");
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(shipped.compare(0, made.size(), made) == 0) << "the level file differs in its first "
                                                             << made.size() / 280 << " levels";
    int solutions = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "solutions")) {
        ++solutions;
        const auto name = entry.path().filename();
        EXPECT_TRUE(contents(entry.path()) == contents(Source / "assets/solutions" / name)) << name;
    }
    EXPECT_EQ(solutions, static_cast<int>(made.size() / 280));
    std::filesystem::remove_all(dir);
}
