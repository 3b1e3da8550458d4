#pragma once
// The music's sequencer on FluidSynth: one synthesizer for both pieces and a
// MIDI player per opened file, set up on a worker thread so that the game's
// first window never waits for the sound font. The worker also carries out
// play and stop, and runs the audio driver only while a piece is wanted:
// music off or the window minimised costs nothing. At the end a running
// driver is left to the process's exit, as tearing it down can stall.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ports/game_dir.h"
#include "sequencer_commands.h"

struct _fluid_player_t;
struct _fluid_audio_driver_t;
using fluid_player_t = _fluid_player_t;
using fluid_audio_driver_t = _fluid_audio_driver_t;

namespace tovrik::audio {

inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

struct FluidOptions {
    std::string soundFont = kDefaultSoundFont;
    // Tried in turn; the first that opens is kept. With none, nothing opens.
    std::vector<std::string> drivers = {"pulseaudio", "alsa"};
    // With no driver wanted at all, the music is pulled with render() instead.
    bool renderByHand = false;
    // Larger periods cost far less of the processor and of the sound server;
    // music wants no short delay.
    int periodSize = 8192;
    double sampleRate = 44100;
    double gain = 0.5;
    // The pieces sound forty voices at most.
    int polyphony = 64;
    // Only the presets of the pieces opened before the set-up are read from
    // the font; a piece opened later that wants others brings the whole font.
    bool wholeFont = false;
};

struct HeldNotes;

class FluidSequencer : public SequencerBackEnd {
public:
    explicit FluidSequencer(GameDir& files, FluidOptions options = {});
    ~FluidSequencer() override;

    // Starts setting the synthesizer up on a thread of its own. The first
    // command that needs it starts it too; pieces may be opened, played and
    // stopped before it is ready, and what is wanted then plays once it is.
    void prepare();
    Device device() override;
    void waitForDevice() override;

    int open(const std::string& path) override;
    bool playFromStart(int id) override;
    bool stop(int id) override;
    bool finished(int id) override;
    void close(int id) override;

    // Renders interleaved stereo frames when renderByHand is set; false otherwise.
    bool render(std::int16_t* stereo, int frames);
    // Whether the whole sound font was read rather than the pieces' part of it.
    bool readsWholeFont();

private:
    struct Engine;
    struct Piece {
        std::string bytes;
        bool open = true;
        bool wanted = false;       // played and not stopped since
        unsigned startSerial = 0;  // which request to play it from its start
    };
    std::unique_ptr<Engine> setUp();
    void work();
    Piece* at(int id);
    fluid_player_t* makePlayer(std::size_t id, const std::string& bytes);
    bool loadFont(Engine& e, const std::vector<std::string>& pieces);

    GameDir& files_;
    FluidOptions options_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread worker_;
    bool quit_ = false;
    Device device_ = Device::Pending;
    std::vector<Piece> pieces_;
    unsigned requested_ = 0, applied_ = 0;
    // Worker's own: what it has done for each piece. The players' notes
    // outlive the engine whose players report to them.
    std::vector<std::unique_ptr<HeldNotes>> held_;
    std::unique_ptr<Engine> engine_;
    std::vector<unsigned> playedSerials_;
    fluid_audio_driver_t* driver_ = nullptr;  // runs only while some piece is wanted
};

}  // namespace tovrik::audio
