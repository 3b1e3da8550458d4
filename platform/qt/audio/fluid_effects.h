#pragma once
// The sound effects on FluidSynth's audio drivers, without its synthesizer:
// a stream of short periods of their own, so that an effect answers its key
// while the music keeps its long, cheap ones. The stream is opened on a
// worker when an effect is played and closed once none has sounded for a
// while: a quiet game keeps no stream running. One effect sounds at a time,
// as the game was made to be heard: a new one cuts the one still playing.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound_file_checks.h"

struct _fluid_audio_driver_t;
struct _fluid_hashtable_t;
using fluid_audio_driver_t = _fluid_audio_driver_t;
using fluid_settings_t = _fluid_hashtable_t;

namespace tovrik::audio {

// An effect's samples as its file holds them, widened to 16 bits.
struct EffectSamples {
    std::uint32_t rate = 0;
    std::size_t channels = 0;  // 1 or 2; a file's further channels are dropped
    std::vector<std::int16_t> frames;
};
EffectSamples toEffectSamples(const PcmWav& wav);

struct EffectOptions {
    // Tried in turn; the first that opens is kept. With none, nothing is heard.
    std::vector<std::string> drivers = {"pulseaudio", "alsa"};
    // With no driver wanted at all, the effects are pulled with mix() instead.
    bool mixByHand = false;
    int periodSize = 1024;
    int sampleRate = 44100;
    // The stream is closed after this long without an effect.
    std::chrono::milliseconds linger{4000};
};

class FluidEffects {
public:
    explicit FluidEffects(EffectOptions options = {});
    ~FluidEffects();
    FluidEffects(const FluidEffects&) = delete;
    FluidEffects& operator=(const FluidEffects&) = delete;

    // Starts the effect from its beginning, cutting the one that sounds; returns at once.
    void play(std::shared_ptr<const EffectSamples> effect);
    // The next frames of what sounds, written over left and right.
    void mix(float* left, float* right, int frames);
    // Whether a stream is open now.
    bool streaming();

    struct Mixer;

private:
    void work();
    fluid_audio_driver_t* openStream();

    EffectOptions options_;
    std::unique_ptr<Mixer> mixer_;  // shared with the stream's thread

    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread worker_;
    bool quit_ = false;
    bool failed_ = false;  // nowhere to play: every effect is silent
    unsigned requested_ = 0;
    std::chrono::steady_clock::time_point lastPlayed_;
    fluid_settings_t* settings_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
};

}  // namespace tovrik::audio
