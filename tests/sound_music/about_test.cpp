/*
 * Checks where the About window is placed, how its man is animated and which lines it shows. A
 * hook on the fake window records the form while it is open, and the records are compared
 * afterwards. Starting the game opens the form once as a splash, so a hook set before start() also
 * catches that showing.
 */
#include <gtest/gtest.h>

#include "driver.h"
#include "core/animations.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

TileId iconTile(const Driver& d) { return decodeColour(d.game.frm_About.pic_Icon.pixel(16, 16)); }

TEST(About, CentredOnTheScreenEachTimeItIsLoaded) {
    Driver d;
    std::vector<std::pair<int, int>> places;
    std::vector<bool> loaded;
    d.fake.window.onAbout = [&] {
        places.emplace_back(d.game.frm_About.left, d.game.frm_About.top);
        loaded.push_back(d.game.frm_About.loaded);
    };
    ASSERT_TRUE(d.start());
    d.fake.window.screenW = 800;
    d.fake.window.screenH = 600;
    EXPECT_TRUE(d.click("mnu_About"));
    EXPECT_EQ(d.item("mnu_About").shortcut, "Ctrl+A");
    // The first pair is the splash on the default screen, the second the menu's showing at 800 by
    // 600. The second fits a form of 498 by 256: (800 - 498) / 2 = 151 and (600 - 256) / 2 = 172.
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{391, 384}, {151, 172}}));
    EXPECT_EQ(loaded, (std::vector<bool>{true, true}));
    EXPECT_FALSE(d.game.frm_About.loaded) << "closing unloads it";
}

TEST(About, TheManWalksThroughAllEightFramesInTheChosenLook) {
    Driver d;
    ASSERT_TRUE(d.start());
    d.game.CharacterIndex = 1;
    d.game.SceneryIndex = 2;
    // Starting at frame 3 makes the eight ticks cross the wrap from 7 to 0 and end on the frame
    // they began with.
    d.game.IconFrame = 3;
    std::vector<TileId> seen;
    d.fake.window.onAbout = [&] {
        seen.push_back(iconTile(d));  // drawn at once, not only after the first tick
        for (int i = 0; i < 8; ++i) {
            frm_About_tmr_Icon_Timer(d.game);
            seen.push_back(iconTile(d));
        }
    };
    EXPECT_TRUE(d.click("mnu_About"));
    std::vector<TileId> expected;
    for (int f : {3, 4, 5, 6, 7, 0, 1, 2, 3}) expected.push_back({SheetSprite, f, 7 + 2});
    EXPECT_EQ(seen, expected);
}

TEST(About, FromTheMenuAfterACongratulationItShowsItsNormalLines) {
    Driver d({record({"#####", "#@$.#", "#####"}), record({"#####", "#@$.#", "#####"})});
    std::vector<std::array<bool, 6>> seen;
    d.fake.window.onAbout = [&] {
        const auto& a = d.game.frm_About;
        seen.push_back({a.img_Notice0.visible, a.img_Author0.visible, a.img_Win[0].visible, a.img_Win[1].visible,
                        a.img_Win[2].visible, a.img_Win[3].visible});
    };
    ASSERT_TRUE(d.start());
    // Each level needs one push to the right, so the first key solves level 1 and the second
    // solves the last level.
    d.key(39);
    d.key(39);
    EXPECT_TRUE(d.click("mnu_About"));
    using Row = std::array<bool, 6>;
    EXPECT_EQ(seen, (std::vector<Row>{Row{true, true, false, false, false, false},
                                      Row{false, false, true, true, false, false},
                                      Row{false, false, false, false, true, true},
                                      Row{true, true, false, false, false, false}}));
}

}  // namespace
