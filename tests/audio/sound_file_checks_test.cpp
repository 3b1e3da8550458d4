// The checks a sound or music file passes before the sound library sees it.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "sound_file_checks.h"
#include "sound_font_subset.h"

namespace tovrik::audio {
namespace {

std::string asset(const char* name) {
    std::ifstream in(std::string(TOVRIK_ASSET_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundFileChecks, TheShippedFilesAreWholeAndACutOneIsNot) {
    for (const char* name : {"TVKMOVE.WAV", "TVKGOAL.WAV", "TVKWIN.WAV", "TVKUNDO.WAV"}) {
        SCOPED_TRACE(name);
        const std::string b = asset(name);
        ASSERT_GT(b.size(), 44u);
        EXPECT_EQ(wholePcmWavLength(b), b.size());
        EXPECT_FALSE(wholePcmWavLength(b.substr(0, b.size() - 1)));
        EXPECT_FALSE(wholeMidiLength(b));
    }
    for (const char* name : {"TOVRIK1.MID", "TOVRIK2.MID"}) {
        SCOPED_TRACE(name);
        const std::string b = asset(name);
        ASSERT_GT(b.size(), 22u);
        EXPECT_EQ(wholeMidiLength(b), b.size());
        EXPECT_EQ(wholeMidiLength(b + "trailing bytes"), b.size());
        EXPECT_FALSE(wholeMidiLength(b.substr(0, b.size() - 1)));
        EXPECT_FALSE(wholePcmWavLength(b));
    }
}

TEST(SoundFileChecks, AMidiTrackWithABrokenEventIsRefused) {
    const std::string header("MThd\0\0\0\6\0\0\0\1\1\xE0", 14);
    auto track = [&](const std::string& events) {
        const auto n = static_cast<char>(events.size());
        return header + "MTrk" + std::string("\0\0\0", 3) + n + events;
    };
    const struct {
        std::string events;
        bool whole;
    } cases[] = {
        {std::string("\0\x90\x3C\x64\x10\x3C\0\0\xFF\x2F\0", 11), true},  // running status
        {std::string("\0\x3C\x64", 3), false},                           // data before any status
        {std::string("\0\x90\x3C\x64\0\xFF\1\0\0\x3C\0", 11), false},     // running status after a meta event
        {std::string("\0\x90\x3C\xE4", 4), false},                       // a data byte with its top bit set
        {std::string("\0\xFF\1\x05" "abc", 7), false},                    // text longer than the track
        {std::string("\x80\x80\x80\x80\0\x90\x3C\x64", 8), false},        // a delta time of five bytes
        {std::string("\0\xF3\1", 3), false},                             // a system message a file cannot hold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.events));
        EXPECT_EQ(wholeMidiLength(track(c.events)).has_value(), c.whole);
    }
}

// The presets a piece may sound: what it chooses, on the bank it names, what
// the synthesizer falls back to, and what every channel has from the start.
TEST(SoundFontCut, APieceWantsTheChosenPresetsAndTheirFallbacks) {
    const std::string header("MThd\0\0\0\6\0\0\0\1\1\xE0", 14);
    auto track = [&](const std::string& events) {
        const auto n = static_cast<char>(events.size());
        return header + "MTrk" + std::string("\0\0\0", 3) + n + events;
    };
    const std::set<Preset> start{{0, 0}, {128, 0}};
    const struct {
        const char* what;
        std::string events;
        std::set<Preset> more;
    } cases[] = {
        {"no choice", std::string("\0\x90\x3C\x64\0\xFF\x2F\0", 8), {}},
        {"a program", std::string("\0\xC0\x0C\0\xC1\x21", 6), {{0, 12}, {0, 33}}},
        {"on the drums", std::string("\0\xC9\x05", 3), {{128, 5}}},
        {"on a bank", std::string("\0\xB2\0\x08\0\xC2\x03", 7), {{8, 3}, {8, 0}, {0, 3}}},
        {"after a meta event", std::string("\0\xFF\1\2ab\0\xC0\x47", 9), {{0, 71}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<Preset> expected = start;
        expected.insert(c.more.begin(), c.more.end());
        EXPECT_EQ(presetsOf(track(c.events)), expected);
    }
    EXPECT_FALSE(presetsOf(track(std::string("\0\xC0", 2))));
    // What follows the last track is not the piece's, however long it says it is.
    EXPECT_EQ(presetsOf(track(std::string("\0\xC0\x0C", 3)) + std::string("MTrk\x7F\xFF\xFF\xFF\0\xC0\x21", 11)),
              (std::set<Preset>{{0, 0}, {128, 0}, {0, 12}}));
}

}  // namespace
}  // namespace tovrik::audio
