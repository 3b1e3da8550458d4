/*
 * Turns the note and drum texts of a tune into the bytes of a Standard MIDI File. writeMidi reads
 * every section twice: first into a scratch list to check it and learn its length, then once for
 * each place in the form, at its real start tick. The readers collect events with absolute ticks,
 * and putTrack sorts these and writes them as time differences. Any mistake in a text throws, so
 * no partial file is returned.
 */
#include "tune.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace tovrik::audio {
namespace {

// A complete MIDI message, status byte included, at an absolute tick. Controls and program changes
// also use order 0, so they precede the notes of their tick; meta events use 2.
struct Event {
    int tick;
    int order;  // at the same tick: releases (0) before new notes (1)
    std::vector<std::uint8_t> bytes;
};

// Says which text is being read, so that an error thrown deep in a parser can still name its voice
// and section.
struct Place {
    std::string voice, section;
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(voice + ", section " + section + ": " + what);
    }
};

// Unrolls "(...)*n" so the note reader sees plain words.
std::string expandRepeats(const std::string& text, const Place& at) {
    const auto open = text.find('(');
    if (open == std::string::npos) {
        if (text.find(')') != std::string::npos) at.fail("')' without '('");
        return text;
    }
    // Counts nesting to find the partner of the first bracket: in "(c5 (d5)*2)*3" the ')' after d5
    // only brings the depth back to 1, and the last one ends the loop.
    int depth = 0;
    std::size_t close = open;
    for (; close < text.size(); ++close) {
        if (text[close] == '(') ++depth;
        if (text[close] == ')' && --depth == 0) break;
    }
    if (close >= text.size()) at.fail("'(' without ')'");
    std::size_t end = close + 1;
    // Brackets without '*' are played once, and a count of 0 drops the words.
    int times = 1;
    if (end < text.size() && text[end] == '*') {
        std::size_t digits = end + 1;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
        if (digits == end + 1) at.fail("'*' without a count");
        times = std::stoi(text.substr(end + 1, digits - end - 1));
        end = digits;
    }
    // The inner text is unrolled first, then copied, and the rest of the line is handled by the
    // second call below. "(c5:8 (d5)*2)*2" becomes c5:8 d5 d5 c5:8 d5 d5.
    const std::string inner = expandRepeats(text.substr(open + 1, close - open - 1), at);
    std::string out = text.substr(0, open);
    // The added spaces keep the copies apart; without them "(c5)*2" would become the single word
    // "c5c5".
    for (int i = 0; i < times; ++i) out += " " + inner + " ";
    return out + expandRepeats(text.substr(end), at);
}

// Gives a length in ticks, a dot adding half: "4." is 480 * 3 / 2 = 720 and "16." is 180. The
// shortest value, 120, is even, so the halving loses nothing.
int parseLength(const std::string& word, const Place& at) {
    std::string digits = word;
    bool dotted = false;
    if (!digits.empty() && digits.back() == '.') {
        dotted = true;
        digits.pop_back();
    }
    static const std::map<std::string, int> lengths = {
        {"1", 4 * kTicksPerQuarter}, {"2", 2 * kTicksPerQuarter}, {"4", kTicksPerQuarter},
        {"8", kTicksPerQuarter / 2}, {"16", kTicksPerQuarter / 4}};
    const auto it = lengths.find(digits);
    if (it == lengths.end()) at.fail("bad length '" + word + "'");
    return dotted ? it->second * 3 / 2 : it->second;
}

// Gives the MIDI key number: "c4" is 0 + 12 * 5 = 60, "a4" is 69, and "bb5" is 11 - 1 + 72 = 82.
// Exactly one octave digit must end the word, so octaves run from 0 to 9.
int parsePitch(const std::string& word, const Place& at) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (word.size() < 2 || word[0] < 'a' || word[0] > 'g') at.fail("bad note '" + word + "'");
    int note = steps[word[0] - 'a'];
    std::size_t i = 1;
    // A 'b' in second place is a flat only if something follows it. The note b itself is the first
    // letter, so "b5" and "bb5" stay distinct.
    if (word[i] == '#') ++note, ++i;
    else if (word[i] == 'b' && i + 1 < word.size()) --note, ++i;
    if (i + 1 != word.size() || !std::isdigit(static_cast<unsigned char>(word[i])))
        at.fail("bad octave in '" + word + "'");
    return note + 12 * (word[i] - '0' + 1);
}

// The notes of one section of one voice, from tick `start`; returns its length in ticks.
int readVoiceSection(const Voice& v, const std::string& text, int start, int barTicks, const Place& at,
                     std::vector<Event>& events) {
    // A bar line needs no spaces around it, so texts can be split over lines freely.
    std::string spaced;
    // Brackets are unrolled before bar lines are looked at, so a repeat may span several bars and
    // each copy is checked.
    for (char c : expandRepeats(text, at)) c == '|' ? spaced += " | " : spaced += c;
    std::istringstream words(spaced);
    std::string word;
    // Length and loudness start afresh in each section, so a section sounds the same wherever the
    // form puts it.
    int pos = 0, length = kTicksPerQuarter, velocity = v.velocity, bar = 1;
    const auto ch = static_cast<std::uint8_t>(v.channel);
    while (words >> word) {
        if (word == "|") {
            // Compares with the running total, not the bar alone: in common time the first line
            // must fall at 1920 and the second at 3840. Two lines in a row therefore fail as an
            // empty bar.
            if (pos != bar * barTicks)
                at.fail("bar " + std::to_string(bar) + " holds " + std::to_string(pos - (bar - 1) * barTicks) +
                        " ticks instead of " + std::to_string(barTicks));
            ++bar;
            continue;
        }
        if (word[0] == 'v' && word.size() > 1 && std::isdigit(static_cast<unsigned char>(word[1]))) {
            velocity = std::clamp(std::stoi(word.substr(1)), 1, 127);
            continue;
        }
        const auto colon = word.find(':');
        // A rest sets the remembered length as well, so in "r:4 c5" the c5 is a quarter.
        if (colon != std::string::npos) length = parseLength(word.substr(colon + 1), at);
        const std::string pitches = word.substr(0, colon);
        if (pitches != "r") {
            // The first beat of a bar leans a little, the off-beats lean back.
            int accent = pos % barTicks == 0 ? 8 : pos % kTicksPerQuarter != 0 ? -6 : 0;
            // The lower limit is 1 because a note-on with velocity 0 counts as a release in MIDI.
            const auto vel = static_cast<std::uint8_t>(std::clamp(velocity + accent, 1, 127));
            // An eighth of 240 ticks at 85 percent sounds for 204. At least one tick is kept,
            // since a release on the note's own tick would sort before its start and leave the
            // note hanging.
            const int sounding = std::max(1, length * v.gatePercent / 100);
            std::istringstream chord(pitches);
            std::string one;
            while (std::getline(chord, one, '+')) {
                const auto key = static_cast<std::uint8_t>(std::clamp(parsePitch(one, at) + v.transpose, 0, 127));
                events.push_back({start + pos, 1, {static_cast<std::uint8_t>(0x90 | ch), key, vel}});
                events.push_back({start + pos + sounding, 0, {static_cast<std::uint8_t>(0x80 | ch), key, 0}});
            }
        }
        // Moves on by the full length whatever the gate, so the shortened sound leaves a gap and
        // not a shift. A chord moves on once.
        pos += length;
    }
    // The closing bar line is optional. With it, bar has already moved on and the first comparison
    // matches; without it, the second does. An empty text passes with length 0.
    if (pos != (bar - 1) * barTicks && pos != bar * barTicks)
        at.fail("the last bar holds " + std::to_string(pos - (bar - 1) * barTicks) + " ticks");
    return pos;
}

int drumKey(const std::string& name, const Place& at) {
    static const std::map<std::string, int> kit = {
        {"kick", 36}, {"stick", 37}, {"snare", 38}, {"clap", 39}, {"hat", 42}, {"pedal", 44},
        {"open", 46}, {"tom", 45}, {"crash", 49}, {"ride", 51}, {"tamb", 54}, {"shaker", 70},
        {"block", 76}, {"lowblock", 77}, {"triangle", 81}};
    const auto it = kit.find(name);
    if (it == kit.end()) at.fail("unknown drum '" + name + "'");
    return it->second;
}

// Lays one pattern after another and returns the length in ticks. The rows of a pattern all start
// at the same pos, which moves on only after the last row, so they sound together.
int readDrumSection(const Drums& d, const std::string& text, int start, int stepsPerBar, const Place& at,
                    std::vector<Event>& events) {
    const int step = kTicksPerQuarter / 4;
    std::istringstream words(text);
    std::string word;
    int pos = 0;
    while (words >> word) {
        int times = 1;
        const auto star = word.find('*');
        if (star != std::string::npos) {
            // "groove*6" gives times 6 and leaves "groove" as the name to look up.
            times = std::stoi(word.substr(star + 1));
            word.resize(star);
        }
        const auto found = d.patterns.find(word);
        if (found == d.patterns.end()) at.fail("unknown drum pattern '" + word + "'");
        for (int t = 0; t < times; ++t) {
            std::istringstream rows(found->second);
            std::string row;
            while (std::getline(rows, row, '/')) {
                std::istringstream cells(row);
                std::string name, cell, all;
                cells >> name;
                while (cells >> cell) all += cell;
                // The cells were joined across spaces, so spaces and '|' may group them freely.
                // Only the remaining count matters: 16 in common time, 12 in a waltz.
                std::erase(all, '|');
                if (static_cast<int>(all.size()) != stepsPerBar)
                    at.fail("pattern '" + word + "', row '" + name + "' has " + std::to_string(all.size()) +
                            " steps instead of " + std::to_string(stepsPerBar));
                const auto key = static_cast<std::uint8_t>(drumKey(name, at));
                for (int i = 0; i < stepsPerBar; ++i) {
                    const int vel = all[i] == 'X' ? 112 : all[i] == 'x' ? 88 : all[i] == '-' ? 58 : 0;
                    // Silent and unknown cells both came out as 0 above; this tells them apart, so
                    // a typing slip stops the run.
                    if (all[i] != '.' && vel == 0) at.fail(std::string("bad drum cell '") + all[i] + "'");
                    if (vel == 0) continue;
                    const int tick = start + pos + i * step;
                    events.push_back({tick, 1, {0x99, key, static_cast<std::uint8_t>(vel)}});
                    // Released after half a sixteenth, 60 ticks, so a hit in the next cell finds
                    // its key free.
                    events.push_back({tick + step / 2, 0, {0x89, key, 0}});
                }
            }
            pos += stepsPerBar * step;
        }
    }
    return pos;
}

// Highest byte first, as MIDI files want: 480 in two bytes is 0x01 0xE0.
void putNumber(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Seven bits to a byte, highest group first, with the top bit set on all but the last: 480 splits
// into 3 and 96 and becomes 0x83 0x60. Zero still gives one byte, and five groups cover 32 bits.
void putVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(value & 0x7f);
        value >>= 7;
    } while (value != 0);
    while (n-- > 0) out.push_back(static_cast<std::uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
}

Event meta(int tick, std::uint8_t type, const std::vector<std::uint8_t>& data) {
    Event e{tick, 2, {0xff, type}};
    putVarLen(e.bytes, static_cast<std::uint32_t>(data.size()));
    e.bytes.insert(e.bytes.end(), data.begin(), data.end());
    return e;
}

Event text(std::uint8_t type, const std::string& s) { return meta(0, type, {s.begin(), s.end()}); }

Event control(int ch, int number, int value) {
    return {0, 0, {static_cast<std::uint8_t>(0xb0 | ch), static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(value)}};
}

// No event may lie after endTick, or the time difference of the end mark would be negative. The
// stable sort keeps events of equal tick and order as they were added.
void putTrack(std::vector<std::uint8_t>& out, std::vector<Event> events, int endTick) {
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    // Added after sorting so that it is last. All tracks get the same end tick, even if their
    // notes stop earlier.
    events.push_back(meta(endTick, 0x2f, {}));
    std::vector<std::uint8_t> body;
    int last = 0;
    for (const Event& e : events) {
        putVarLen(body, static_cast<std::uint32_t>(e.tick - last));
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        last = e.tick;
    }
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    // The length goes before the data, which is why the body is built apart.
    putNumber(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

std::vector<std::uint8_t> writeMidi(const Tune& tune) {
    const int barTicks = tune.beatsPerBar * kTicksPerQuarter;
    const int stepsPerBar = tune.beatsPerBar * 4;

    // Where each section starts: its length is what its voices agree on.
    std::map<std::string, int> sectionLength;
    // The first reader of a section sets its length and later ones must match it. Drums go first,
    // so a voice that differs from them is the one reported.
    auto agree = [&](const Place& at, int length) {
        auto [it, fresh] = sectionLength.emplace(at.section, length);
        if (!fresh && it->second != length)
            at.fail("lasts " + std::to_string(length) + " ticks, other voices " + std::to_string(it->second));
    };
    for (const auto& [name, text] : tune.drums.sections) {
        std::vector<Event> scratch;
        const Place at{"drums", name};
        agree(at, readDrumSection(tune.drums, text, 0, stepsPerBar, at, scratch));
    }
    for (const Voice& v : tune.voices)
        for (const auto& [name, text] : v.sections) {
            std::vector<Event> scratch;
            const Place at{v.name, name};
            agree(at, readVoiceSection(v, text, 0, barTicks, at, scratch));
        }
    std::vector<int> starts;
    int total = 0;
    for (const std::string& s : tune.form) {
        const auto it = sectionLength.find(s);
        if (it == sectionLength.end()) Place{"form", s}.fail("no voice plays it");
        // Start ticks are running sums: with a two-bar intro of 3840 ticks, the next section
        // starts at 3840.
        starts.push_back(total);
        total += it->second;
    }

    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd'};
    putNumber(out, 6, 4);
    putNumber(out, 1, 2);  // several tracks played together
    // The two extra tracks are the tempo track in front and the drums at the end.
    putNumber(out, static_cast<std::uint32_t>(tune.voices.size() + 2), 2);
    putNumber(out, kTicksPerQuarter, 2);

    // MIDI states tempo as microseconds per quarter, here rounded down: 132 bpm gives 454545,
    // stored in three bytes as 06 EF 91.
    const std::uint32_t microsPerQuarter = 60000000u / static_cast<std::uint32_t>(tune.bpm);
    putTrack(out,
             {text(0x03, tune.title), text(0x02, "Made for Tovrik"),
              meta(0, 0x58, {static_cast<std::uint8_t>(tune.beatsPerBar), 2, 24, 8}),
              meta(0, 0x51, {static_cast<std::uint8_t>(microsPerQuarter >> 16),
                             static_cast<std::uint8_t>(microsPerQuarter >> 8),
                             static_cast<std::uint8_t>(microsPerQuarter)})},
             total);

    for (const Voice& v : tune.voices) {
        // Control 0 selects the bank and must come before the program change, which applies it.
        // Both share tick and order, so their place in this list decides.
        std::vector<Event> events = {text(0x03, v.name), control(v.channel, 0, 0),
                                     {0, 0, {static_cast<std::uint8_t>(0xc0 | v.channel), static_cast<std::uint8_t>(v.program)}},
                                     control(v.channel, 7, v.volume), control(v.channel, 10, v.pan),
                                     control(v.channel, 91, v.reverb)};
        for (std::size_t i = 0; i < tune.form.size(); ++i) {
            const auto it = v.sections.find(tune.form[i]);
            // A voice without this section adds nothing, yet its later notes stay in time because
            // starts comes from the shared lengths.
            if (it != v.sections.end()) readVoiceSection(v, it->second, starts[i], barTicks, {v.name, it->first}, events);
        }
        putTrack(out, std::move(events), total);
    }

    // Number 9 is the percussion channel, the one the 0x99 and 0x89 drum events use.
    std::vector<Event> drums = {text(0x03, "Drums"), control(9, 7, tune.drums.volume), control(9, 91, tune.drums.reverb)};
    for (std::size_t i = 0; i < tune.form.size(); ++i) {
        const auto it = tune.drums.sections.find(tune.form[i]);
        if (it != tune.drums.sections.end())
            readDrumSection(tune.drums, it->second, starts[i], stepsPerBar, {"drums", it->first}, drums);
    }
    putTrack(out, std::move(drums), total);
    return out;
}

}  // namespace tovrik::audio
