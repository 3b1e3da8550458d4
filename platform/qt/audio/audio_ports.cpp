#include "audio_ports.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <atomic>

#include "fluid_sequencer.h"
#include "qt_sound_port.h"
#include "sequencer_music_port.h"

namespace tovrik {
namespace {

QtMessageHandler previousHandler = nullptr;

// What Qt's audio layer says when there is no sound server or card, and when a
// file cannot be decoded; the game stays silent then and says nothing.
bool isAudioComplaint(QtMsgType type, const QString& message) {
    if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg) return false;
    static const std::array<const char*, 7> starts = {
        "PulseAudioService", "QPulseAudio", "QSoundEffect", "No audio device", "QAudioSink", "QAlsa", "QAudioDevice"};
    for (const char* s : starts)
        if (message.startsWith(QLatin1String(s))) return true;
    return false;
}

void filterAudioMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (isAudioComplaint(type, message)) return;
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

void installAudioMessageFilter() {
    static std::atomic<bool> installed = false;
    if (installed.exchange(true)) return;
    previousHandler = qInstallMessageHandler(filterAudioMessages);
}

std::unique_ptr<MusicPort> makeFluidMusicPort() {
    audio::quietAudioLibraries();
    return std::make_unique<audio::SequencerMusicPort>(std::make_unique<audio::FluidSequencer>());
}

std::unique_ptr<SoundPort> makeQtSoundPort() {
    installAudioMessageFilter();
    audio::quietAudioLibraries();
    return std::make_unique<audio::QtSoundPort>();
}

}  // namespace tovrik
