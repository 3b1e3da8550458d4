#pragma once

#include <map>
#include <memory>
#include <string>

#include "fluid_effects.h"
#include "ports/game_dir.h"
#include "ports/ports.h"

namespace tovrik::audio {

// The game's sound effects: each file of the game directory read once, at
// its first play, and played on the effects' stream.
class EffectSoundPort : public SoundPort {
public:
    explicit EffectSoundPort(GameDir& files, EffectOptions options = {});
    void PlaySoundAsync(const std::string& file) override;
    FluidEffects& effects() { return effects_; }

private:
    GameDir& files_;
    FluidEffects effects_;
    std::map<std::string, std::shared_ptr<const EffectSamples>> loaded_;  // null: the file cannot be played
};

}  // namespace tovrik::audio
