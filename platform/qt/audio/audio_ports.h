#pragma once
// The sound effects and the music behind the game's ports.

#include <memory>

#include "ports/game_dir.h"
#include "ports/ports.h"

namespace tovrik {

// Music on FluidSynth with the General MIDI sound font. With no sound card,
// no sound font or no file, every command fails and nothing is heard.
std::unique_ptr<MusicPort> makeFluidMusicPort(GameDir& files);

// Sound effects on a short stream of their own, each file read once at its
// first play. With no sound card, or a file that is no whole PCM WAV file,
// nothing is heard and nothing is said.
std::unique_ptr<SoundPort> makeEffectSoundPort(GameDir& files);

}  // namespace tovrik
