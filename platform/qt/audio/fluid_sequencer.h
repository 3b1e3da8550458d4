#pragma once
// The music's sequencer on FluidSynth: one synthesizer for both pieces and a
// MIDI player per opened file. Players and the audio driver live as long as
// this object, and the driver longer still: tearing it down stalls for
// seconds, so it is left to the end of the process. Switching pieces is stop,
// rewind and play.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sequencer_commands.h"

namespace tovrik::audio {

inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

struct FluidOptions {
    std::string soundFont = kDefaultSoundFont;
    // Tried in turn; the first that opens is kept. With none, nothing opens.
    std::vector<std::string> drivers = {"pulseaudio", "alsa"};
    // With no driver wanted at all, the music is pulled with render() instead.
    bool renderByHand = false;
    int periodSize = 1024;  // larger periods cost far less of the processor
    double gain = 0.5;
};

class FluidSequencer : public SequencerBackEnd {
public:
    explicit FluidSequencer(FluidOptions options = {});
    ~FluidSequencer() override;

    int open(const std::string& path) override;
    bool playFromStart(int id) override;
    bool stop(int id) override;
    bool finished(int id) override;
    void close(int id) override;

    // Renders interleaved stereo frames when renderByHand is set; false otherwise.
    bool render(std::int16_t* stereo, int frames);

private:
    struct Engine;
    bool ready();  // sets the synthesizer up at the first open

    FluidOptions options_;
    std::unique_ptr<Engine> engine_;
    bool triedEngine_ = false;
};

// Keeps FluidSynth and the sound library under it from writing to the console.
void quietAudioLibraries();

}  // namespace tovrik::audio
