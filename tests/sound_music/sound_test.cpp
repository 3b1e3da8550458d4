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
    warn(d.game, msg::InvalidPosition);
    EXPECT_EQ(d.game.LevelNumber, 2) << "the level was solved";
    EXPECT_TRUE(d.fake.sound.played.empty());
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{msg::InvalidPosition}) << "the warning still shows";
}

// The undo sound is already under way when a warning appears; without sound
// the warning comes alone.
TEST(Sound, TheUndoSoundComesJustBeforeEachWarning) {
    const char* warnings[] = {msg::InvalidPosition, msg::OtherLevelNotFound, msg::NoSelfLevels,
                              msg::SelfLevelNotFound, msg::SolutionsNotFound, msg::SetManPosition,
                              msg::ObjectsNotEqualGoals};
    for (const bool soundOn : {true, false}) {
        Driver d;
        ASSERT_TRUE(d.start());
        d.game.mnu_Sound.checked = soundOn;
        std::vector<Sounds> heardBefore;
        d.fake.dialogs.onMessage = [&](const ShownMessage&) { heardBefore.push_back(d.fake.sound.played); };
        for (const char* w : warnings) warn(d.game, w);
        ASSERT_EQ(heardBefore.size(), std::size(warnings));
        for (std::size_t i = 0; i < heardBefore.size(); ++i) {
            EXPECT_EQ(heardBefore[i].size(), soundOn ? i + 1 : 0u) << warnings[i];
            if (soundOn) {
                EXPECT_EQ(heardBefore[i].back(), "TVKUNDO.WAV");
            }
            EXPECT_EQ(d.fake.dialogs.messages[i].title, "TOVRIK");
            EXPECT_EQ(d.fake.dialogs.messages[i].style, MB_OK_EXCLAMATION);
        }
    }
}

}  // namespace
