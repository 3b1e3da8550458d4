/*
 * Holds the written key lists against the menu tree built in code. The Keys part is cut out of the
 * README, the help and the man page, and each shortcut found in the tree must occur in all three
 * texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver.h"
#include "shell/menus.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// Returns the text from `from`, itself included, up to the next `to`, or to the end of the file if
// none follows. A missing heading gives an empty string, which the test reports as a missing
// section.
std::string section(const std::string& file, const std::string& from, const std::string& to) {
    std::ifstream in(std::filesystem::path(TOVRIK_SOURCE_DIR) / file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    const auto start = text.find(from);
    if (start == std::string::npos) return {};
    // The search begins behind the heading, as "\n## Keys\n" itself starts with "\n## " and would
    // end the section at length 0.
    const auto end = text.find(to, start + from.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A player looks a key up in the README, the help or the man page; each
// lists every key of the menus, as the menu tree really has them.
TEST(KeyDocs, EveryShortcutOfTheMenusIsInTheReadmeTheHelpAndTheManPage) {
    Driver d;
    const std::string readme = section("README.md", "\n## Keys\n", "\n## ");
    const std::string help = section("assets/data/tovrik.hlp", "<a name=\"keys\">", "<hr>");
    const std::string man = section("assets/tovrik.6", "\n.SH KEYS\n", "\n.SH ");
    ASSERT_FALSE(readme.empty() || help.empty() || man.empty()) << "a Keys section is missing";
    int shortcuts = 0;
    for (const MenuEntry& e : buildMenuTree(d.game)) {
        if (e.isSeparator() || e.item->shortcut.empty()) continue;
        ++shortcuts;
        const std::string& key = e.item->shortcut;
        EXPECT_NE(readme.find(key), std::string::npos) << key << " (" << e.name << ") is not in the README's Keys";
        EXPECT_NE(help.find(key), std::string::npos) << key << " (" << e.name << ") is not in the help's keys";
        EXPECT_NE(man.find(key), std::string::npos) << key << " (" << e.name << ") is not in the man page's KEYS";
    }
    // Without a lower bound, a tree with no shortcuts would pass unchecked.
    EXPECT_GE(shortcuts, 18);
}

}  // namespace
