#pragma once
// The real game directory on a temporary folder, with a fault put into any
// step of a read or a write: what the disk then holds is what the player
// would find.

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "ports/game_dir.h"

namespace tovrik {

class FaultyGameDir : public PosixGameDir {
public:
    std::optional<FileStep> failAt;  // the step that fails; none when empty
    int failWith = EIO;
    std::string failName;            // only this file fails; every file when empty
    std::vector<FileStep> steps;     // every step begun, in order

protected:
    int beforeStep(FileStep step, const std::string& name) override {
        steps.push_back(step);
        if (failAt && *failAt == step && (failName.empty() || failName == name)) return failWith;
        return 0;
    }
};

}  // namespace tovrik
