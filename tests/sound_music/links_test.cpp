/*
 * Checks what the link commands, the About pictures and the Help command hand to the outside
 * world. The fake address and help ports only record their calls, so no browser or viewer opens,
 * and the tests compare those records. The last test also fixes the place of the help in the
 * shutdown order.
 */
#include <gtest/gtest.h>

#include "driver.h"
#include "shell/help_links.h"
#include "shell/startup.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

using Addresses = std::vector<std::string>;

TEST(Links, EachMenuCommandOpensItsPage) {
    struct Case { const char* entry; const char* address; };
    const Case cases[] = {
        {"mnu_Web", "http://www.orvanta.example/?FromTovrikMenu"},
        {"mnu_Faq", "http://www.orvanta.example/english/faq.htm?FromTovrikMenu"},
        {"mnu_WorldRecord", "http://www.orvanta.example/english/records.htm?FromTovrikMenu"},
    };
    for (const auto& c : cases) {
        // A new game for each command keeps the record of opened addresses down to the one under
        // test.
        Driver d;
        ASSERT_TRUE(d.start());
        EXPECT_TRUE(d.click(c.entry));
        EXPECT_EQ(d.fake.address.opened, Addresses{c.address}) << c.entry;
        EXPECT_TRUE(d.fake.help.opened.empty());
        EXPECT_EQ(d.fake.window.aboutShown, 1) << "only the splash";
    }
}

TEST(Links, TheAboutWindowsPicturesOpenBothHostsAndBothMailboxes) {
    Driver d;
    ASSERT_TRUE(d.start());
    // The index picks the host or the mailbox. These addresses end in FromTovrikWindow where the
    // menu's end in FromTovrikMenu, so the two origins stay distinguishable.
    img_Web_Click(d.game, 0);
    img_Web_Click(d.game, 1);
    img_Email_Click(d.game, 0);
    img_Email_Click(d.game, 1);
    EXPECT_EQ(d.fake.address.opened, (Addresses{"http://www.orvanta.example/?FromTovrikWindow",
                                                "http://games.orvanta.example/?FromTovrikWindow",
                                                "mailto:support@orvanta.example", "mailto:webmaster@orvanta.example"}));
}

TEST(Links, TheMakersNamesStayUnderTheReservedDomain) {
    const auto& a = makerAddresses();
    // The .example domain is reserved by standard, so no address built on these names can belong
    // to a real site.
    for (const std::string& name : {a.webHost, a.secondWebHost, a.supportMail, a.webmasterMail})
        EXPECT_TRUE(name.ends_with(".example")) << name;
    EXPECT_NE(a.webHost, a.secondWebHost);
    EXPECT_NE(a.supportMail, a.webmasterMail);
}

TEST(Help, ContentsOpensTheHelpFileInEveryMode) {
    for (const Mode mode : {Mode::PlayOriginal, Mode::EditNew, Mode::Tracing, Mode::OtherSolved}) {
        Driver d;
        ASSERT_TRUE(d.start());
        d.game.GameMode = mode;
        EXPECT_TRUE(d.enabled("mnu_Contents"));
        EXPECT_EQ(d.item("mnu_Contents").shortcut, "F1");
        EXPECT_TRUE(d.click("mnu_Contents"));
        EXPECT_EQ(d.fake.help.opened, Addresses{"tovrik.hlp"});
        EXPECT_EQ(d.fake.help.closes, 0);
        EXPECT_TRUE(d.fake.address.opened.empty());
    }
}

TEST(Help, ShutdownClosesTheHelpBeforeTheMusic) {
    Driver d;
    ASSERT_TRUE(d.start());
    d.click("mnu_Contents");
    // No command count can be -1, so this value remains only if the help is never closed.
    int musicCommandsAtClose = -1;
    struct Watch : FakeHelp {
        std::function<void()> onClose;
        void CloseHelp() override {
            // The base call keeps the closes counter right, which is checked after the unload.
            FakeHelp::CloseHelp();
            if (onClose) onClose();
        }
    } help;
    help.onClose = [&] { musicCommandsAtClose = static_cast<int>(d.fake.music.commands.size()); };
    d.game.ports.help = &help;
    // Counted just before the unload: if a music command went out ahead of CloseHelp, the count
    // taken in onClose would be higher.
    const auto before = d.fake.music.commands.size();
    Form_Unload(d.game);
    EXPECT_EQ(help.closes, 1);
    EXPECT_EQ(musicCommandsAtClose, static_cast<int>(before)) << "the help goes first, then the files and music";
}

}  // namespace
