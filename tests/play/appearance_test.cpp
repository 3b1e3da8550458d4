/*
 * Clicks the character, background and scenery menus through a Driver and checks the ticks, the
 * tiles on the board and the level in play. HalfPlayed supplies a level with one step taken, so a
 * StepCount of 0 afterwards shows a restart and 1 shows that play went on. solveLevel carries a
 * test into the next level, which is where the two scenery rules act. The man's sprite row changes
 * on a timer tick, so tmr_Sprite_Timer has to run before that row is read.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/level_setup.h"
#include "driver.h"
#include "play_support.h"
#include "core/animations.h"
#include "shell/appearance.h"
#include "render/tiles.h"
#include "shell/startup.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// One character per menu item in index order, so a single string comparison proves both that the
// right item is ticked and that its neighbours are not.
std::string ticks(const auto& group) {
    std::string s;
    for (const auto& item : group) s += item.checked ? '1' : '0';
    return s;
}

// Level 1 of three, one step played so that a restart shows; the man starts at board (2, 3).
struct HalfPlayed : Driver {
    // EXPECT_TRUE and not ASSERT_TRUE, as the fatal form returns from the function and cannot be
    // used in a constructor.
    HalfPlayed() : Driver(numberedLevels(3)) {
        EXPECT_TRUE(start());
        key(39);
    }
};

// Solves the level in play from its start, so the next level is entered.
void solveLevel(Driver& d) {
    // Three moves right solve a level only from its start, so the restart first drops the step
    // HalfPlayed or the test has already taken.
    mnu_NewGame_Click(d.game);
    d.keys("999");
}

TEST(Appearance, TheCharacterChoiceTicksItselfAndRestartsTheLevel) {
    // Choosing the character already ticked still restarts the level.
    const std::vector<std::vector<int>> choices = {{1}, {0}, {1, 1}, {1, 0}};
    // In turn: a new character, the one already ticked, the new one chosen twice, and a change
    // there and back.
    for (const auto& seq : choices) {
        HalfPlayed d;
        for (int index : seq) {
            // A step before each click gives that click something to reset, also the second one of
            // a sequence.
            d.key(39);
            ASSERT_TRUE(d.click("mnu_Man(" + std::to_string(index) + ")"));
        }
        const int index = seq.back();
        EXPECT_EQ(d.game.CharacterIndex, index);
        EXPECT_EQ(ticks(d.game.mnu_Man), index == 0 ? "10" : "01");
        EXPECT_EQ(d.game.StepCount, 0);
        EXPECT_EQ(d.game.MoveHistory, "");
        EXPECT_EQ(d.manBoardCol(), 2);
        EXPECT_EQ(d.tileAt(d.game.ManCol, d.game.ManRow), (TileId{SheetObj, ObjFirstMan + index, 0}));
        tmr_Sprite_Timer(d.game);
        // The sprite rows run through the sceneries for one character, then for the next: in
        // scenery 0, character 1 is on row SceneryTotal.
        EXPECT_EQ(d.tileAt(d.game.ManCol, d.game.ManRow).row, SceneryTotal * index) << "his sprite row";
    }
}

TEST(Appearance, TheBackgroundChoiceRestartsWithTheNewBackground) {
    HalfPlayed d;
    ASSERT_TRUE(d.click("mnu_Back(1)"));
    EXPECT_EQ(d.game.BackgroundIndex, 1);
    EXPECT_EQ(ticks(d.game.mnu_Back), "01");
    EXPECT_EQ(d.game.StepCount, 0);
    EXPECT_EQ(d.counterDigits(d.game.pic_Step), "0000");
    // Two opposite corners stand for the whole background.
    EXPECT_EQ(d.tileAt(0, 0), (TileId{SheetObj, ObjBackground, 1}));
    EXPECT_EQ(d.tileAt(19, 13), (TileId{SheetObj, ObjBackground, 1}));
    // A second click on the ticked item must leave it ticked, not toggle it off.
    ASSERT_TRUE(d.click("mnu_Back(1)"));
    EXPECT_EQ(ticks(d.game.mnu_Back), "01");
    ASSERT_TRUE(d.click("mnu_Back(0)"));
    EXPECT_EQ(d.tileAt(0, 0), (TileId{SheetObj, ObjBackground, 0}));
}

TEST(Appearance, EveryFixedSceneryCanBeChosen) {
    // Menu items 0 and 1 are the rules, so fixed sceneries start at item 2: item 4 gives
    // SceneryIndex 2.
    for (std::int16_t index = 2; index <= 8; ++index) {
        HalfPlayed d;
        ASSERT_TRUE(d.click("mnu_Scenery(" + std::to_string(index) + ")"));
        std::string expected(9, '0');
        expected[static_cast<std::size_t>(index)] = '1';
        EXPECT_EQ(ticks(d.game.mnu_Scenery), expected);
        EXPECT_EQ(d.game.SceneryIndex, index - 2);
        EXPECT_EQ(d.game.StepCount, 0) << "restarted";
        EXPECT_EQ(d.tileAt(3, 3), (TileId{SheetObj, ObjFloor, index - 2}));
        // A fixed scenery stays when the next level is entered.
        solveLevel(d);
        EXPECT_EQ(d.game.LevelNumber, 2);
        EXPECT_EQ(d.game.SceneryIndex, index - 2);
    }
}

TEST(Appearance, ARuleChangesNothingNow) {
    for (std::int16_t index : {0, 1}) {
        HalfPlayed d;
        d.click("mnu_Scenery(4)");
        // The click on item 4 restarted the level, so this step makes the count 1, and it must
        // survive the choice of a rule.
        d.key(39);
        ASSERT_TRUE(d.click("mnu_Scenery(" + std::to_string(index) + ")"));
        EXPECT_EQ(ticks(d.game.mnu_Scenery), index == 0 ? "100000000" : "010000000");
        EXPECT_EQ(d.game.SceneryIndex, 2);
        EXPECT_EQ(d.game.StepCount, 1) << "the level goes on";
    }
}

TEST(Appearance, OrderlyAfterTheSeventhSceneryComesBackToTheFirst) {
    HalfPlayed d;
    // Item 8 is SceneryIndex 6, the last, so the next level wraps round to 0.
    ASSERT_TRUE(d.click("mnu_Scenery(8)"));
    ASSERT_TRUE(d.click("mnu_Scenery(0)"));
    solveLevel(d);
    EXPECT_EQ(d.game.LevelNumber, 2);
    EXPECT_EQ(d.game.SceneryIndex, 0) << "Scenery&1";
    EXPECT_EQ(d.tileAt(4, 3), (TileId{SheetObj, ObjFloor, 0}));
}

TEST(Appearance, OrderlyAfterTheThirdSceneryGivesTheFourth) {
    HalfPlayed d;
    ASSERT_TRUE(d.click("mnu_Scenery(4)"));
    ASSERT_TRUE(d.click("mnu_Scenery(0)"));
    solveLevel(d);
    // Item 4 set index 2 and one level entered makes it 3; the captions count from 1.
    EXPECT_EQ(d.game.SceneryIndex, 3) << "Scenery&4";
    EXPECT_EQ(d.tileAt(4, 3), (TileId{SheetObj, ObjFloor, 3}));
    // The goal shimmer and the man follow the scenery on their next ticks.
    tmr_Sprite_Timer(d.game);
    EXPECT_EQ(d.tileAt(d.game.ManCol, d.game.ManRow).row, 3);
}

TEST(Appearance, OrderlyIsTheRuleAtStartUp) {
    HalfPlayed d;
    EXPECT_EQ(ticks(d.game.mnu_Scenery), "100000000");
    EXPECT_EQ(ticks(d.game.mnu_Man), "10");
    EXPECT_EQ(ticks(d.game.mnu_Back), "10");
    // Scenery 0 at level 1 moves on by one for each level entered: 1 at level 2, 2 at level 3.
    for (int level = 2; level <= 3; ++level) {
        solveLevel(d);
        EXPECT_EQ(d.game.SceneryIndex, level - 1);
    }
}

TEST(Appearance, RandomlyPicksAnySceneryFromTheSeededGenerator) {
    auto sceneries = [](std::uint32_t seed) {
        Driver d(numberedLevels(30));
        d.fake.profile.values[{"Tvk", "Level"}] = "30";
        d.fake.process.seed = seed;
        EXPECT_TRUE(d.start());
        d.click("mnu_Scenery(1)");
        std::vector<int> seen;
        for (int i = 0; i < 29; ++i) {
            solveLevel(d);
            seen.push_back(d.game.SceneryIndex);
        }
        return seen;
    };
    const auto a = sceneries(7);
    EXPECT_EQ(a, sceneries(7)) << "seeded once from the clock seed";
    EXPECT_NE(a, sceneries(8));
    const std::set<int> distinct(a.begin(), a.end());
    EXPECT_GE(distinct.size(), 4u);
    for (int s : a) {
        EXPECT_GE(s, 0);
        EXPECT_LT(s, SceneryTotal);
    }
    bool repeated = false;
    // With the seed fixed, this neighbouring pair turns up on every run or on none, so the check
    // does not depend on luck.
    for (std::size_t i = 1; i < a.size(); ++i) repeated |= a[i] == a[i - 1];
    EXPECT_TRUE(repeated) << "the current scenery may come again";
}

TEST(Appearance, RandomIndexCoversItsWholeRangeAndNoMore) {
    Driver d;
    ASSERT_TRUE(d.start());
    for (std::int16_t n : {1, 2, 7}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = RandomIndex(d.game, n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
            seen.insert(v);
        }
        // The values lie in 0 to n - 1, so n distinct ones mean that each was drawn; 2000 draws
        // make a miss negligible even for 7.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(n));
    }
    EXPECT_EQ(RandomIndex(d.game, 0), 0);
}

TEST(Appearance, TheChoicesCannotBeOpenedAwayFromOriginalLevels) {
    Driver d;
    d.writeFile("other.1", singleLevel());
    ASSERT_TRUE(d.start());
    // The answer is queued before the click, as the handler asks for it while the click runs.
    d.fake.dialogs.inputAnswers.push_back("1");
    ASSERT_TRUE(d.click("mnu_LoadOther"));
    EXPECT_FALSE(d.enabled("mnu_SelectMan"));
    EXPECT_FALSE(d.enabled("mnu_SelectBack"));
    EXPECT_FALSE(d.enabled("mnu_SelectScenery"));
}

}  // namespace
