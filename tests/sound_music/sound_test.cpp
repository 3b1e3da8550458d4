#include <gtest/gtest.h>

#include "core/undo.h"
#include "driver.h"
#include "shell/messages.h"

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

}  // namespace
