#pragma once
// FluidSynth, loaded at run time and only once some sound may be heard: a game
// without a sound device never maps the library nor the many it brings along
// (its drivers, codecs and helpers). The header still gives the types.

#include <fluidsynth.h>

#include <string>
#include <vector>

namespace tovrik::audio {

#define TOVRIK_FLUID_FUNCTIONS(X)                                                                                   \
    X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setint) X(fluid_settings_setnum)               \
    X(fluid_settings_setstr) X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload) X(fluid_synth_noteoff) \
    X(fluid_synth_cc) X(fluid_synth_all_sounds_off) X(fluid_synth_handle_midi_event) X(fluid_synth_write_s16)      \
    X(fluid_synth_get_active_voice_count) X(new_fluid_audio_driver) X(new_fluid_audio_driver2)                     \
    X(delete_fluid_audio_driver) X(new_fluid_player) X(delete_fluid_player) X(fluid_player_add_mem)                \
    X(fluid_player_set_playback_callback) X(fluid_player_play) X(fluid_player_stop) X(fluid_player_seek)           \
    X(fluid_player_get_status) X(fluid_midi_event_get_type) X(fluid_midi_event_get_channel)                        \
    X(fluid_midi_event_get_key) X(fluid_midi_event_get_velocity) X(fluid_midi_event_get_control)                   \
    X(fluid_midi_event_get_value) X(fluid_set_log_function) X(new_fluid_defsfloader) X(fluid_sfloader_set_callbacks)    \
    X(fluid_synth_add_sfloader)

struct FluidLibrary {
#define TOVRIK_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
    TOVRIK_FLUID_FUNCTIONS(TOVRIK_FLUID_MEMBER)
#undef TOVRIK_FLUID_MEMBER
};

// The library, loaded at the first call and kept to the end of the process
// (a running audio driver is left to the exit); quiet from then on. Null
// when it or any function the game needs is missing.
const FluidLibrary* fluidLibrary();

// Keeps what is left running at the exit (a driver, what it plays from)
// where it can still be found, to the end of the process.
void leaveToExit(const void* running);

// Whether any of the named audio drivers may find somewhere to play: a sound
// server's socket that answers, or a sound card's playback device. A cheap
// look that loads nothing; a driver it does not know is given its chance.
bool someDriverMayPlay(const std::vector<std::string>& drivers);

}  // namespace tovrik::audio
