#include "qt_sound_port.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include <string_view>

#include "audio_ports.h"
#include "files/game_dir.h"
#include "sound_file_checks.h"

namespace tovrik::audio {
namespace {

// Qt's decoder waits for ever on a file that ends before its samples do, and
// then no effect can be destroyed: so only whole PCM files are handed to it.
// A regular file of the game directory only: a FIFO there never holds the game.
bool isWholePcmWav(const QFileInfo& info) {
    const FileResult read =
        realGameDir().read(info.absolutePath().toStdString(), info.fileName().toStdString(), 64 * 1024 * 1024);
    return read.ok() && wholePcmWavLength(read.bytes).has_value();
}

}  // namespace

QtSoundPort::QtSoundPort() = default;

QtSoundPort::~QtSoundPort() {
    // Destroying an effect waits for any load in progress; one that never
    // finishes would hold the game at its exit, so then they are left behind.
    for (auto& [file, effect] : effects_)
        if (effect && effect->status() == QSoundEffect::Loading) {
            for (auto& [f, e] : effects_) e.release();
            return;
        }
}

void QtSoundPort::PlaySoundAsync(const std::string& file) {
    auto found = effects_.find(file);
    if (found == effects_.end()) {
        const QFileInfo info(QDir::current(), QString::fromStdString(file));
        // A file that is missing now may be there next time.
        if (!info.isFile()) return;
        std::unique_ptr<QSoundEffect> effect;
        if (isWholePcmWav(info)) {
            effect = std::make_unique<QSoundEffect>();
            effect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
        }
        found = effects_.emplace(file, std::move(effect)).first;
    }
    QSoundEffect* effect = found->second.get();
    if (!effect || effect->status() == QSoundEffect::Error) return;
    if (current_ && current_ != effect) current_->stop();
    current_ = effect;
    effect->play();
}

}  // namespace tovrik::audio
