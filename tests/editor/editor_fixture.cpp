/*
 * Opens a self-edited level for a test: it writes the level's file, raises "SelfLevel" when too
 * low, queues the typed name and clicks the load command.
 */
#include "editor_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/names.h"
#include "model/typed_number.h"

namespace tovrik::testing {

void openSelfLevel(Driver& d, const std::string& typed, const std::string& rec) {
    d.writeFile("self." + trimSpaces(typed), rec);
    // The command offers the levels up to "SelfLevel" only.
    const auto needed = static_cast<std::int32_t>(std::ceil(typedNumber(typed)));
    // A typed "2.5" needs 3; a higher stored value stays.
    if (GetProfileInt(d.game, "SelfLevel", 0) < needed)
        d.fake.profile.values[{"Tvk", "SelfLevel"}] = std::to_string(needed);
    d.fake.dialogs.inputAnswers.push_back(typed);
    ASSERT_TRUE(d.click("mnu_LoadSelf"));
    ASSERT_EQ(d.game.GameMode, Mode::EditLoaded);
}

}  // namespace tovrik::testing
