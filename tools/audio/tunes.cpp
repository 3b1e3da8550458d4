// The two pieces of the game. They take turns, so each one starts from a
// short lead-in and ends on its home chord at a bar line.

#include "tune.h"

namespace tovrik::audio {

// A bouncy tune in C major, common time: marimba over off-beat piano chords.
Tune makeFirstTune() {
    Tune t;
    t.file = "TOVRIK1.MID";
    t.title = "Tovrik: Crates in the Sun";
    t.bpm = 132;
    t.beatsPerBar = 4;
    // "A" is written once and played three times, so an edit to it is heard in all three places.
    // The bars add up to 2 + 5 * 8 + 2 = 44, or 176 beats, which last 80 seconds at 132 bpm.
    t.form = {"intro", "A", "B", "A", "C", "A", "end"};

    // The named fields must stay in the order Voice declares them, and those left out keep their
    // defaults. Neighbouring string pieces are joined with nothing between them; as each ends in a
    // bar line, the next word still stands apart. The intro's second bar is a half rest, an eighth
    // rest and three eighths, 960 + 240 + 720 = 1920 ticks, and so leads into "A".
    Voice melody{.name = "Marimba", .channel = 0, .program = 12, .volume = 110, .pan = 58,
                .reverb = 40, .velocity = 96, .gatePercent = 85,
        .sections = {
        {"intro", "r:1 | r:2 r:8 g5:8 a5 b5 |"},
        {"A", "e5:8 g5 c6 g5 e5:4 g5:8 e5 | a5:8 c6 e6 c6 a5:4 r:8 a5 |"
              "f5:8 a5 c6 a5 g5 f5 e5 f5 | g5:4. d5:8 g5:2 |"
              "e5:8 g5 c6 g5 e6:4 d6:8 c6 | a5:8 b5 c6 e6 a6:4 g6:8 e6 |"
              "f6:8 e6 d6 c6 b5 c6 d6 b5 | c6:4 g5:8 e5 c5:4 r:8 g5:8 |"},
        {"B", "a5:4 a5:8 g5 f5:4 c6:4 | b5:4 b5:8 a5 g5:2 |"
              "g5:4 g5:8 f5 e5:4 b5:4 | c6:2. r:4 |"
              "d6:8 c6 a5 f5 d6 c6 a5 c6 | b5:8 a5 g5 d5 b5 a5 g5 b5 |"
              "a5:8 c6 f6 c6 a5 c6 f6 a6 | g6:4 f6:8 e6 d6:4 b5:4 |"},
        {"C", "r:8 e6:8 e6:4 d6:8 c6 d6:4 | c6:8 a5 a5:4 r:8 f5 a5:4 |"
              "g5:8 e5 g5 c6 e6:4 g5:4 | d6:2. r:4 |"
              "r:8 e6:8 e6:4 f6:8 e6 d6:4 | c6:8 a5 c6 f6 a6:4 g6:8 f6 |"
              "f#6:4 e6:8 d6 f#5:4 a5:4 | g5:8 a5 b5 c6 d6:4 g5:4 |"},
        {"end", "e6:8 d6 c6 g5 c6:4 r:4 | c6:2 r:2 |"},
    }};

    // The usual bar is a dotted quarter, an eighth and two quarters: 720 + 240 + 480 + 480 = 1920
    // ticks. The roots follow the piano's chords bar by bar; in the seventh bar of "A" both change
    // chord halfway, and in the seventh of "C" both have an f#. A change of harmony has to be made
    // in both voices.
    Voice bass{.name = "Bass", .channel = 1, .program = 33, .volume = 105, .pan = 64,
                .reverb = 20, .velocity = 100, .gatePercent = 80,
        .sections = {
        {"intro", "c3:4. g2:8 c3:4 e3:4 | g2:4. d3:8 g2:4 b2:4 |"},
        {"A", "c3:4. g2:8 c3:4 e3:4 | a2:4. e2:8 a2:4 c3:4 | f2:4. c3:8 f2:4 a2:4 | g2:4. d3:8 g2:4 b2:4 |"
              "c3:4. g2:8 c3:4 e3:4 | a2:4. e2:8 a2:4 g2:4 | d3:4 a2:4 g2:4 b2:4 | c3:4 g2:4 c3:2 |"},
        {"B", "f2:4. c3:8 f2:4 a2:4 | g2:4. d3:8 g2:4 b2:4 | e2:4. b2:8 e3:4 b2:4 | a2:4. e3:8 a2:4 c3:4 |"
              "d3:4. a2:8 d3:4 f3:4 | g2:4. d3:8 g2:4 b2:4 | f2:4. c3:8 f2:4 a2:4 | g2:4 a2:4 b2:4 d3:4 |"},
        {"C", "a2:4. e3:8 a2:4 e3:4 | f2:4. c3:8 f2:4 c3:4 | c3:4. g2:8 c3:4 g2:4 | g2:4. d3:8 g2:4 d3:4 |"
              "a2:4. e3:8 a2:4 e3:4 | f2:4. c3:8 f2:4 c3:4 | d3:4. a2:8 d3:4 f#3:4 | g2:4 d3:4 b2:4 g2:4 |"},
        {"end", "c3:4. g2:8 c3:4 g2:4 | c2:2 r:2 |"},
    }};

    // Off-beat stabs: the spring in the step.
    Voice chords{.name = "Piano", .channel = 2, .program = 4, .volume = 85, .pan = 76,
                .reverb = 50, .velocity = 64, .gatePercent = 70,
        .sections = {
        {"intro", "(r:8 e4+g4+c5:8)*4 | (r:8 d4+g4+b4:8)*4 |"},
        {"A", "(r:8 e4+g4+c5:8)*4 | (r:8 e4+a4+c5:8)*4 | (r:8 f4+a4+c5:8)*4 | (r:8 d4+g4+b4:8)*4 |"
              "(r:8 e4+g4+c5:8)*4 | (r:8 e4+a4+c5:8)*4 | (r:8 d4+f4+a4:8)*2 (r:8 d4+g4+b4:8)*2 |"
              "e4+g4+c5:4 r:4 e4+g4+c5:4 r:4 |"},
        {"B", "(r:8 f4+a4+c5:8)*4 | (r:8 d4+g4+b4:8)*4 | (r:8 e4+g4+b4:8)*4 | (r:8 e4+a4+c5:8)*4 |"
              "(r:8 d4+f4+a4:8)*4 | (r:8 d4+g4+b4:8)*4 | (r:8 f4+a4+c5:8)*4 |"
              "(r:8 d4+g4+b4:8)*2 d4+f4+g4+b4:2 |"},
        {"C", "(r:8 e4+a4+c5:8)*4 | (r:8 f4+a4+c5:8)*4 | (r:8 e4+g4+c5:8)*4 | (r:8 d4+g4+b4:8)*4 |"
              "(r:8 e4+a4+c5:8)*4 | (r:8 f4+a4+c5:8)*4 | (r:8 d4+f#4+a4:8)*4 | (r:8 d4+g4+b4:8)*4 |"},
        {"end", "(r:8 e4+g4+c5:8)*4 | e4+g4+c5:2 r:2 |"},
    }};
    // The voices are copied, so they must be complete by now, and their order here is the order of
    // their tracks. Each has a channel of its own because program, volume and pan apply to a whole
    // channel; two voices sharing one would overwrite each other's settings.
    t.voices = {melody, bass, chords};

    t.drums.volume = 96;
    // Every row needs 16 cells, four to a beat. In "groove" the snare's cells 4 and 12 are beats
    // two and four, at ticks 480 and 1440 of the bar. "crash" is the groove with a cymbal on the
    // first beat, where the hat is silent. "fill" thickens the snare towards the end of the bar,
    // while the hat stops after the third beat.
    t.drums.patterns = {
        {"count", "kick X.......X......./ hat  x.-.x.-.x.-.x.-."},
        {"groove", "kick X.......x.x...../ snare ....X.......X.../ hat x.-.x.-.x.-.x.-."},
        {"crash", "kick X.......x.x...../ snare ....X.......X.../ hat ..-.x.-.x.-.x.-./ crash X..............."},
        {"fill", "kick X.......x......./ snare ....X...x.x-xxXX/ hat x.-.x.-.x......."},
        {"last", "kick X.............../ snare X..............."},
    };
    // Each list must last as many bars as the voices' texts of the same name, or writeMidi throws:
    // crash, six grooves and a fill make the 8 bars of "A", "B" and "C", and the intro and the end
    // have two each. Adding a bar to a voice means adding one here and in the other voices.
    t.drums.sections = {
        {"intro", "count fill"},
        {"A", "crash groove*6 fill"},
        {"B", "crash groove*6 fill"},
        {"C", "crash groove*6 fill"},
        {"end", "groove last"},
    };
    return t;
}

// A lilting waltz in F major: clarinet over oom-pah-pah of tuba and plucked strings.
Tune makeSecondTune() {
    Tune t;
    t.file = "TOVRIK2.MID";
    t.title = "Tovrik: The Warehouse Waltz";
    t.bpm = 144;
    // Three beats make a bar of 1440 ticks and 12 drum cells, so patterns from the first tune
    // would not fit here.
    t.beatsPerBar = 3;
    // Each half of a part has its own name because the endings differ: "a1" stops on the C chord
    // and "a2" comes home to F, while "b2" ends on C again and leads back to "a1". With 4 + 6 * 8
    // + 3 = 55 bars, 165 beats at 144 bpm, the piece lasts just under 69 seconds.
    t.form = {"intro", "a1", "a2", "b1", "b2", "a1", "a2", "end"};

    // There is no "intro" here, so the clarinet is silent for those four bars while bass, strings
    // and drums play. Mind the two kinds of b: "bb5" is the flat of the key, but "b5" in the
    // seventh bar of "a1" is natural, and the strings have b3 in the same bar.
    Voice melody{.name = "Clarinet", .channel = 0, .program = 71, .volume = 108, .pan = 60,
                .reverb = 45, .velocity = 92, .gatePercent = 92,
        .sections = {
        {"a1", "c5:4 f5 a5 | a5:2 g5:8 f5:8 | g5:4 bb5 d6 | c6:2. |"
               "a5:4 c6 f6 | f6:4 e6:8 d6:8 a5:4 | b5:4 d6 f6 | e6:2 r:4 |"},
        {"a2", "c5:4 f5 a5 | a5:2 g5:8 f5:8 | g5:4 bb5 d6 | c6:4 bb5:8 a5:8 g5:4 |"
               "a5:4 c6 f6 | d6:4 f6:8 d6:8 bb5:4 | g5:4 bb5 e5 | f5:2 r:4 |"},
        {"b1", "d6:4. c6:8 bb5:4 | c6:4. bb5:8 a5:4 | a5:4 e5 a5 | d6:2. |"
               "bb5:4. a5:8 g5:4 | e5:4 g5 c6 | a5:4 g5:8 a5:8 c6:4 | f5:2 r:4 |"},
        {"b2", "d6:4. c6:8 bb5:4 | e6:4. d6:8 c6:4 | c6:4 a5 e6 | f#6:2 d6:4 |"
               "g6:4 d6 bb5 | c6:4 e6 g6 | f6:4 c6:8 a5:8 f5:4 | e5:4 g5 bb5 |"},
        {"end", "c6:4 a5 f5 | g5:4 bb5 e5 | f5:2. |"},
    }};

    // The oom: a root on every first beat, a step to the next chord now and then.
    Voice bass{.name = "Tuba", .channel = 1, .program = 58, .volume = 100, .pan = 64,
                .reverb = 25, .velocity = 96, .gatePercent = 75,
        .sections = {
        {"intro", "f2:4 r:2 | c2:4 r:2 | f2:4 r:2 | c2:4 r:4 e2:4 |"},
        {"a1", "f2:4 r:2 | d2:4 r:2 | g2:4 r:2 | c2:4 r:4 e2:4 |"
               "f2:4 r:2 | d2:4 r:2 | g2:4 r:2 | c2:4 r:4 c2:4 |"},
        {"a2", "f2:4 r:2 | d2:4 r:2 | g2:4 r:2 | c2:4 r:2 |"
               "f2:4 r:2 | bb1:4 r:2 | c2:4 r:4 e2:4 | f2:4 r:4 a1:4 |"},
        {"b1", "bb1:4 r:2 | c2:4 r:2 | a1:4 r:2 | d2:4 r:2 |"
               "g1:4 r:2 | c2:4 r:2 | f2:4 r:2 | f2:4 r:4 c2:4 |"},
        {"b2", "bb1:4 r:2 | c2:4 r:2 | a1:4 r:2 | d2:4 r:4 f#2:4 |"
               "g2:4 r:2 | c2:4 r:2 | f2:4 r:2 | c2:4 r:4 e2:4 |"},
        {"end", "f2:4 r:2 | c2:4 r:4 e2:4 | f2:4 c2 f1 |"},
    }};

    // The opening rest sets the length to a quarter and the two chords after it keep that, so
    // "r:4" and two chords fill the 1440 ticks. The first beat is left to the tuba. Only the last
    // bar of "end" turns this round, with the chord on the first beat and a half rest after it.
    Voice strings{.name = "Pizzicato", .channel = 2, .program = 45, .volume = 90, .pan = 80,
                .reverb = 55, .velocity = 70, .gatePercent = 60,
        .sections = {
        {"intro", "r:4 a3+c4+f4 a3+c4+f4 | r:4 bb3+c4+e4 bb3+c4+e4 | r:4 a3+c4+f4 a3+c4+f4 | r:4 bb3+c4+e4 bb3+c4+e4 |"},
        {"a1", "r:4 a3+c4+f4 a3+c4+f4 | r:4 a3+d4+f4 a3+d4+f4 | r:4 bb3+d4+g4 bb3+d4+g4 | r:4 bb3+c4+e4 bb3+c4+e4 |"
               "r:4 a3+c4+f4 a3+c4+f4 | r:4 a3+d4+f4 a3+d4+f4 | r:4 b3+d4+f4 b3+d4+f4 | r:4 g3+c4+e4 g3+c4+e4 |"},
        {"a2", "r:4 a3+c4+f4 a3+c4+f4 | r:4 a3+d4+f4 a3+d4+f4 | r:4 bb3+d4+g4 bb3+d4+g4 | r:4 bb3+c4+e4 bb3+c4+e4 |"
               "r:4 a3+c4+f4 a3+c4+f4 | r:4 bb3+d4+f4 bb3+d4+f4 | r:4 bb3+c4+e4 bb3+c4+e4 | r:4 a3+c4+f4 a3+c4+f4 |"},
        {"b1", "r:4 bb3+d4+f4 bb3+d4+f4 | r:4 g3+c4+e4 g3+c4+e4 | r:4 a3+c4+e4 a3+c4+e4 | r:4 a3+d4+f4 a3+d4+f4 |"
               "r:4 bb3+d4+g4 bb3+d4+g4 | r:4 bb3+c4+e4 bb3+c4+e4 | r:4 a3+c4+f4 a3+c4+f4 | r:4 a3+c4+f4 a3+c4+f4 |"},
        {"b2", "r:4 bb3+d4+f4 bb3+d4+f4 | r:4 g3+c4+e4 g3+c4+e4 | r:4 a3+c4+e4 a3+c4+e4 | r:4 a3+c4+f#4 a3+c4+f#4 |"
               "r:4 bb3+d4+g4 bb3+d4+g4 | r:4 bb3+c4+e4 bb3+c4+e4 | r:4 a3+c4+f4 a3+c4+f4 | r:4 bb3+c4+e4 bb3+c4+e4 |"},
        {"end", "r:4 a3+c4+f4 a3+c4+f4 | r:4 bb3+c4+e4 bb3+c4+e4 | a3+c4+f4:4 r:2 |"},
    }};

    // Glockenspiel doubles the tune in the middle part, an octave up and soft.
    Voice bells{.name = "Glockenspiel", .channel = 3, .program = 9, .volume = 70, .pan = 40,
                .reverb = 60, .velocity = 60, .gatePercent = 50, .transpose = 12,
                .sections = {{"b1", melody.sections["b1"]}, {"b2", melody.sections["b2"]}}};
    // The bells hold their own copies of "b1" and "b2", taken when they were built, so a change to
    // the melody from here on would not reach them. If either section were renamed in the clarinet
    // alone, the lookup would create an empty text under the old name, and its length of 0 would
    // clash with the drums' 11520 ticks.
    t.voices = {melody, bass, strings, bells};

    t.drums.volume = 80;
    // Rows have 12 cells here. The kick takes the first beat and the stick cells 4 and 8, the
    // second and third, with a soft tambourine halfway between beats. "lift" only adds a kick on
    // the third beat.
    t.drums.patterns = {
        {"waltz", "kick X.........../ stick ....x...x.../ tamb ..-...-...-."},
        {"lift", "kick X.......x.../ stick ....x...x.../ tamb ..-...-...-."},
        {"crash", "kick X.........../ stick ....x...x.../ tamb ..-...-...-./ crash X..........."},
        {"fill", "kick X.........../ stick ....x.x.x-xx/ triangle ........X..."},
        {"last", "kick X.........../ stick X..........."},
    };
    // The bar counts are 4 for the intro, 8 for each of the four middle sections and 3 for the
    // end, matching the voices. "crash" opens "a1" and "b1" only, so the cymbal marks the start of
    // each sixteen-bar part and not its second half.
    t.drums.sections = {
        {"intro", "waltz lift waltz fill"},
        {"a1", "crash waltz waltz lift waltz waltz lift fill"},
        {"a2", "waltz waltz waltz lift waltz waltz lift fill"},
        {"b1", "crash waltz lift waltz waltz waltz lift fill"},
        {"b2", "waltz waltz lift waltz waltz waltz lift fill"},
        {"end", "waltz lift last"},
    };
    return t;
}

}  // namespace tovrik::audio
