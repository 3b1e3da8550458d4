#pragma once
// The music's command strings, read and carried out on a sequencer back end.
// The game opens each piece under an alias, plays it from its start, stops it,
// asks whether it is still playing and closes it; every other string, and every
// command the back end cannot carry out, fails without a sound.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tovrik::audio {

// The words of a command or a list: what blanks (space, tab, line ends,
// vertical tab, form feed) separate. Read without a string stream, whose
// first use sets up the C++ library's whole locale, pages the game never needs.
std::vector<std::string> blankSeparated(std::string_view text);

// Plays whole MIDI files; one id per opened file.
class SequencerBackEnd {
public:
    virtual ~SequencerBackEnd() = default;
    // The id of the opened file, or -1 when it cannot be played.
    virtual int open(const std::string& path) = 0;
    virtual bool playFromStart(int id) = 0;
    virtual bool stop(int id) = 0;
    // True once the piece, started by the last playFromStart, has played to its end.
    virtual bool finished(int id) = 0;
    virtual void close(int id) = 0;

    // A back end that sets its device up in the background answers Pending
    // until it knows whether anything can be heard.
    enum class Device { Pending, Ready, Failed };
    virtual Device device() { return Device::Ready; }
    // Returns once device() is no longer Pending.
    virtual void waitForDevice() {}
};

enum SequencerResult : int {
    kSequencerOk = 0,
    kSequencerUnknownCommand = 1,
    kSequencerBadSyntax = 2,
    kSequencerUnknownAlias = 3,
    kSequencerAliasInUse = 4,
    kSequencerFileNotFound = 5,
    kSequencerNoDevice = 6,
    kSequencerDeviceFailed = 7,
};

class SequencerCommands {
public:
    // Without a back end every command fails with kSequencerNoDevice.
    explicit SequencerCommands(std::unique_ptr<SequencerBackEnd> backEnd);
    ~SequencerCommands();

    // "OPEN <file> TYPE SEQUENCER ALIAS <alias>", "PLAY <alias> FROM 0", "STOP <alias>",
    // "STATUS <alias> MODE" (reply "playing" or "stopped"), "CLOSE <alias>".
    // Words and aliases in any letter case; a file by its name in the current directory.
    // The reply is written only by a successful status query.
    //
    // While the back end is still setting its device up, opening and playing
    // answer at once and the piece plays as soon as the device is ready; a
    // stop or a status query waits for the device, so that its answer is the
    // one a device set up beforehand would give. A device that fails makes
    // every piece as if its opening had failed.
    int send(const std::string& command, std::string& reply);

private:
    struct Piece {
        int id = -1;
        bool started = false;  // played and not stopped since
    };
    int open(const std::string& file, const std::string& alias);
    // False, with every piece forgotten, once the device has failed.
    bool deviceUsable(bool wait);

    std::unique_ptr<SequencerBackEnd> backEnd_;
    std::map<std::string, Piece> pieces_;  // by alias in upper case
};

}  // namespace tovrik::audio
