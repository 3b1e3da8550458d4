/*
 * Builds the four effects as WAV data and the two tunes as MIDI data, all in memory; mistakes in a
 * tune's text surface as exceptions from writeMidi.
 */
#include "audio_assets.h"

#include "tune.h"
#include "wav_effects.h"

namespace tovrik::audio {

std::vector<AudioAsset> makeAudioAssets() {
    std::vector<AudioAsset> assets;
    for (const Effect& e : {makeMoveEffect(), makeGoalEffect(), makeWinEffect(), makeUndoEffect()})
        assets.push_back({e.file, encodeWav(e.samples, kEffectRate)});
    for (const Tune& t : {makeFirstTune(), makeSecondTune()}) assets.push_back({t.file, writeMidi(t)});
    return assets;
}

}  // namespace tovrik::audio
