#include "fluid_library.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "sequencer_commands.h"

namespace tovrik::audio {
namespace {

void dropFluidMessage(int, const char*, void*) {}
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// The sound font's samples load on as many threads as the machine has cores
// unless told otherwise; two load it about as fast and leave no crowd behind.
void quietAndFew(void* handle, const FluidLibrary& f) {
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) f.fluid_set_log_function(level, dropFluidMessage, nullptr);
    // The sound card library under it writes its own lines when there is no card.
    using SetAlsaHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    // dlsym on this handle also searches the libraries FluidSynth brought in, so both functions
    // are found without linking to them; where one is absent its step is skipped.
    if (auto set = reinterpret_cast<SetAlsaHandler>(dlsym(handle, "snd_lib_error_set_handler"))) set(dropAlsaMessage);
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(handle, "omp_set_num_threads"))) set(2);
}

FluidLibrary* load() {
    // RTLD_NOW makes an unresolved symbol fail here, not at some later call.
    void* handle = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    static FluidLibrary f;
    bool whole = true;
#define TOVRIK_FLUID_LOAD(name)                                                   \
    f.name = reinterpret_cast<decltype(f.name)>(dlsym(handle, #name));            \
    whole = whole && f.name != nullptr;
    TOVRIK_FLUID_FUNCTIONS(TOVRIK_FLUID_LOAD)
#undef TOVRIK_FLUID_LOAD
    if (!whole) return nullptr;  // kept loaded: its constructors may have run
    quietAndFew(handle, f);
    return &f;
}

bool socketAnswers(const std::string& path) {
    sockaddr_un address{};
    // A path must be shorter than sun_path, so that the zeroed address still ends it with a null
    // byte.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    // Connecting, not just finding the file, tells a live server from a socket left behind by a
    // dead one.
    const bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(s);
    return ok;
}

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool soundServerMayPlay() {
    const std::string servers = environment("PULSE_SERVER");
    if (!servers.empty()) {
        for (std::string s : blankSeparated(servers)) {
            if (s.front() == '{') s.erase(0, std::min(s.size(), s.find('}') + 1));  // for one machine only
            if (s.rfind("unix:", 0) == 0) s.erase(0, 5);
            if (s.empty() || s.front() != '/') return true;  // over the network: only trying tells
            if (socketAnswers(s)) return true;
        }
        return false;
    }
    std::string run = environment("PULSE_RUNTIME_PATH");
    // A relative runtime folder means nothing (the XDG rule): passed over.
    if (const std::string xdg = environment("XDG_RUNTIME_DIR"); run.empty() && !xdg.empty() && xdg.front() == '/')
        run = xdg + "/pulse";
    return (!run.empty() && socketAnswers(run + "/native")) || socketAnswers("/run/pulse/native");
}

bool soundCardMayPlay() {
    std::error_code error;
    // With the error code, a missing /dev/snd gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
        const std::string name = entry.path().filename().string();
        // Playback devices are named like pcmC0D0p; capture ones end in c.
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
    }
    // A configuration of its own may lead the default device anywhere.
    const std::string home = environment("HOME");
    return !environment("ALSA_CONFIG_PATH").empty() || std::filesystem::exists("/etc/asound.conf", error) ||
           (!home.empty() && std::filesystem::exists(home + "/.asoundrc", error));
}

}  // namespace

const FluidLibrary* fluidLibrary() {
    static std::once_flag once;
    static FluidLibrary* library = nullptr;
    // A failed load is remembered too: later calls return null without trying again.
    std::call_once(once, [] { library = load(); });
    return library;
}

void leaveToExit(const void* running) {
    // Allocated and never deleted, so no static destructor empties the list while a driver's
    // thread still runs. Only the pointer is recorded; nothing here frees it.
    static std::mutex& mutex = *new std::mutex;
    static std::vector<const void*>& left = *new std::vector<const void*>;
    const std::lock_guard lock(mutex);
    left.push_back(running);
}

bool someDriverMayPlay(const std::vector<std::string>& drivers) {
    for (const std::string& d : drivers) {
        if (d == "pulseaudio" ? soundServerMayPlay() : d == "alsa" ? soundCardMayPlay() : true) return true;
    }
    return false;
}

}  // namespace tovrik::audio
