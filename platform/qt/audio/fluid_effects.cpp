/*
 * Plays one sound effect at a time on a FluidSynth audio stream that is opened on demand and
 * closed again after a quiet spell. play() puts the effect into the Mixer and wakes a worker
 * thread, which opens and closes the driver; the driver's callback pulls samples from the Mixer.
 * Two locks keep this apart: mutex_ guards the requests and the driver's state, the Mixer's own
 * mutex the effect being played. With mixByHand no worker starts, and the caller fetches the
 * samples through mix().
 */
#include "fluid_effects.h"

#include <algorithm>
#include <cmath>

#include "fluid_library.h"

namespace tovrik::audio {

// Turns the file's bytes into 16-bit samples, interleaved by channel. Channels after the second
// are dropped, and so is an incomplete frame at the end; a format with no bytes per frame gives no
// frames rather than a division by zero.
EffectSamples toEffectSamples(const PcmWav& wav) {
    EffectSamples e;
    e.rate = wav.rate;
    e.channels = std::min<std::size_t>(wav.channels, 2);
    const std::size_t bytes = wav.bits / 8;
    const std::size_t frameBytes = bytes * wav.channels;
    const std::size_t count = frameBytes ? wav.samples.size() / frameBytes : 0;
    const auto* data = reinterpret_cast<const unsigned char*>(wav.samples.data());
    e.frames.reserve(count * e.channels);
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t c = 0; c < e.channels; ++c) {
            const unsigned char* s = data + i * frameBytes + c * bytes;
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768 and 255 becomes
            // 32512; the other branch joins two bytes, low byte first.
            e.frames.push_back(bytes == 1 ? static_cast<std::int16_t>((s[0] - 128) * 256)
                                          : static_cast<std::int16_t>(s[0] | s[1] << 8));
        }
    return e;
}

struct FluidEffects::Mixer {
    int rate = 44100;
    std::mutex mutex;  // held for one period's mixing at most
    std::shared_ptr<const EffectSamples> current;
    double position = 0;  // in the effect's own frames

    // Replaces whatever is sounding and begins at its first frame; a null effect means silence.
    void start(std::shared_ptr<const EffectSamples> effect) {
        const std::lock_guard lock(mutex);
        current = std::move(effect);
        position = 0;
    }
    bool sounding() {
        const std::lock_guard lock(mutex);
        return current != nullptr;
    }
    // Linear interpolation between the effect's frames: its own rate is
    // rarely the stream's.
    void mix(float* left, float* right, int frames) {
        const std::lock_guard lock(mutex);
        int i = 0;
        if (current) {
            const EffectSamples& e = *current;
            // At least 1, because play() turns away effects without a full frame; otherwise n - 1
            // below would wrap around.
            const std::size_t n = e.frames.size() / e.channels;
            // An effect of 22050 frames a second on a 44100 stream moves on by 0.5, so every
            // second output sample lies halfway between two frames.
            const double step = static_cast<double>(e.rate) / rate;
            const auto at = [&](std::size_t frame, std::size_t channel) {
                // Both indices are clamped: the last frame serves as its own successor, and a mono
                // effect is heard on both sides.
                return e.frames[std::min(frame, n - 1) * e.channels + std::min(channel, e.channels - 1)] / 32768.0f;
            };
            for (; i < frames && position < static_cast<double>(n); ++i, position += step) {
                const auto whole = static_cast<std::size_t>(position);
                const auto part = static_cast<float>(position - static_cast<double>(whole));
                left[i] = at(whole, 0) + (at(whole + 1, 0) - at(whole, 0)) * part;
                right[i] = at(whole, 1) + (at(whole + 1, 1) - at(whole, 1)) * part;
            }
            if (position >= static_cast<double>(n)) current.reset();
        }
        // What the effect did not fill must be cleared, or the buffer's old contents would be
        // heard.
        std::fill(left + i, left + frames, 0.0f);
        std::fill(right + i, right + frames, 0.0f);
    }
};

namespace {

int mixForDriver(void* data, int len, int, float*[], int nout, float* out[]) {
    auto* mixer = static_cast<FluidEffects::Mixer*>(data);
    if (nout >= 2) mixer->mix(out[0], out[1], len);
    return FLUID_OK;
}

}  // namespace

FluidEffects::FluidEffects(EffectOptions options) : options_(std::move(options)), mixer_(std::make_unique<Mixer>()) {
    mixer_->rate = options_.sampleRate;
}

FluidEffects::~FluidEffects() {
    {
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (driver_) {
        // As with the music: the stream is silenced and left, with what it
        // reads from, to the end of the process rather than held up at exit.
        mixer_->start(nullptr);
        leaveToExit(driver_);
        leaveToExit(settings_);
        // The stream left running still calls mixForDriver with this pointer, so the mixer must
        // not be destroyed along with this object.
        leaveToExit(mixer_.release());
    } else if (settings_) {
        fluidLibrary()->delete_fluid_settings(settings_);
    }
}

void FluidEffects::play(std::shared_ptr<const EffectSamples> effect) {
    if (!effect || effect->frames.size() < effect->channels || effect->rate == 0 || effect->channels < 1) return;
    {
        const std::lock_guard lock(mutex_);
        if (failed_) return;
        // Started by the first play, so a game that stays silent has no thread. After a failure
        // the check above returns first.
        if (!options_.mixByHand && !worker_.joinable()) worker_ = std::thread([this] { work(); });
        ++requested_;
        lastPlayed_ = std::chrono::steady_clock::now();
    }
    mixer_->start(std::move(effect));
    changed_.notify_all();
}

void FluidEffects::mix(float* left, float* right, int frames) { mixer_->mix(left, right, frames); }

bool FluidEffects::streaming() {
    const std::lock_guard lock(mutex_);
    return driver_ != nullptr;
}

// On the worker: with no sound server or card to try, nothing is loaded.
fluid_audio_driver_t* FluidEffects::openStream() {
    if (!someDriverMayPlay(options_.drivers)) return nullptr;
    const FluidLibrary* f = fluidLibrary();
    if (!f) return nullptr;
    // Kept when the stream closes, so opening it again reuses the same settings.
    if (!settings_) {
        settings_ = f->new_fluid_settings();
        if (!settings_) return nullptr;
        f->fluid_settings_setint(settings_, "audio.period-size", options_.periodSize);
        f->fluid_settings_setint(settings_, "audio.periods", 2);
        f->fluid_settings_setnum(settings_, "synth.sample-rate", options_.sampleRate);
    }
    // Tried in the order given; the first driver that opens is used.
    for (const std::string& name : options_.drivers) {
        f->fluid_settings_setstr(settings_, "audio.driver", name.c_str());
        if (fluid_audio_driver_t* d = f->new_fluid_audio_driver2(settings_, mixForDriver, mixer_.get())) return d;
    }
    return nullptr;
}

// Holds mutex_ except while a driver is opened or deleted. Without a driver it sleeps until
// requested_ changes and then opens one; with a driver it waits until the linger time after the
// last play has passed, and closes it if nothing is sounding.
void FluidEffects::work() {
    std::unique_lock lock(mutex_);
    unsigned seen = 0;
    while (!quit_) {
        if (seen != requested_ && !driver_) {
            seen = requested_;
            // Opening may take a while, and play() and streaming() need this lock, so they are not
            // made to wait for it.
            lock.unlock();
            fluid_audio_driver_t* d = openStream();
            lock.lock();
            driver_ = d;
            if (!d) {
                // Final: the worker ends here, and later calls of play() return without effect.
                failed_ = true;
                mixer_->start(nullptr);
                return;
            }
            continue;
        }
        seen = requested_;
        if (!driver_) {
            changed_.wait(lock, [&] { return quit_ || seen != requested_; });
            continue;
        }
        const auto closeAt = lastPlayed_ + options_.linger;
        // True means a new play or the end of the program, so the loop starts over; false means
        // the time ran out without either.
        if (changed_.wait_until(lock, closeAt, [&] { return quit_ || seen != requested_; })) continue;
        if (mixer_->sounding()) {
            // A long effect: look again once it may be over.
            lastPlayed_ = std::chrono::steady_clock::now() - options_.linger / 2;
            // closeAt is now half the linger time away: with a linger of 4 seconds, the next look
            // comes after 2.
            continue;
        }
        // driver_ is emptied before the lock is let go, so streaming() already reads false during
        // the deletion. A play that comes meanwhile raises requested_ above seen, and the next
        // round opens a new stream for it.
        fluid_audio_driver_t* d = nullptr;
        std::swap(d, driver_);
        lock.unlock();
        fluidLibrary()->delete_fluid_audio_driver(d);
        lock.lock();
    }
}

}  // namespace tovrik::audio
