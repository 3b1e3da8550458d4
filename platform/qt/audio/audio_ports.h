#pragma once
// The sound effects and the music behind the game's ports.

#include <memory>

#include "platform/ports.h"

namespace tovrik {

// Music on FluidSynth with the General MIDI sound font. With no sound card,
// no sound font or no file, every command fails and nothing is heard.
std::unique_ptr<MusicPort> makeFluidMusicPort();

// Sound effects with QSoundEffect, each file loaded once at its first play.
// Needs a running QCoreApplication; installs the audio message filter.
std::unique_ptr<SoundPort> makeQtSoundPort();

// Keeps the audio layers' complaints about a missing sound card or an
// unreadable file off the console, passing every other message on to the
// handler that was installed before. Safe to call more than once.
void installAudioMessageFilter();

}  // namespace tovrik
