// The music's command strings, one a line, on a back end that keeps count:
// every result is one of the known ones, a reply comes only from a status
// query that succeeded, the back end only ever sees ids it gave out and not
// yet closed, and everything opened is closed in the end.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "scratch_file.h"
#include "sequencer_commands.h"

using namespace tovrik::audio;

namespace {

struct Record {
    int nextId = 0;
    std::set<int> live;    // opened and not closed
    std::set<int> closed;
    std::map<int, bool> playing;  // started by the back end and not stopped since
    bool refuseOpen = false, refusePlay = false, finishAtOnce = false;
};

class CountingBackEnd : public SequencerBackEnd {
public:
    explicit CountingBackEnd(Record& r) : r_(r) {}
    int open(const std::string& path) override {
        FUZZ_CHECK(std::filesystem::path(path).is_absolute());
        if (r_.refuseOpen) return -1;
        r_.live.insert(r_.nextId);
        return r_.nextId++;
    }
    bool playFromStart(int id) override {
        FUZZ_CHECK(r_.live.count(id));
        r_.playing[id] = !r_.refusePlay;
        return !r_.refusePlay;
    }
    bool stop(int id) override {
        FUZZ_CHECK(r_.live.count(id));
        r_.playing[id] = false;
        return true;
    }
    bool finished(int id) override {
        FUZZ_CHECK(r_.live.count(id));
        return r_.finishAtOnce || !r_.playing[id];
    }
    void close(int id) override {
        FUZZ_CHECK(r_.live.erase(id) == 1);
        r_.closed.insert(id);
    }

private:
    Record& r_;
};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The first byte sets how the back end behaves; every further line is a command.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Record rec;
    rec.refuseOpen = data[0] & 1;
    rec.refusePlay = data[0] & 2;
    rec.finishAtOnce = data[0] & 4;
    {
        SequencerCommands commands(std::make_unique<CountingBackEnd>(rec));
        std::set<std::string> aliases;  // opened under these names (upper case) and not closed
        std::istringstream lines(std::string(fuzzBytes(data + 1, size - 1)));
        for (std::string line; std::getline(lines, line);) {
            std::string reply = "untouched";
            const int result = commands.send(line, reply);
            FUZZ_CHECK(result >= kSequencerOk && result <= kSequencerDeviceFailed);

            std::istringstream in(line);
            std::vector<std::string> words;
            for (std::string w; in >> w;) words.push_back(w);
            const std::string verb = words.empty() ? "" : upper(words[0]);
            const bool known = verb == "OPEN" || verb == "PLAY" || verb == "STOP" || verb == "STATUS" || verb == "CLOSE";
            FUZZ_CHECK(known || result == kSequencerUnknownCommand);
            if (verb == "STATUS" && result == kSequencerOk) FUZZ_CHECK(reply == "playing" || reply == "stopped");
            else FUZZ_CHECK(reply == "untouched");
            if (!known || words.size() < 2) continue;

            if (verb == "OPEN") {
                if (result == kSequencerOk) {
                    FUZZ_CHECK(aliases.insert(upper(words[5])).second);
                } else if (words.size() == 6 && result != kSequencerBadSyntax) {
                    // a well-formed open fails only for these reasons
                    FUZZ_CHECK(result == kSequencerAliasInUse || result == kSequencerFileNotFound ||
                               result == kSequencerDeviceFailed);
                    FUZZ_CHECK((result == kSequencerAliasInUse) == (aliases.count(upper(words[5])) == 1));
                }
                continue;
            }
            const bool open = aliases.count(upper(words[1])) == 1;
            if (result == kSequencerOk) FUZZ_CHECK(open);
            if (result == kSequencerUnknownAlias) FUZZ_CHECK(!open);
            if (verb == "CLOSE" && result == kSequencerOk) aliases.erase(upper(words[1]));
            if (verb == "STATUS" && result == kSequencerOk && reply == "playing") FUZZ_CHECK(!rec.finishAtOnce);
        }
        FUZZ_CHECK(rec.live.size() == aliases.size());
    }
    FUZZ_CHECK(rec.live.empty());
    FUZZ_CHECK(static_cast<int>(rec.closed.size()) == rec.nextId);
    return 0;
}

// The pieces lie in the current directory: one to open, one in another
// letter case, and a folder that only looks like one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto& dir = tovrik::fuzz::scratchDir();
    std::ofstream(dir / "A.MID") << "MThd";
    std::ofstream(dir / "b.mid") << "MThd";
    std::filesystem::create_directory(dir / "D.MID");
    std::filesystem::current_path(dir);
    return 0;
}
