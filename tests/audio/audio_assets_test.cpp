// The shipped sound effects and music: their formats, lengths and contents,
// read back with readers of our own, and that they still are what the
// generator writes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "audio_assets.h"
#include "tune.h"

namespace tovrik::audio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty result, not an error; the parsers then throw on it,
// and the comparison with the generator's bytes fails unless those are empty too.
Bytes readAsset(const std::string& name) {
    std::ifstream in(std::string(TOVRIK_ASSET_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads n bytes, at most four, lowest byte first, as WAV stores its numbers: 44 AC 00 00 gives
// 0xAC44, which is 44100. Reading past the end throws through at().
std::uint32_t le(const Bytes& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
    return v;
}

// The same for MIDI files, whose highest byte comes first: 07 A1 20 gives 500000.
std::uint32_t be(const Bytes& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b.at(at + i);
    return v;
}

// A format still at 0 after parsing means that no usable fmt chunk was met.
struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0;
    std::vector<std::int16_t> samples;
};

// Walks the chunks in file order, skipping those it does not know, and throws where the structure
// is broken. Whether the format is the wanted one is left to the test.
Wav parseWav(const Bytes& b) {
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        throw std::runtime_error("not a RIFF WAVE file");
    // The RIFF size leaves out its own field and the tag before it, hence the 8. A file cut short
    // or with bytes appended fails here.
    if (le(b, 4, 4) + 8 != b.size()) throw std::runtime_error("RIFF size does not match the file");
    Wav w;
    bool data = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const std::uint32_t size = le(b, at + 4, 4);
        if (at + 8 + size > b.size()) throw std::runtime_error("chunk '" + id + "' runs past the end");
        if (id == "fmt ") {
            w.format = le(b, at + 8, 2);
            w.channels = le(b, at + 10, 2);
            w.rate = le(b, at + 12, 4);
            // The byte rate must be the frame rate times the frame size: 22050 frames of 2 bytes
            // make 44100.
            if (le(b, at + 16, 4) != static_cast<std::uint32_t>(w.rate) * le(b, at + 20, 2))
                throw std::runtime_error("byte rate disagrees");
            w.blockAlign = le(b, at + 20, 2);
            w.bits = le(b, at + 22, 2);
        } else if (id == "data") {
            // Samples are taken as 16 bits wide whatever the fmt chunk says, so they mean
            // something only if bits is 16. An odd last byte is dropped.
            for (std::uint32_t i = 0; i + 1 < size; i += 2)
                w.samples.push_back(static_cast<std::int16_t>(le(b, at + 8 + i, 2)));
            data = true;
        }
        // Chunks start at even offsets and the pad byte is not in the size: a chunk of size 5
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (w.format == 0 || !data) throw std::runtime_error("no fmt or data chunk");
    return w;
}

TEST(SoundEffects, AreCleanShortMonoPcm) {
    struct Case {
        const char* file;
        double longest;
    };
    for (const Case c : {Case{"TVKMOVE.WAV", 1.0}, Case{"TVKGOAL.WAV", 1.0}, Case{"TVKWIN.WAV", 3.0}, Case{"TVKUNDO.WAV", 1.0}}) {
        SCOPED_TRACE(c.file);
        const Wav w = parseWav(readAsset(c.file));
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.blockAlign, 2);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
        const double seconds = static_cast<double>(w.samples.size()) / w.rate;
        EXPECT_GT(seconds, 0.05);
        EXPECT_LT(seconds, c.longest);
        int peak = 0;
        // Widened to int, the lowest sample, -32768, counts as 32768.
        for (std::int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LT(peak, 32000) << "clipped or too close to it";
        EXPECT_GT(peak, 8000) << "too quiet to hear";
        // No click where the sound starts or stops.
        EXPECT_LT(std::abs(w.samples.front()), 64);
        EXPECT_LT(std::abs(w.samples.back()), 64);
    }
}

// What all the tracks hold together. Channels count from 0, so percussion, channel 10 to
// musicians, is 9 here.
struct Smf {
    int format = -1, division = 0;
    std::map<int, int> tempos;  // tick -> microseconds per quarter
    int endTick = 0;
    std::set<int> noteChannels;
    std::set<int> programChannels;
    int hangingNotes = 0;
};

Smf parseSmf(const Bytes& b) {
    // A header length of 6 is required because the first track is looked for at byte 14.
    if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd" || be(b, 4, 4) != 6)
        throw std::runtime_error("no MThd header");
    Smf m;
    m.format = be(b, 8, 2);
    const int tracks = be(b, 10, 2);
    m.division = be(b, 12, 2);
    // With the top bit set, the division counts parts of a second instead of ticks per quarter,
    // and seconds() could not use it.
    if (m.division & 0x8000) throw std::runtime_error("time code division");
    std::size_t at = 14;
    for (int t = 0; t < tracks; ++t) {
        if (at + 8 > b.size() || std::string(b.begin() + at, b.begin() + at + 4) != "MTrk")
            throw std::runtime_error("track " + std::to_string(t) + " missing");
        const std::size_t end = at + 8 + be(b, at + 4, 4);
        if (end > b.size()) throw std::runtime_error("track runs past the end");
        std::size_t p = at + 8;
        // Seven bits a byte, highest first, with the top bit set on all but the last: 8F 00 gives
        // 15 * 128 = 1920. It moves p past what it reads.
        auto varLen = [&] {
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i) {
                const std::uint8_t c = b.at(p++);
                v = v << 7 | (c & 0x7f);
                if (!(c & 0x80)) return v;
            }
            throw std::runtime_error("variable length too long");
        };
        // Tracks sound side by side, so each counts its ticks from zero again.
        int tick = 0, status = 0;
        bool ended = false;
        std::map<std::pair<int, int>, int> sounding;
        while (p < end && !ended) {
            tick += static_cast<int>(varLen());
            // Running status: a byte below 0x80 is already data for the previous status, so p
            // stays on it.
            if (b.at(p) & 0x80) status = b.at(p++);
            if (status == 0xff) {
                const int type = b.at(p++);
                const std::uint32_t len = varLen();
                // Tempos from every track share one map; a later one at the same tick replaces the
                // earlier.
                if (type == 0x51) m.tempos[tick] = static_cast<int>(be(b, p, 3));
                if (type == 0x2f) ended = true;
                p += len;
            } else if (status == 0xf0 || status == 0xf7) {
                p += varLen();
            } else if (status >= 0x80) {
                const int kind = status & 0xf0, ch = status & 0x0f;
                const int d1 = b.at(p++);
                // Program change and channel pressure carry a single data byte; reading two would
                // put every later event out of step.
                const int d2 = (kind == 0xc0 || kind == 0xd0) ? 0 : b.at(p++);
                // A note-on with velocity 0 is a note-off and falls through to the next branch.
                if (kind == 0x90 && d2 > 0) {
                    m.noteChannels.insert(ch);
                    ++sounding[{ch, d1}];
                } else if (kind == 0x80 || kind == 0x90) {
                    --sounding[{ch, d1}];
                } else if (kind == 0xc0) {
                    m.programChannels.insert(ch);
                }
            } else {
                throw std::runtime_error("data byte without a status");
            }
        }
        if (!ended || p != end) throw std::runtime_error("track " + std::to_string(t) + " does not end with its end mark");
        // A note never released leaves a positive count and a release without a note a negative
        // one; the absolute value keeps them from cancelling out.
        for (const auto& [note, n] : sounding) m.hangingNotes += std::abs(n);
        m.endTick = std::max(m.endTick, tick);
        at = end;
    }
    if (at != b.size()) throw std::runtime_error("bytes after the last track");
    return m;
}

// Adds up the stretches between tempo changes, each at the tempo in force before the change. Until
// the first change that is 500000, the MIDI default.
double seconds(const Smf& m) {
    double s = 0, tempo = 500000;
    int tick = 0;
    for (const auto& [at, t] : m.tempos) {
        // A change at or after the end affects nothing heard, and stepping to a later one would
        // make the last stretch negative.
        if (at >= m.endTick) break;
        s += (at - tick) * tempo / 1e6 / m.division;
        tick = at;
        tempo = t;
    }
    return s + (m.endTick - tick) * tempo / 1e6 / m.division;
}

TEST(Music, PiecesAreWholeMidiFilesOfAMinuteOrTwo) {
    for (const char* file : {"TOVRIK1.MID", "TOVRIK2.MID"}) {
        SCOPED_TRACE(file);
        const Smf m = parseSmf(readAsset(file));
        EXPECT_EQ(m.format, 1);
        const double length = seconds(m);
        EXPECT_GE(length, 60.0);
        EXPECT_LE(length, 120.0);
        EXPECT_EQ(m.hangingNotes, 0);
        EXPECT_TRUE(m.noteChannels.count(9)) << "no percussion";
        std::set<int> tuned = m.noteChannels;
        // Percussion needs no program of its own, so it is left out of the instrument check below.
        tuned.erase(9);
        EXPECT_GE(tuned.size(), 2u) << "needs a tune and a bass at least";
        // Every tuned channel chooses its instrument.
        for (int ch : tuned) EXPECT_TRUE(m.programChannels.count(ch)) << "channel " << ch;
    }
}

TEST(Music, TempoMapReaderCountsEveryTempo) {
    Smf m;
    m.division = 480;
    m.endTick = 100 * 480;
    // Sixty beats of 0.5 s and forty of 1 s make 30 + 40 = 70 seconds.
    m.tempos = {{0, 500000}, {60 * 480, 1000000}};  // sixty beats at 120, forty at 60
    EXPECT_DOUBLE_EQ(seconds(m), 70.0);
}

TEST(AudioAssets, CommittedFilesAreWhatTheGeneratorWrites) {
    std::set<std::string> names;
    for (const AudioAsset& a : makeAudioAssets()) {
        names.insert(a.file);
        EXPECT_TRUE(readAsset(a.file) == a.bytes) << a.file << " differs: run tovrik_make_audio on assets/data";
    }
    // The loop only checks files the generator names; this catches one that it no longer writes,
    // or a new one not listed here.
    EXPECT_EQ(names, (std::set<std::string>{"TVKMOVE.WAV", "TVKGOAL.WAV", "TVKWIN.WAV", "TVKUNDO.WAV", "TOVRIK1.MID",
                                            "TOVRIK2.MID"}));
}

// Each text is the Lead's section A beside a Bass of one bar, so the last case, sound in itself,
// fails for having two. In the first, 960 for the half and 480 for the quarter make the 1440
// reported.
TEST(NoteTexts, MistakesAreCaughtWithTheirPlace) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"c4:2 c4:4 | c4:1 |", "bar 1 holds 1440"},
        {"c4:1 | c4:2", "last bar holds 960"},
        {"h4:1 |", "bad note 'h4'"},
        {"c4:3 |", "bad length '3'"},
        {"cx:1 |", "bad octave"},
        {"(c4:4 |", "'(' without ')'"},
        {"c4:1 | c4:1 |", "other voices"},
    };
    for (const Case& c : cases) {
        Tune t;
        t.form = {"A"};
        t.voices = {Voice{.name = "Lead", .sections = {{"A", c.text}}}, Voice{.name = "Bass", .sections = {{"A", "c3:1 |"}}}};
        try {
            writeMidi(t);
            ADD_FAILURE() << c.text << " was taken";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("section A"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace tovrik::audio
