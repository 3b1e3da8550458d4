/*
 * Plays sound files through QSoundEffect objects, made at a file's first play and kept in effects_
 * under its name, while current_ points at the one started last so that a different sound can cut
 * it off.
 */
#include "qt_sound_port.h"

#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include "audio_ports.h"

namespace tovrik::audio {

QtSoundPort::QtSoundPort() = default;

QtSoundPort::~QtSoundPort() = default;

void QtSoundPort::PlaySoundAsync(const std::string& file) {
    auto& effect = effects_[file];
    if (!effect) {
        const QFileInfo info(QDir::current(), QString::fromStdString(file));
        // A file that is missing now may be there next time.
        if (!info.isFile()) {
            // The lookup above has already inserted an empty entry for this name, so it is taken
            // out again.
            effects_.erase(file);
            return;
        }
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    }
    if (effect->status() == QSoundEffect::Error) return;
    if (current_ && current_ != effect.get()) current_->stop();
    current_ = effect.get();
    effect->play();
}

}  // namespace tovrik::audio
