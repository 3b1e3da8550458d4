#pragma once
// Our music, written as short note texts and turned into Standard MIDI Files.
//
// A voice's text is a list of words:
//   c5:8   a note (letter, '#' or 'b', octave; C4 is middle C) lasting an eighth;
//          lengths are 1 2 4 8 16, '.' dots one; a word without ':' keeps the last length
//   e4+g4+c5:4   notes sounding together
//   r:2    a rest
//   v90    the loudness of the following notes
//   |      a bar line; the writer checks that the bar is full
//   (...)*3  the words in brackets three times
// A drum pattern is one bar of rows "name cells" separated by '/', a cell per
// sixteenth: 'X' loud, 'x' normal, '-' soft, '.' silent. A drum section is a
// list of pattern names, "groove*3" repeating one.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tovrik::audio {

struct Voice {
    std::string name;
    int channel = 0;  // 0-based; 9 is the percussion channel
    int program = 0;  // General MIDI instrument, 0-based
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int velocity = 90;
    int gatePercent = 90;  // how much of its length a note sounds
    int transpose = 0;     // semitones
    std::map<std::string, std::string> sections;  // a missing section is silence
};

struct Drums {
    int volume = 100;
    int reverb = 30;
    std::map<std::string, std::string> patterns;
    std::map<std::string, std::string> sections;
};

struct Tune {
    std::string file;
    std::string title;
    int bpm = 120;
    int beatsPerBar = 4;  // quarter notes
    std::vector<std::string> form;  // section names in playing order
    std::vector<Voice> voices;
    Drums drums;
};

inline constexpr int kTicksPerQuarter = 480;

// The file's bytes; throws std::runtime_error naming the voice, section and
// bar of any mistake in the note texts.
std::vector<std::uint8_t> writeMidi(const Tune& tune);

Tune makeFirstTune();   // TOVRIK1.MID
Tune makeSecondTune();  // TOVRIK2.MID

}  // namespace tovrik::audio
