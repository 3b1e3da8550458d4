/*
 * Runs placeHelpWindow over a table of screens and game frames and checks the rectangle it
 * returns. Every case must keep the help on the screen, leave part of the game in sight and stay
 * at least 300 x 240; the case's `where` then picks the check for its side.
 */
#include <gtest/gtest.h>

#include "platform/qt/help_placement.h"

using namespace tovrik;

namespace {

struct Case {
    const char* name;
    QRect screen;
    QRect main;
    enum Where { Right, Left, Below, Over } where;
};

// The game's frame is about 646 x 490; the help asks for 640 x 520.
const QSize Help(640, 520);

// In the first case 637 pixels are free on either side, three short of the help's 640, and the
// right is still expected. In the second the left has 640 and the right 639, yet the right is
// wanted again.
const Case Cases[] = {
    {"WideScreenGameCentred", {0, 0, 1920, 1080}, {637, 295, 646, 490}, Case::Right},
    {"WideScreenGameCentredAPixelRight", {0, 0, 1920, 1080}, {640, 295, 641, 490}, Case::Right},
    {"MoreRoomOnTheLeft", {0, 0, 1600, 900}, {800, 100, 646, 490}, Case::Left},
    {"GameAtTheRightEdge", {0, 0, 1920, 1080}, {1270, 100, 646, 490}, Case::Left},
    {"RoomForANarrowerHelpOnTheRight", {0, 0, 1600, 900}, {440, 100, 646, 490}, Case::Right},
    {"RoomOnlyBelow", {0, 0, 1024, 1200}, {190, 0, 646, 490}, Case::Below},
    {"NoRoomBesideIt", {0, 0, 1280, 1024}, {317, 267, 646, 490}, Case::Over},
    {"NoRoomBesideItMoreOnTheLeft", {0, 0, 1100, 1024}, {350, 267, 646, 490}, Case::Over},
    {"ScreenHardlyLargerThanTheGame", {0, 0, 700, 560}, {27, 35, 646, 490}, Case::Over},
    {"GameFillsTheScreen", {0, 0, 660, 540}, {7, 25, 646, 490}, Case::Over},
    {"SecondScreenToTheRight", {1920, 0, 1920, 1080}, {2557, 295, 646, 490}, Case::Right},
};

class HelpPlacement : public ::testing::TestWithParam<Case> {};

TEST_P(HelpPlacement, NeverHidesTheGameWholeAndStaysOnTheScreen) {
    const Case& c = GetParam();
    const QRect help = placeHelpWindow(c.main, Help, c.screen);
    EXPECT_TRUE(c.screen.contains(help)) << "on the screen";
    EXPECT_FALSE(help.contains(c.main)) << "the game shows";
    EXPECT_GE(help.width(), 300);
    EXPECT_GE(help.height(), 240);
    switch (c.where) {
        // QRect's right() is left + width - 1, the last column inside, so a strict comparison
        // means no shared column.
        case Case::Right: EXPECT_GT(help.left(), c.main.right()); break;
        case Case::Left: EXPECT_LT(help.right(), c.main.left()); break;
        case Case::Below: EXPECT_GT(help.top(), c.main.bottom()); break;
        case Case::Over:
            EXPECT_TRUE(help.intersects(c.main)) << "no room beside it";
            // The game's far side stays in sight, and at most half of it is covered.
            if (help.center().x() >= c.main.center().x()) {
                EXPECT_GT(help.left(), c.main.left());
            } else {
                EXPECT_LT(help.right(), c.main.right());
            }
            // The half limit applies from 646 + 320 = 966 pixels of screen width, so the 700 and
            // 660 wide screens skip it.
            if (c.screen.width() >= c.main.width() + Help.width() / 2) {
                EXPECT_LE(help.intersected(c.main).width(), c.main.width() / 2);
            }
            break;
    }
}

// The names become part of the test names, so they must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Screens, HelpPlacement, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
