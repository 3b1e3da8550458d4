/*
 * Turns a command string into calls on the back end and a result code. The string is split into
 * words, its verb and shape are checked, the device is asked about, and only then is the alias
 * looked up in the map that open fills. That map ties an upper-case alias to a back end id and to
 * whether the piece was started, so a status query asks finished only about a started piece.
 */
#include "sequencer_commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tovrik::audio {
namespace {

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

std::vector<std::string> blankSeparated(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\v\f\r";
    std::vector<std::string> words;
    for (std::size_t at = text.find_first_not_of(blanks); at != std::string_view::npos;) {
        // The last word may have no blank after it, so npos is capped to the text's size; the next
        // search from there finds nothing and ends the loop.
        const std::size_t end = std::min(text.find_first_of(blanks, at), text.size());
        words.emplace_back(text.substr(at, end - at));
        at = text.find_first_not_of(blanks, end);
    }
    return words;
}

SequencerCommands::SequencerCommands(std::unique_ptr<SequencerBackEnd> backEnd) : backEnd_(std::move(backEnd)) {}

SequencerCommands::~SequencerCommands() {
    // Pieces exist only if an opening got past the null check in send, so without a back end this
    // loop has nothing to close.
    for (auto& [alias, piece] : pieces_) backEnd_->close(piece.id);
}

int SequencerCommands::send(const std::string& command, std::string& reply) {
    const std::vector<std::string> words = blankSeparated(command);
    if (words.empty()) return kSequencerUnknownCommand;

    const std::string verb = upper(words[0]);
    // Reads words[i] unchecked, so each use stands behind a test of the word count.
    auto is = [&](std::size_t i, const char* word) { return upper(words[i]) == word; };
    bool wellFormed = false;
    if (verb == "OPEN") wellFormed = words.size() == 6 && is(2, "TYPE") && is(3, "SEQUENCER") && is(4, "ALIAS");
    else if (verb == "PLAY") wellFormed = words.size() == 4 && is(2, "FROM") && words[3] == "0";
    else if (verb == "STATUS") wellFormed = words.size() == 3 && is(2, "MODE");
    else if (verb == "STOP" || verb == "CLOSE") wellFormed = words.size() == 2;
    else return kSequencerUnknownCommand;
    if (!wellFormed) return kSequencerBadSyntax;
    if (!backEnd_) return kSequencerNoDevice;

    if (verb == "OPEN") return deviceUsable(false) ? open(words[1], upper(words[5])) : kSequencerDeviceFailed;

    // A closing never waits: it comes at the end, and its answer is not read.
    if (!deviceUsable(verb == "STOP" || verb == "STATUS")) return kSequencerUnknownAlias;
    const auto found = pieces_.find(upper(words[1]));
    if (found == pieces_.end()) return kSequencerUnknownAlias;
    Piece& piece = found->second;
    if (verb == "PLAY") {
        // A failed replay also clears the mark, so the next status is "stopped".
        piece.started = backEnd_->playFromStart(piece.id);
        return piece.started ? kSequencerOk : kSequencerDeviceFailed;
    }
    if (verb == "STOP") {
        if (!backEnd_->stop(piece.id)) return kSequencerDeviceFailed;
        piece.started = false;
        return kSequencerOk;
    }
    if (verb == "STATUS") {
        reply = piece.started && !backEnd_->finished(piece.id) ? "playing" : "stopped";
        return kSequencerOk;
    }
    backEnd_->close(piece.id);
    pieces_.erase(found);
    return kSequencerOk;
}

bool SequencerCommands::deviceUsable(bool wait) {
    if (wait) backEnd_->waitForDevice();
    if (backEnd_->device() != SequencerBackEnd::Device::Failed) return true;
    // The ids are dropped without a close; later commands on those aliases get the unknown alias
    // code.
    pieces_.clear();
    return false;
}

int SequencerCommands::open(const std::string& file, const std::string& alias) {
    if (pieces_.count(alias) != 0) return kSequencerAliasInUse;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return kSequencerFileNotFound;
    // The absolute path keeps its meaning if the current directory changes later.
    const int id = backEnd_->open(std::filesystem::absolute(file, error).string());
    if (id < 0) return kSequencerDeviceFailed;
    pieces_[alias] = Piece{id, false};
    return kSequencerOk;
}

}  // namespace tovrik::audio
