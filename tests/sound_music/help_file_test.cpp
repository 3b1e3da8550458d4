/*
 * Holds the shipped help text against the game itself: its links, the menu commands and shortcuts,
 * the example level and the names of the files and settings. The HTML is read from the source tree
 * and searched as text with regular expressions, mostly after its tags are removed. The menu tree
 * and a headless game supply what the text has to agree with.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "driver.h"
#include "shell/menus.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// A file that cannot be opened gives an empty string, which the first test catches by asserting
// that the text is not empty.
std::string helpText() {
    std::ifstream in(std::string(TOVRIK_SOURCE_DIR) + "/assets/data/tovrik.hlp", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string withoutTags(const std::string& html) {
    std::string plain = std::regex_replace(html, std::regex("<[^>]*>"), "");
    // Runs of white space become one blank, so a phrase that is broken over two lines in the HTML
    // is still found.
    return std::regex_replace(plain, std::regex("\\s+"), " ");
}

// The ampersand in a caption only marks the access key, and the help text is searched without it.
std::string withoutAmpersand(std::string caption) {
    std::erase(caption, '&');
    return caption;
}

TEST(HelpFile, OpensAtItsContentsAndEveryLinkInsideLeadsSomewhere) {
    const std::string html = helpText();
    ASSERT_FALSE(html.empty());
    std::set<std::string> anchors;
    const std::regex name("<a name=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), name); it != std::sregex_iterator(); ++it)
        anchors.insert((*it)[1]);
    // A missing contents anchor fails here too, because find then returns npos, which is less than
    // nothing.
    EXPECT_LT(html.find("<a name=\"contents\""), html.find("<h2")) << "the contents come first";
    const std::regex href("href=\"([^\"]*)\"");
    int links = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it, ++links) {
        const std::string target = (*it)[1];
        ASSERT_TRUE(target.starts_with("#")) << "only links inside the file: " << target;
        // substr(1) drops the '#', since the anchors are stored without it.
        EXPECT_TRUE(anchors.count(target.substr(1))) << "no anchor for " << target;
    }
    // Without this, a pattern that matched no link would let the loop above pass without checking
    // anything.
    EXPECT_GT(links, 10);
}

// Every command of the menu tree is described, the ones with a shortcut in a
// table row that also names the shortcut.
TEST(HelpFile, DescribesEveryMenuCommandWithItsShortcut) {
    const std::string html = helpText();
    std::vector<std::string> rows;
    for (std::size_t at = html.find("<tr>"); at != std::string::npos;) {
        const std::size_t next = html.find("<tr>", at + 4);
        // A slice runs from one row tag to just before the next, and the last one to the end of
        // the text. Caption and shortcut must share a slice, so a shortcut listed beside another
        // command does not count.
        rows.push_back(withoutTags(html.substr(at, next == std::string::npos ? std::string::npos : next - at)));
        at = next;
    }
    const std::string plain = withoutTags(html);
    GameState game;
    for (const MenuEntry& e : buildMenuTree(game)) {
        if (e.isSeparator()) continue;
        const std::string caption = withoutAmpersand(e.item->caption);
        EXPECT_NE(plain.find(caption), std::string::npos) << caption;
        if (e.item->shortcut.empty()) continue;
        const bool inARow = std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
            return row.find(caption) != std::string::npos && row.find(e.item->shortcut) != std::string::npos;
        });
        EXPECT_TRUE(inARow) << caption << " with " << e.item->shortcut;
    }
}

TEST(HelpFile, TheExampleLevelIsA280DigitRecordThatPlays) {
    const std::string html = helpText();
    const std::size_t from = html.find("<pre>"), to = html.find("</pre>");
    ASSERT_NE(from, std::string::npos);
    // Skips the five characters of the opening tag and drops all white space, so the help may
    // break the record into lines.
    std::string digits = std::regex_replace(html.substr(from + 5, to - from - 5), std::regex("\\s"), "");
    ASSERT_EQ(digits.size(), 280u);
    EXPECT_EQ(digits.find_first_not_of("0123456"), std::string::npos);

    Driver d({digits});
    ASSERT_TRUE(d.start());
    d.keys("999");
    EXPECT_EQ(d.readFile("tvksol.1"), "999") << "three steps to the right solve it";
}

TEST(HelpFile, NamesTheFilesAndSettingsTheGameKeeps) {
    const std::string plain = withoutTags(helpText());
    for (const char* word : {"tovrik.tvk", "tvksol.", "self.", "selfsol.", "other.", "othersol.",
                             "~/.config/tovrik/tovrik.ini", "$XDG_CONFIG_HOME/tovrik/tovrik.ini", "[Tvk]", "Level",
                             "SelfLevel", "Path", "~/.local/share/tovrik", "280 digits", "TVKMOVE.WAV",
                             "TOVRIK1.MID"})
        EXPECT_NE(plain.find(word), std::string::npos) << word;
}

}  // namespace
