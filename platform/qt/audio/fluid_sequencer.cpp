#include "fluid_sequencer.h"

#include "fluid_library.h"

#include "ports/game_dir.h"
#include "sound_file_checks.h"
#include "sound_font_subset.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

namespace tovrik::audio {

// The notes a piece holds down, seen on their way from its player to the
// synthesizer, so that stopping the piece releases these and no others: both
// pieces share the synthesizer's channels.
struct HeldNotes {
    const FluidLibrary* fl = nullptr;
    fluid_synth_t* synth = nullptr;
    std::mutex mutex;  // the player calls from the synthesizer's thread
    std::array<std::bitset<128>, 16> keys;
    std::bitset<16> pedal;

    void releaseAll() {
        const std::lock_guard lock(mutex);
        for (int channel = 0; channel < 16; ++channel) {
            for (int key = 0; key < 128; ++key)
                if (keys[channel][key]) fl->fluid_synth_noteoff(synth, channel, key);
            keys[channel].reset();
            if (pedal[channel]) fl->fluid_synth_cc(synth, channel, 64, 0);
        }
        pedal.reset();
    }
};

namespace {

int passOnAndNote(void* data, fluid_midi_event_t* event) {
    auto* held = static_cast<HeldNotes*>(data);
    const FluidLibrary& f = *held->fl;
    const int type = f.fluid_midi_event_get_type(event);
    const int channel = f.fluid_midi_event_get_channel(event);
    if (channel >= 0 && channel < 16 && (type == 0x80 || type == 0x90 || type == 0xB0)) {
        const std::lock_guard lock(held->mutex);
        const int key = f.fluid_midi_event_get_key(event);
        if (type == 0x90 && f.fluid_midi_event_get_velocity(event) > 0) held->keys[channel].set(key & 127);
        else if (type == 0x80 || type == 0x90) held->keys[channel].reset(key & 127);
        else if (f.fluid_midi_event_get_control(event) == 64) held->pedal[channel] = f.fluid_midi_event_get_value(event) >= 64;
    }
    return f.fluid_synth_handle_midi_event(held->synth, event);
}

// The cut font as a file the synthesizer reads: its new header and preset
// data from memory, the rest from the font's own file. Registered under a name
// of its own for as long as its synthesizer lives, since the samples are read
// from it while the music plays.
struct CutFont {
    std::string path;
    FontSubset subset;
};
// Never destroyed: a synthesizer left running at the exit may still read from it.
std::mutex& cutFontsMutex = *new std::mutex;
std::map<std::string, std::shared_ptr<const CutFont>>& cutFonts = *new std::map<std::string, std::shared_ptr<const CutFont>>;

struct CutFontFile {
    std::shared_ptr<const CutFont> font;
    int fd = -1;
    std::uint64_t at = 0;
};

void* openCutFont(const char* name) {
    std::shared_ptr<const CutFont> font;
    {
        const std::lock_guard lock(cutFontsMutex);
        const auto found = cutFonts.find(name);
        if (found == cutFonts.end()) return nullptr;  // the next loader reads it as a file
        font = found->second;
    }
    const int fd = ::open(font->path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return new CutFontFile{std::move(font), fd, 0};
}

int readCutFont(void* buffer, fluid_long_long_t count, void* handle) {
    auto* file = static_cast<CutFontFile*>(handle);
    const FontSubset& s = file->font->subset;
    auto* out = static_cast<char*>(buffer);
    if (count < 0 || file->at + static_cast<std::uint64_t>(count) > s.size()) return FLUID_FAILED;
    const std::uint64_t kept = s.keptTo - s.keptFrom;
    for (auto left = static_cast<std::uint64_t>(count); left > 0;) {
        std::uint64_t n = 0;
        if (file->at < s.header.size()) {
            n = std::min<std::uint64_t>(left, s.header.size() - file->at);
            std::copy_n(s.header.data() + file->at, n, out);
        } else if (file->at < s.header.size() + kept) {
            const std::uint64_t from = file->at - s.header.size();
            n = std::min(left, kept - from);
            const ssize_t got = ::pread(file->fd, out, n, static_cast<off_t>(s.keptFrom + from));
            if (got <= 0) return FLUID_FAILED;
            n = static_cast<std::uint64_t>(got);
        } else {
            const std::uint64_t from = file->at - s.header.size() - kept;
            n = std::min<std::uint64_t>(left, s.presetData.size() - from);
            std::copy_n(s.presetData.data() + from, n, out);
        }
        out += n;
        file->at += n;
        left -= n;
    }
    return FLUID_OK;
}

int seekCutFont(void* handle, fluid_long_long_t offset, int origin) {
    auto* file = static_cast<CutFontFile*>(handle);
    const auto size = static_cast<fluid_long_long_t>(file->font->subset.size());
    const fluid_long_long_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<fluid_long_long_t>(file->at) : size;
    if (offset > size - base || base + offset < 0) return FLUID_FAILED;
    file->at = static_cast<std::uint64_t>(base + offset);
    return FLUID_OK;
}

fluid_long_long_t tellCutFont(void* handle) { return static_cast<fluid_long_long_t>(static_cast<CutFontFile*>(handle)->at); }

int closeCutFont(void* handle) {
    auto* file = static_cast<CutFontFile*>(handle);
    ::close(file->fd);
    delete file;
    return FLUID_OK;
}

}  // namespace

struct FluidSequencer::Engine {
    const FluidLibrary* fl = nullptr;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::string driverName;  // the first of the options' drivers that opened
    std::vector<fluid_player_t*> players;  // by piece id; made when a piece first plays
    std::string cutFontName;                // registered while the synthesizer lives
    std::set<Preset> presets;               // those read from the font
    std::atomic<bool> wholeFont = false;

    ~Engine() {
        for (fluid_player_t* p : players)
            if (p) {
                fl->fluid_player_stop(p);
                fl->delete_fluid_player(p);
            }
        if (synth) fl->delete_fluid_synth(synth);
        if (settings) fl->delete_fluid_settings(settings);
        if (!cutFontName.empty()) {
            const std::lock_guard lock(cutFontsMutex);
            cutFonts.erase(cutFontName);
        }
    }
};

FluidSequencer::FluidSequencer(GameDir& files, FluidOptions options) : files_(files), options_(std::move(options)) {}

FluidSequencer::~FluidSequencer() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (driver_) {
        // Tearing a sound server's driver down can hold the game's exit:
        // silence it and leave it, with its synthesizer, to the end of the
        // process; with the notes its players may still report to.
        engine_->fl->fluid_synth_all_sounds_off(engine_->synth, -1);
        for (fluid_player_t* p : engine_->players)
            if (p) engine_->fl->fluid_player_stop(p);
        leaveToExit(driver_);
        leaveToExit(engine_.release());
        for (auto& held : held_) leaveToExit(held.release());
    }
}

void FluidSequencer::prepare() {
    const std::lock_guard lock(mutex_);
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
}

FluidSequencer::Device FluidSequencer::device() {
    const std::lock_guard lock(mutex_);
    return device_;
}

void FluidSequencer::waitForDevice() {
    prepare();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return device_ != Device::Pending; });
}

// On the worker: whether anything can be heard at all, the library, the
// synthesizer, a driver to make sure, and only then the sound font; with no
// device the font is never read, and without even a sound server or card to
// try, the library is never loaded.
std::unique_ptr<FluidSequencer::Engine> FluidSequencer::setUp() {
    if (!options_.renderByHand && !someDriverMayPlay(options_.drivers)) return nullptr;
    const FluidLibrary* f = fluidLibrary();
    if (!f) return nullptr;
    auto e = std::make_unique<Engine>();
    e->fl = f;
    e->settings = f->new_fluid_settings();
    if (!e->settings) return nullptr;
    f->fluid_settings_setint(e->settings, "audio.period-size", options_.periodSize);
    f->fluid_settings_setint(e->settings, "audio.periods", 2);
    f->fluid_settings_setnum(e->settings, "synth.sample-rate", options_.sampleRate);
    f->fluid_settings_setnum(e->settings, "synth.gain", options_.gain);
    f->fluid_settings_setint(e->settings, "synth.polyphony", options_.polyphony);
    f->fluid_settings_setint(e->settings, "synth.chorus.active", 0);
    // Only the instruments the pieces choose are read from the font.
    f->fluid_settings_setint(e->settings, "synth.dynamic-sample-loading", 1);
    // The players keep time by the samples rendered, so a paused driver pauses them.
    f->fluid_settings_setstr(e->settings, "player.timing-source", "sample");
    e->synth = f->new_fluid_synth(e->settings);
    if (!e->synth) return nullptr;
    if (!options_.renderByHand) {
        fluid_audio_driver_t* probe = nullptr;
        for (const std::string& name : options_.drivers) {
            f->fluid_settings_setstr(e->settings, "audio.driver", name.c_str());
            probe = f->new_fluid_audio_driver(e->settings, e->synth);
            if (probe) {
                e->driverName = name;
                break;
            }
        }
        if (!probe) return nullptr;
        // Kept while the font loads: the first piece wanted plays on it.
        std::unique_lock lock(mutex_);
        driver_ = probe;
    }
    std::vector<std::string> opened;
    {
        const std::lock_guard lock(mutex_);
        for (const Piece& p : pieces_) opened.push_back(p.bytes);
    }
    if (!loadFont(*e, opened)) {
        std::unique_lock lock(mutex_);
        if (driver_) {
            fluid_audio_driver_t* d = driver_;
            driver_ = nullptr;
            lock.unlock();
            f->delete_fluid_audio_driver(d);
        }
        return nullptr;
    }
    return e;
}

// Only the presets the pieces may sound, when the font can be cut; the whole
// font otherwise.
bool FluidSequencer::loadFont(Engine& e, const std::vector<std::string>& pieces) {
    const FluidLibrary& f = *e.fl;
    std::set<Preset> wanted;
    bool cuttable = !options_.wholeFont;
    for (const std::string& bytes : pieces) {
        const auto presets = presetsOf(bytes);
        if (presets) wanted.insert(presets->begin(), presets->end());
        cuttable = cuttable && presets;
    }
    if (cuttable) {
        if (auto subset = cutSoundFontFile(options_.soundFont, wanted)) {
            static std::atomic<unsigned> serial = 0;
            e.cutFontName = "tovrik-cut-font-" + std::to_string(++serial) + ".sf2";
            {
                const std::lock_guard lock(cutFontsMutex);
                cutFonts[e.cutFontName] = std::make_shared<const CutFont>(CutFont{options_.soundFont, std::move(*subset)});
            }
            fluid_sfloader_t* loader = f.new_fluid_defsfloader(e.settings);
            if (loader && f.fluid_sfloader_set_callbacks(loader, openCutFont, readCutFont, seekCutFont, tellCutFont, closeCutFont) == FLUID_OK) {
                f.fluid_synth_add_sfloader(e.synth, loader);
                if (f.fluid_synth_sfload(e.synth, e.cutFontName.c_str(), 1) != FLUID_FAILED) {
                    e.presets = std::move(wanted);
                    return true;
                }
            }
        }
    }
    e.wholeFont = true;
    return f.fluid_synth_sfload(e.synth, options_.soundFont.c_str(), 1) != FLUID_FAILED;
}

void FluidSequencer::work() {
    std::unique_ptr<Engine> e = setUp();
    std::unique_lock lock(mutex_);
    engine_ = std::move(e);
    device_ = engine_ ? Device::Ready : Device::Failed;
    changed_.notify_all();
    if (!engine_) return;
    const FluidLibrary& f = *engine_->fl;
    // Brings the synthesizer in line with what the commands asked for: every
    // piece wanted plays (from its start when asked again), the others are
    // silent, and the driver runs only while some piece is wanted.
    while (true) {
        changed_.wait(lock, [this] { return quit_ || applied_ != requested_; });
        if (quit_) return;
        const unsigned serial = requested_;
        std::vector<Piece> pieces = pieces_;
        bool anyWanted = false;
        for (const Piece& p : pieces) anyWanted = anyWanted || (p.open && p.wanted);
        lock.unlock();

        if (anyWanted && !driver_ && !options_.renderByHand) {
            f.fluid_settings_setstr(engine_->settings, "audio.driver", engine_->driverName.c_str());
            fluid_audio_driver_t* d = f.new_fluid_audio_driver(engine_->settings, engine_->synth);
            const std::lock_guard relock(mutex_);
            driver_ = d;
        }
        for (std::size_t id = 0; id < pieces.size(); ++id) {
            const Piece& p = pieces[id];
            if (engine_->players.size() <= id) engine_->players.resize(id + 1, nullptr);
            fluid_player_t*& player = engine_->players[id];
            const bool wanted = p.open && p.wanted;
            if (wanted && p.startSerial != playedSerials_[id]) {
                if (!player) player = makePlayer(id, p.bytes);
                if (player) {
                    f.fluid_player_stop(player);
                    f.fluid_player_seek(player, 0);
                    f.fluid_player_play(player);
                }
                playedSerials_[id] = p.startSerial;
            } else if (!wanted && player && f.fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
                f.fluid_player_stop(player);
                // Let what this piece sounds fade out rather than hang on; another piece plays on.
                held_[id]->releaseAll();
            }
        }
        if (!anyWanted && driver_) {
            fluid_audio_driver_t* d = nullptr;
            {
                const std::lock_guard relock(mutex_);
                std::swap(d, driver_);
            }
            f.delete_fluid_audio_driver(d);
        }
        lock.lock();
        applied_ = serial;
        changed_.notify_all();
    }
}

fluid_player_t* FluidSequencer::makePlayer(std::size_t id, const std::string& bytes) {
    const FluidLibrary& f = *engine_->fl;
    if (!engine_->wholeFont) {
        // A piece opened after the font was cut: the whole font, over the cut one, if it wants more.
        const auto presets = presetsOf(bytes);
        bool within = presets.has_value();
        for (const Preset& p : presets.value_or(std::set<Preset>{})) within = within && engine_->presets.count(p);
        if (!within) {
            f.fluid_synth_sfload(engine_->synth, options_.soundFont.c_str(), 0);
            engine_->wholeFont = true;
        }
    }
    fluid_player_t* player = f.new_fluid_player(engine_->synth);
    if (!player) return nullptr;
    if (f.fluid_player_add_mem(player, bytes.data(), bytes.size()) != FLUID_OK) {
        f.delete_fluid_player(player);
        return nullptr;
    }
    if (held_.size() <= id) held_.resize(id + 1);
    held_[id] = std::make_unique<HeldNotes>();
    held_[id]->fl = engine_->fl;
    held_[id]->synth = engine_->synth;
    f.fluid_player_set_playback_callback(player, passOnAndNote, held_[id].get());
    return player;
}

// No piece of the game comes near this (each is some 10 KB). The player
// holds a piece's notes at some 17 times the bytes they take in the file, so
// the cap is what keeps a huge file from costing the game hundreds of MB.
constexpr std::size_t MaxMidiBytes = 1u << 20;

int FluidSequencer::open(const std::string& path) {
    // Read once here, so the player never goes back to the disk; a regular
    // file of the game directory only, so a FIFO there never holds the start.
    const std::filesystem::path p(path);
    FileResult read = files_.read(p.has_parent_path() ? p.parent_path() : std::filesystem::path("."),
                                  p.filename().string(), MaxMidiBytes);
    if (!read.ok()) return -1;
    std::string bytes = std::move(read.bytes);
    if (!wholeMidiLength(bytes)) return -1;
    const std::lock_guard lock(mutex_);
    if (device_ == Device::Failed) return -1;
    pieces_.push_back(Piece{std::move(bytes)});
    playedSerials_.push_back(0);
    return static_cast<int>(pieces_.size()) - 1;
}

FluidSequencer::Piece* FluidSequencer::at(int id) {
    if (id < 0 || id >= static_cast<int>(pieces_.size()) || !pieces_[static_cast<std::size_t>(id)].open) return nullptr;
    return &pieces_[static_cast<std::size_t>(id)];
}

bool FluidSequencer::playFromStart(int id) {
    prepare();
    {
        const std::lock_guard lock(mutex_);
        Piece* p = at(id);
        if (!p || device_ == Device::Failed) return false;
        p->wanted = true;
        p->startSerial = ++requested_;
    }
    changed_.notify_all();
    return true;
}

bool FluidSequencer::stop(int id) {
    {
        const std::lock_guard lock(mutex_);
        Piece* p = at(id);
        if (!p || device_ == Device::Failed) return false;
        p->wanted = false;
        ++requested_;
    }
    changed_.notify_all();
    return true;
}

bool FluidSequencer::finished(int id) {
    const std::lock_guard lock(mutex_);
    Piece* p = at(id);
    if (!p || !p->wanted || device_ != Device::Ready) return true;
    // Asked to play and not yet started: it is as good as playing.
    if (playedSerials_[static_cast<std::size_t>(id)] != p->startSerial) return false;
    fluid_player_t* player = static_cast<std::size_t>(id) < engine_->players.size() ? engine_->players[static_cast<std::size_t>(id)] : nullptr;
    return !player || engine_->fl->fluid_player_get_status(player) != FLUID_PLAYER_PLAYING;
}

void FluidSequencer::close(int id) {
    {
        const std::lock_guard lock(mutex_);
        Piece* p = at(id);
        if (!p) return;
        p->wanted = false;
        p->open = false;
        ++requested_;
    }
    changed_.notify_all();
}

bool FluidSequencer::render(std::int16_t* stereo, int frames) {
    if (!options_.renderByHand) return false;
    waitForDevice();
    std::unique_lock lock(mutex_);
    if (!engine_) return false;
    // What was asked before this call is heard in it.
    changed_.wait(lock, [this] { return applied_ == requested_; });
    lock.unlock();
    return engine_->fl->fluid_synth_write_s16(engine_->synth, frames, stereo, 0, 2, stereo, 1, 2) == FLUID_OK;
}

bool FluidSequencer::readsWholeFont() {
    const std::lock_guard lock(mutex_);
    return engine_ && engine_->wholeFont;
}

}  // namespace tovrik::audio
