#include "wav_effects.h"

#include <algorithm>
#include <cmath>

namespace tovrik::audio {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kEffectRate;

using Buffer = std::vector<double>;

Buffer silence(double seconds) { return Buffer(static_cast<std::size_t>(seconds * kRate), 0.0); }

// A tiny generator of our own, so that the noise is the same on every build.
class Noise {
public:
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    std::uint32_t state_ = 0x5eed1234u;
};

// Fast attack, exponential decay: the shape of anything struck.
double strike(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A bell-like tone: a few partials, the higher ones dying first.
void addChime(Buffer& out, double start, double hz, double level, double decay) {
    struct Partial { double ratio, amp, decay; };
    const Partial partials[] = {{1.0, 1.0, 1.0}, {2.0, 0.45, 0.55}, {3.01, 0.22, 0.3}, {4.2, 0.1, 0.18}};
    const auto first = static_cast<std::size_t>(start * kRate);
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = static_cast<double>(i - first) / kRate;
        double v = 0;
        for (const Partial& p : partials)
            v += p.amp * std::sin(2 * kPi * hz * p.ratio * t) * strike(t, 0.002, decay * p.decay);
        out[i] += level * v;
    }
}

// A soft brass-like note: harmonics that fall off, a gentle swell and a release.
void addHorn(Buffer& out, double start, double length, double hz, double level) {
    const double release = 0.12;
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto last = std::min(out.size(), static_cast<std::size_t>((start + length + release) * kRate));
    double phase = 0;
    for (std::size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / kRate;
        double env = std::min(1.0, t / 0.018);
        if (t > length) env *= std::max(0.0, 1.0 - (t - length) / release);
        env *= 0.8 + 0.2 * std::exp(-t / 0.08);  // the little push at the front of each note
        const double vibrato = 1.0 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.3);
        phase += 2 * kPi * hz * vibrato / kRate;
        double v = 0;
        for (int k = 1; k <= 7; ++k) v += std::sin(k * phase) / (k * k * 0.6 + 0.4);
        out[i] += level * env * v;
    }
}

// Scales to the given peak and fades both ends, so no effect starts or stops with a click.
std::vector<std::int16_t> finish(Buffer b, double peak, double fadeIn, double fadeOut) {
    double most = 0;
    for (double v : b) most = std::max(most, std::abs(v));
    const double gain = most > 0 ? peak / most : 0;
    const auto in = static_cast<std::size_t>(fadeIn * kRate);
    const auto out = static_cast<std::size_t>(fadeOut * kRate);
    std::vector<std::int16_t> pcm(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        double v = b[i] * gain;
        if (i < in) v *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(in));
        const std::size_t fromEnd = b.size() - 1 - i;
        if (fromEnd < out) v *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(fromEnd) / static_cast<double>(out));
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    }
    return pcm;
}

void putLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

Effect makeMoveEffect() {
    // A low knock that sags in pitch, with a little filtered grit of the crate on the floor.
    Buffer b = silence(0.2);
    Noise noise;
    double phase = 0, low = 0, lower = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 70.0 + 80.0 * std::exp(-t / 0.03);
        phase += 2 * kPi * hz / kRate;
        const double body = std::sin(phase) * strike(t, 0.004, 0.045);
        low += 0.18 * (noise.next() - low);
        lower += 0.3 * (low - lower);
        const double grit = lower * strike(t, 0.003, 0.05);
        b[i] = body + 1.6 * grit;
    }
    return {"TVKMOVE.WAV", finish(b, 0.55, 0.002, 0.03)};
}

Effect makeGoalEffect() {
    Buffer b = silence(0.6);
    addChime(b, 0.0, midiHz(84), 0.8, 0.22);   // C6
    addChime(b, 0.07, midiHz(91), 1.0, 0.28);  // G6
    return {"TVKGOAL.WAV", finish(b, 0.6, 0.002, 0.05)};
}

Effect makeWinEffect() {
    // Ta-ta-ta-taaa up the major chord, the last note held over its own chord.
    Buffer b = silence(2.1);
    const double step = 0.13;
    const int run[] = {67, 72, 76};  // G4 C5 E5
    for (int k = 0; k < 3; ++k) addHorn(b, k * step, step * 0.75, midiHz(run[k]), 0.8);
    const double hold = 3 * step;
    const double length = 1.35;
    addHorn(b, hold, length, midiHz(79), 1.0);         // G5 on top
    addHorn(b, hold, length, midiHz(76), 0.55);        // E5
    addHorn(b, hold, length, midiHz(72), 0.5);         // C5
    addHorn(b, hold + 0.02, length, midiHz(60), 0.4);  // C4 underneath
    addChime(b, hold, midiHz(91), 0.25, 0.5);          // a sparkle on the arrival
    return {"TVKWIN.WAV", finish(b, 0.7, 0.003, 0.25)};
}

Effect makeUndoEffect() {
    // A round tone that slides down a little more than an octave.
    Buffer b = silence(0.16);
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 1050.0 * std::pow(420.0 / 1050.0, std::min(1.0, t / 0.13));
        phase += 2 * kPi * hz / kRate;
        const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.09);
        b[i] = env * (std::sin(phase) + 0.25 * std::sin(3 * phase) + 0.08 * std::sin(5 * phase));
    }
    return {"TVKUNDO.WAV", finish(b, 0.5, 0.002, 0.03)};
}

std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto tag = [&](const char* t) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(t[k]));
    };
    tag("RIFF");
    putLE(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLE(out, 16, 4);
    putLE(out, 1, 2);  // PCM
    putLE(out, 1, 2);  // mono
    putLE(out, static_cast<std::uint32_t>(rate), 4);
    putLE(out, static_cast<std::uint32_t>(rate * 2), 4);
    putLE(out, 2, 2);
    putLE(out, 16, 2);
    tag("data");
    putLE(out, dataBytes, 4);
    for (std::int16_t s : samples) putLE(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

}  // namespace tovrik::audio
