/*
 * Passes each music command string to a SequencerCommands object, which owns the back end and
 * writes the reply, and returns its result code.
 */
#pragma once

#include <memory>

#include "ports/ports.h"
#include "sequencer_commands.h"

namespace tovrik::audio {

class SequencerMusicPort : public MusicPort {
public:
    explicit SequencerMusicPort(std::unique_ptr<SequencerBackEnd> backEnd) : commands_(std::move(backEnd)) {}
    int mciSendString(const std::string& command, std::string& reply) override { return commands_.send(command, reply); }

private:
    SequencerCommands commands_;
};

}  // namespace tovrik::audio
