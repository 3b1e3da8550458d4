#include "fluid_sequencer.h"

#include <fluidsynth.h>

#include "files/game_dir.h"
#include "sound_file_checks.h"

#include <array>
#include <bitset>
#include <filesystem>
#include <mutex>
#include <iterator>

#if TOVRIK_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace tovrik::audio {
namespace {

void dropFluidMessage(int, const char*, void*) {}

// The notes a piece holds down, seen on their way from its player to the
// synthesizer, so that stopping the piece releases these and no others: both
// pieces share the synthesizer's channels.
struct HeldNotes {
    fluid_synth_t* synth = nullptr;
    std::mutex mutex;  // the player calls from the synthesizer's thread
    std::array<std::bitset<128>, 16> keys;
    std::bitset<16> pedal;

    void releaseAll() {
        const std::lock_guard lock(mutex);
        for (int channel = 0; channel < 16; ++channel) {
            for (int key = 0; key < 128; ++key)
                if (keys[channel][key]) fluid_synth_noteoff(synth, channel, key);
            keys[channel].reset();
            if (pedal[channel]) fluid_synth_cc(synth, channel, 64, 0);
        }
        pedal.reset();
    }
};

int passOnAndNote(void* data, fluid_midi_event_t* event) {
    auto* held = static_cast<HeldNotes*>(data);
    const int type = fluid_midi_event_get_type(event);
    const int channel = fluid_midi_event_get_channel(event);
    if (channel >= 0 && channel < 16 && (type == 0x80 || type == 0x90 || type == 0xB0)) {
        const std::lock_guard lock(held->mutex);
        const int key = fluid_midi_event_get_key(event);
        if (type == 0x90 && fluid_midi_event_get_velocity(event) > 0) held->keys[channel].set(key & 127);
        else if (type == 0x80 || type == 0x90) held->keys[channel].reset(key & 127);
        else if (fluid_midi_event_get_control(event) == 64) held->pedal[channel] = fluid_midi_event_get_value(event) >= 64;
    }
    return fluid_synth_handle_midi_event(held->synth, event);
}

#if TOVRIK_HAVE_ALSA
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

void quietAudioLibraries() {
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, dropFluidMessage, nullptr);
#if TOVRIK_HAVE_ALSA
    snd_lib_error_set_handler(dropAlsaMessage);
#endif
}

struct FluidSequencer::Engine {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    struct Player {
        fluid_player_t* player = nullptr;
        bool open = false;
        std::unique_ptr<HeldNotes> held;  // where the player's callback finds it
    };
    std::vector<Player> players;  // an id is an index; closed ones stay until the end

    ~Engine() {
        for (Player& p : players) {
            fluid_player_stop(p.player);
            delete_fluid_player(p.player);
        }
        if (driver) {
            // Tearing a sound server's driver down can hold the game's exit
            // for seconds: silence it and leave it to the end of the process.
            fluid_synth_all_sounds_off(synth, -1);
            return;
        }
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }

    fluid_player_t* at(int id) {
        if (id < 0 || id >= static_cast<int>(players.size()) || !players[id].open) return nullptr;
        return players[id].player;
    }
};

FluidSequencer::FluidSequencer(FluidOptions options) : options_(std::move(options)) {}

FluidSequencer::~FluidSequencer() = default;

bool FluidSequencer::ready() {
    if (triedEngine_) return engine_ != nullptr;
    triedEngine_ = true;
    quietAudioLibraries();

    auto e = std::make_unique<Engine>();
    e->settings = new_fluid_settings();
    if (!e->settings) return false;
    fluid_settings_setint(e->settings, "audio.period-size", options_.periodSize);
    fluid_settings_setnum(e->settings, "synth.gain", options_.gain);
    if (options_.renderByHand) fluid_settings_setstr(e->settings, "player.timing-source", "sample");
    e->synth = new_fluid_synth(e->settings);
    if (!e->synth || fluid_synth_sfload(e->synth, options_.soundFont.c_str(), 1) == FLUID_FAILED) return false;
    if (!options_.renderByHand) {
        for (const std::string& name : options_.drivers) {
            fluid_settings_setstr(e->settings, "audio.driver", name.c_str());
            e->driver = new_fluid_audio_driver(e->settings, e->synth);
            if (e->driver) break;
        }
        if (!e->driver) return false;
    }
    engine_ = std::move(e);
    return true;
}

// No piece of the game comes near this.
constexpr std::size_t MaxMidiBytes = 16u << 20;

int FluidSequencer::open(const std::string& path) {
    if (!ready()) return -1;
    // Read once here, so the player never goes back to the disk; a regular
    // file of the game directory only, so a FIFO there never holds the start.
    const std::filesystem::path p(path);
    const FileResult read = realGameDir().read(p.has_parent_path() ? p.parent_path() : std::filesystem::path("."),
                                               p.filename().string(), MaxMidiBytes);
    if (!read.ok()) return -1;
    const std::string& bytes = read.bytes;
    if (!wholeMidiLength(bytes)) return -1;
    fluid_player_t* player = new_fluid_player(engine_->synth);
    if (!player) return -1;
    if (fluid_player_add_mem(player, bytes.data(), bytes.size()) != FLUID_OK) {
        delete_fluid_player(player);
        return -1;
    }
    auto held = std::make_unique<HeldNotes>();
    held->synth = engine_->synth;
    fluid_player_set_playback_callback(player, passOnAndNote, held.get());
    engine_->players.push_back({player, true, std::move(held)});
    return static_cast<int>(engine_->players.size()) - 1;
}

bool FluidSequencer::playFromStart(int id) {
    fluid_player_t* p = engine_ ? engine_->at(id) : nullptr;
    if (!p) return false;
    fluid_player_stop(p);
    fluid_player_seek(p, 0);
    return fluid_player_play(p) == FLUID_OK;
}

bool FluidSequencer::stop(int id) {
    fluid_player_t* p = engine_ ? engine_->at(id) : nullptr;
    if (!p) return false;
    fluid_player_stop(p);
    // Let what this piece sounds fade out rather than hang on; another piece plays on.
    engine_->players[static_cast<std::size_t>(id)].held->releaseAll();
    return true;
}

bool FluidSequencer::finished(int id) {
    fluid_player_t* p = engine_ ? engine_->at(id) : nullptr;
    return !p || fluid_player_get_status(p) != FLUID_PLAYER_PLAYING;
}

void FluidSequencer::close(int id) {
    if (!engine_ || !engine_->at(id)) return;
    stop(id);
    engine_->players[id].open = false;
}

bool FluidSequencer::render(std::int16_t* stereo, int frames) {
    if (!options_.renderByHand || !engine_) return false;
    return fluid_synth_write_s16(engine_->synth, frames, stereo, 0, 2, stereo, 1, 2) == FLUID_OK;
}

}  // namespace tovrik::audio
