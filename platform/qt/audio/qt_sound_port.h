#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ports.h"

class QSoundEffect;

namespace tovrik::audio {

// One effect sounds at a time, as the game was made to be heard: a new one
// cuts the one still playing.
class QtSoundPort : public SoundPort {
public:
    QtSoundPort();
    ~QtSoundPort() override;
    void PlaySoundAsync(const std::string& file) override;

private:
    std::map<std::string, std::unique_ptr<QSoundEffect>> effects_;  // null: the file cannot be played
    QSoundEffect* current_ = nullptr;
};

}  // namespace tovrik::audio
