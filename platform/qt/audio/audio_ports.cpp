#include "audio_ports.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include "effect_sound_port.h"
#include "fluid_sequencer.h"

namespace tovrik {
namespace {

// The music on FluidSynth, whose synthesizer and sound font are set up only
// once the game's first window is on the screen: nothing of it delays the
// first frame. Commands that come before then are kept as the sequencer
// keeps them; the music starts as soon as the synthesizer is ready.
class FluidMusicPort : public QObject, public MusicPort {
public:
    explicit FluidMusicPort(GameDir& files) {
        auto sequencer = std::make_unique<audio::FluidSequencer>(files);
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

std::unique_ptr<MusicPort> makeFluidMusicPort(GameDir& files) {
    return std::make_unique<FluidMusicPort>(files);
}

std::unique_ptr<SoundPort> makeEffectSoundPort(GameDir& files) { return std::make_unique<audio::EffectSoundPort>(files); }

}  // namespace tovrik
