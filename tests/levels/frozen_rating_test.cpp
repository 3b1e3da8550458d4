// The generator's rating, pinned on shipped levels the regeneration test
// does not make again: a solver change that moves what the rating expands
// would make another set from the same generator, and nothing else would
// see it until the set is made again.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "model/level_record.h"
#include "solver/solver.h"
#include "tools/levels/rating.h"

using namespace tovrik;

namespace {

const std::filesystem::path Source = TOVRIK_SOURCE_DIR;

// The three calls the generator rates a level with.
enum class Call { Fast, Exact, Large };

struct Pinned {
    int level;
    Call call;
    std::uint64_t budget;  // positions the search may expand
    solver::Verdict verdict;
    int pushes;
    std::uint64_t positions;
};

using solver::Verdict;

// Each budget is one a tier of the generator gives: 200000 positions to
// both searches, 2000000 in the tier after, and in the large tiers 500000 to
// the fast and large searches and 200000 to the exact one. The same level
// under two budgets pins how a search shares its budget between its stages.
constexpr Pinned Ratings[] = {
    {42, Call::Fast, 200000, Verdict::Solved, 38, 140242},
    {42, Call::Exact, 200000, Verdict::Solved, 38, 96241},
    {44, Call::Fast, 200000, Verdict::Solved, 46, 2154},
    {44, Call::Exact, 200000, Verdict::Solved, 44, 1684},
    {42, Call::Fast, 2000000, Verdict::Solved, 38, 90292},
    {54, Call::Fast, 2000000, Verdict::Solved, 54, 65149},
    {54, Call::Exact, 2000000, Verdict::Solved, 54, 67029},
    {71, Call::Fast, 2000000, Verdict::Solved, 49, 27889},
    {71, Call::Exact, 2000000, Verdict::Solved, 49, 37673},
    {91, Call::Exact, 200000, Verdict::Solved, 78, 109371},
    {90, Call::Fast, 500000, Verdict::Solved, 103, 291618},
    {90, Call::Large, 500000, Verdict::Solved, 115, 278685},
    {89, Call::Large, 500000, Verdict::Solved, 99, 259},
    {89, Call::Exact, 200000, Verdict::Unknown, 0, 200001},
};

solver::Result rate(const Grid& layout, Call call, std::uint64_t budget) {
    const solver::Limits limits{1e9, std::size_t{512} << 20, budget};
    switch (call) {
        case Call::Fast: return levelgen::scoringSearch(layout, solver::Mode::Fast, limits);
        case Call::Exact: return levelgen::scoringSearch(layout, solver::Mode::PushOptimal, limits);
        case Call::Large: return levelgen::largeLevelSearch(layout, limits);
    }
    return {};
}

}  // namespace

TEST(FrozenRating, ShippedLevelsRateAsWhenTheSetWasMade) {
    LevelFile file;
    ASSERT_TRUE(file.open(Source / "assets/data/tovrik.tvk"));
    const char* const names[] = {"fast", "exact", "large"};
    for (const auto& p : Ratings) {
        const auto r = rate(decodeRecord(file.record(p.level)), p.call, p.budget);
        const bool same = r.verdict == p.verdict && r.pushes == p.pushes && r.nodes == p.positions;
        EXPECT_TRUE(same) << "level " << p.level << ", " << names[static_cast<int>(p.call)] << " search in "
                          << p.budget << " positions: verdict " << static_cast<int>(r.verdict) << ", " << r.pushes
                          << " pushes, " << r.nodes << " positions; pinned verdict " << static_cast<int>(p.verdict)
                          << ", " << p.pushes << " pushes, " << p.positions << " positions.\n"
                          << "The solver changed the frozen rating: put the change behind a refinement that is off "
                             "in FrozenRating and FrozenLargeRating, or change the rating on purpose and make the "
                             "set again in the same commit.";
    }
}
