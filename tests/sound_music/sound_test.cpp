#include <gtest/gtest.h>

#include <functional>

#include "editor/edit_bar.h"
#include "editor/level_check.h"

#include "core/undo.h"
#include "driver.h"
#include "core/messages.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

using Sounds = std::vector<std::string>;

// A walk, then a push onto floor, then one onto the goal solves the first level.
Driver pushLevel() { return Driver({record({"#######", "#@ $ .#", "#######"}, 2, 3), record({"####", "#@ #", "####"})}); }

TEST(Sound, EachEventItsOwnFile) {
    Driver d = pushLevel();
    ASSERT_TRUE(d.start());
    d.key(39);
    EXPECT_TRUE(d.fake.sound.played.empty()) << "a plain walk is silent";
    d.key(39);
    EXPECT_EQ(d.fake.sound.played, Sounds{"TVKMOVE.WAV"});
    EXPECT_TRUE(d.click("mnu_Undo"));
    EXPECT_EQ(d.fake.sound.played, (Sounds{"TVKMOVE.WAV", "TVKUNDO.WAV"}));
    d.keys("99");
    EXPECT_EQ(d.fake.sound.played,
              (Sounds{"TVKMOVE.WAV", "TVKUNDO.WAV", "TVKMOVE.WAV", "TVKGOAL.WAV", "TVKWIN.WAV"}));
    EXPECT_EQ(d.game.LevelNumber, 2);
}

TEST(Sound, NoneWhileSoundIsUnticked) {
    Driver d = pushLevel();
    ASSERT_TRUE(d.start());
    EXPECT_TRUE(d.click("mnu_Sound"));
    d.keys("99");
    EXPECT_TRUE(d.click("mnu_Undo"));
    d.keys("99");
    EXPECT_EQ(d.game.LevelNumber, 2) << "the level was solved";
    EXPECT_TRUE(d.fake.sound.played.empty());
}

// The undo sound is already under way when a warning appears; without sound
// the warning comes alone. Every warning the game can give by now.
TEST(Sound, TheUndoSoundComesJustBeforeEachWarning) {
    struct Case {
        const char* message;
        const char* selfLevel;  // the stored "SelfLevel", "" for none
        const char* typed;      // the answer to the level dialog, "" for none
        const char* entry;
    };
    const Case cases[] = {
        {msg::OtherLevelNotFound, "", "bonus", "mnu_LoadOther"},
        {msg::NoSelfLevels, "", "", "mnu_LoadSelf"},
        {msg::SelfLevelNotFound, "2", "1", "mnu_LoadSelf"},
        {msg::SolutionsNotFound, "", "", "mnu_LoadOriginalSol"},
    };
    for (const bool soundOn : {true, false}) {
        for (const auto& c : cases) {
            Driver d;
            if (*c.selfLevel) d.fake.profile.values[{"Tvk", "SelfLevel"}] = c.selfLevel;
            if (*c.typed) d.fake.dialogs.inputAnswers.push_back(c.typed);
            ASSERT_TRUE(d.start());
            d.game.mnu_Sound.checked = soundOn;
            Sounds heardBefore{"none"};
            d.fake.dialogs.onMessage = [&](const ShownMessage&) { heardBefore = d.fake.sound.played; };
            ASSERT_TRUE(d.click(c.entry));
            EXPECT_EQ(d.messageTexts(), std::vector<std::string>{c.message});
            EXPECT_EQ(heardBefore, soundOn ? Sounds{"TVKUNDO.WAV"} : Sounds{}) << c.message;
            EXPECT_EQ(d.fake.sound.played, heardBefore) << "nothing after the message";
        }
    }
}

// The editor's warnings, each reached through the edit bar and the mouse.
TEST(Sound, TheUndoSoundComesJustBeforeEachEditorWarning) {
    struct Case {
        const char* message;
        std::function<void(GameState&)> act;
    };
    const int manX = 2 + 9, manY = 2 + 6;  // the fresh level's man, with the board at window cell (2, 2)
    const Case cases[] = {
        {msg::InvalidPosition, [](GameState& g) { Form_MouseDown(g, 1, 0, 5, 5); }},
        {msg::SetManPosition,
         [=](GameState& g) {
             ssr_Object_Click(g, 2);
             Form_MouseDown(g, 1, 0, 32 * manX + 3, 32 * manY + 3);
             btn_Test_Click(g);
         }},
        {msg::ObjectsNotEqualGoals,
         [=](GameState& g) {
             ssr_Object_Click(g, 4);
             Form_MouseDown(g, 1, 0, 32 * (manX + 1) + 3, 32 * manY + 3);
             btn_Test_Click(g);
         }},
    };
    for (const auto& c : cases) {
        Driver d;
        d.fake.window.width = 800;
        d.fake.window.height = 600;
        ASSERT_TRUE(d.start());
        ASSERT_TRUE(d.click("mnu_Edit"));
        Sounds heardBefore{"none"};
        d.fake.dialogs.onMessage = [&](const ShownMessage&) { heardBefore = d.fake.sound.played; };
        c.act(d.game);
        EXPECT_EQ(d.messageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(heardBefore, Sounds{"TVKUNDO.WAV"}) << c.message;
    }
}

}  // namespace
