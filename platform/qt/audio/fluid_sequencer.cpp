#include "fluid_sequencer.h"

#include <fluidsynth.h>

#include "sound_file_checks.h"

#include <fstream>
#include <iterator>

#if TOVRIK_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace tovrik::audio {
namespace {

void dropFluidMessage(int, const char*, void*) {}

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

int FluidSequencer::open(const std::string& path) {
    if (!ready()) return -1;
    // Read once here, so the player never goes back to the disk.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) return -1;
    if (!wholeMidiLength(bytes)) return -1;
    fluid_player_t* player = new_fluid_player(engine_->synth);
    if (!player) return -1;
    if (fluid_player_add_mem(player, bytes.data(), bytes.size()) != FLUID_OK) {
        delete_fluid_player(player);
        return -1;
    }
    engine_->players.push_back({player, true});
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
    // Let what sounds fade out rather than hang on.
    fluid_synth_all_notes_off(engine_->synth, -1);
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
