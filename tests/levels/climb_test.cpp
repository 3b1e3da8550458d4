// The climb that works a level over: a look sees the straight-home bound and
// the fewest pushes found, and a climbed level keeps its goals, its crates,
// its outline and one piece of floor, is solved by the solution it brings,
// goes at least as far beyond the bound, and climbs the same from the same seed.

#include <gtest/gtest.h>

#include <random>

#include "model/step_rules.h"
#include "tests/levels/text_level.h"
#include "tools/levels/climb.h"
#include "tools/levels/level_metrics.h"

using namespace tovrik;

namespace {

bool sameGoals(const Grid& a, const Grid& b) {
    for (int i = 0; i < BoardCells; ++i) {
        const bool ga = a.raw(i) == Goal || a.raw(i) == CrateOnGoal, gb = b.raw(i) == Goal || b.raw(i) == CrateOnGoal;
        if (ga != gb) return false;
    }
    return true;
}

}  // namespace

TEST(Climb, ALookSeesTheBoundAndTheFewestPushesFound) {
    // one crate straight home: nothing beyond the bound
    const Grid straight = testlevels::level("######\n#@$ .#\n######\n");
    const auto looked = levelgen::lookAt(straight, {});
    ASSERT_TRUE(looked.has_value());
    EXPECT_EQ(looked->bound, 2);
    EXPECT_EQ(looked->fewest, 2);
    EXPECT_EQ(looked->beyond(), 0.0);
    EXPECT_TRUE(solves(straight, looked->moves));
    // a level no search solves gives no look
    EXPECT_FALSE(levelgen::lookAt(testlevels::level("######\n#@ .$#\n######\n"), {}).has_value());
}

TEST(Climb, AClimbedLevelKeepsTheRulesAndClimbsTheSameFromTheSameSeed) {
    const Grid start = testlevels::level(
        "############\n"
        "#   #      #\n"
        "# $   $ #  #\n"
        "#  ## $    #\n"
        "#@ #...# $ #\n"
        "# $ ...  $ #\n"
        "############\n");
    auto floorOf = [](const Grid& g) {
        int n = 0;
        for (int i = 0; i < BoardCells; ++i) n += g.raw(i) >= Floor;
        return n;
    };
    levelgen::ClimbRules rules;
    rules.steps = 30;
    rules.minFloor = floorOf(start) - 2;  // two walls added at most
    std::mt19937 rng(7), again(7);
    const auto before = levelgen::lookAt(start, rules);
    const auto climbed = levelgen::climb(rng, start, rules);
    const auto same = levelgen::climb(again, start, rules);
    ASSERT_TRUE(before && climbed && same);
    EXPECT_TRUE(climbed->layout == same->layout && climbed->looked.moves == same->looked.moves);

    const Grid& g = climbed->layout;
    EXPECT_TRUE(sameGoals(start, g));
    EXPECT_EQ(g.count(Crate) + g.count(CrateOnGoal), start.count(Crate) + start.count(CrateOnGoal));
    EXPECT_EQ(levelgen::outlineSize(g), levelgen::outlineSize(start));
    EXPECT_GE(floorOf(g), rules.minFloor);

    const auto& moves = climbed->looked.moves;
    EXPECT_TRUE(solves(g, moves));
    const auto feel = levelgen::playFeel(g, moves);
    EXPECT_LE(feel.steps - feel.pushes, rules.maxWalk * feel.pushes);
    EXPECT_LE(levelgen::untouchedFloorShare(g, moves), rules.maxUntouched);
    EXPECT_GE(climbed->looked.beyond(), before->beyond());
    EXPECT_GT(climbed->kept, 0);
}
