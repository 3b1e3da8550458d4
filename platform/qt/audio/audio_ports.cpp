#include "audio_ports.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>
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

namespace {

// The music on FluidSynth, whose synthesizer and sound font are set up only
// once the game's first window is on the screen: nothing of it delays the
// first frame. Commands that come before then are kept as the sequencer
// keeps them; the music starts as soon as the synthesizer is ready.
class FluidMusicPort : public QObject, public MusicPort {
public:
    FluidMusicPort() {
        auto sequencer = std::make_unique<audio::FluidSequencer>();
        sequencer_ = sequencer.get();
        commands_ = std::make_unique<audio::SequencerCommands>(std::move(sequencer));
        if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
        else sequencer_->prepare();
    }
    ~FluidMusicPort() override {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    }
    int mciSendString(const std::string& command, std::string& reply) override { return commands_->send(command, reply); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !armed_) {
            armed_ = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // Once this paint has reached the screen.
            QTimer::singleShot(0, this, [this] { sequencer_->prepare(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    audio::FluidSequencer* sequencer_ = nullptr;
    std::unique_ptr<audio::SequencerCommands> commands_;
    bool armed_ = false;
};

}  // namespace

std::unique_ptr<MusicPort> makeFluidMusicPort() {
    return std::make_unique<FluidMusicPort>();
}

std::unique_ptr<SoundPort> makeQtSoundPort() {
    installAudioMessageFilter();
    return std::make_unique<audio::QtSoundPort>();
}

}  // namespace tovrik
