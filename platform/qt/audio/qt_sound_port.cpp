#include "qt_sound_port.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include <cstdint>

#include "audio_ports.h"

namespace tovrik::audio {
namespace {

std::uint32_t little(const QByteArray& b, qsizetype at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

// Qt's decoder waits for ever on a file that ends before its samples do, and
// then no effect can be destroyed: so only whole PCM files are handed to it.
bool isWholePcmWav(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024 * 1024) return false;
    const QByteArray b = file.readAll();
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return false;
    if (little(b, 4, 4) > static_cast<std::uint32_t>(b.size() - 8)) return false;
    bool pcm = false;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const std::uint32_t size = little(b, at + 4, 4);
        if (size > static_cast<std::uint32_t>(b.size() - at - 8)) return false;
        if (id == "fmt ") {
            const std::uint32_t bits = size >= 16 ? little(b, at + 22, 2) : 0;
            pcm = size >= 16 && little(b, at + 8, 2) == 1 && little(b, at + 10, 2) >= 1 && little(b, at + 12, 4) > 0 &&
                  (bits == 8 || bits == 16);
        } else if (id == "data") {
            return pcm && size > 0;
        }
        at += 8 + size + (size & 1);
    }
    return false;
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
        if (isWholePcmWav(info.absoluteFilePath())) {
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
