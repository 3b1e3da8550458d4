#pragma once
// The game directory. Every file the game and the level tool read or write in
// a folder of theirs goes through here, so the rules hold everywhere at once:
// a plain name only, a regular file that really lies in the folder (no link
// leading out, no folder, FIFO or device), reads bounded by what the caller
// can use, and one safe write that leaves either the old file or the new one,
// never a part of either.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/level_record.h"

namespace tovrik {

// The steps of a read or a safe write, in order; the fake fails any of them.
// Find is the lookup of a name a new file is to take.
enum class FileStep { Find, Open, Read, Write, Sync, Rename, SyncFolder };

enum class FileError {
    None,
    BadName,   // not a plain name: a separator, NUL, "." or ".."
    Missing,   // no file of that name
    NotAFile,  // a folder, FIFO, device, or a link that leads out or nowhere
    TooLarge,  // more bytes than the caller can use
    Taken,     // a new file was asked for and something has the name
    Failed,    // the system refused; sysError says why
};

struct FileResult {
    FileError error = FileError::None;
    int sysError = 0;
    std::string bytes;  // what was read
    bool ok() const { return error == FileError::None; }
};

// Text for the level tool's messages.
std::string describe(const FileResult& result);

// A file held open and read by position (the level file).
using OpenFile = PositionedBytes;

// What a write does with an old file longer than the new bytes.
enum class OldTail { Drop, Keep };

class GameDir {
public:
    virtual ~GameDir() = default;

    // The whole file when it holds at most `limit` bytes; TooLarge without
    // reading on when it holds more.
    virtual FileResult read(const std::filesystem::path& folder, const std::string& name, std::size_t limit) = 0;
    // The first `count` bytes, however long the file is.
    virtual FileResult readStart(const std::filesystem::path& folder, const std::string& name, std::size_t count) = 0;
    // Opens the file for reading by position; null with `error` set when it cannot be.
    virtual std::unique_ptr<OpenFile> open(const std::filesystem::path& folder, const std::string& name,
                                           FileResult& error) = 0;
    // Replaces the file (or makes it) with exactly `bytes`, or with `bytes`
    // followed by what the old file held beyond them. On any failure the old
    // file stays as it was and no other file is left.
    virtual FileResult write(const std::filesystem::path& folder, const std::string& name, std::string_view bytes,
                             OldTail tail = OldTail::Drop) = 0;
    // As write, but only where nothing of that name exists: Taken when
    // something does, the real reason when the folder cannot tell.
    virtual FileResult create(const std::filesystem::path& folder, const std::string& name, std::string_view bytes) = 0;
    // Whether a new file may take the name: None when nothing has it, Taken
    // when anything at all does (a file, a folder, even a dangling link), and
    // the real reason when the folder cannot tell (no search permission, too
    // long a name).
    virtual FileResult lookUp(const std::filesystem::path& folder, const std::string& name) = 0;
    // Takes away the temporary files of safe writes whose writer was killed
    // before it finished; those of a writer still running stay. How many went.
    virtual int sweepParts(const std::filesystem::path& folder) = 0;
};

// The real game directory on POSIX calls.
class PosixGameDir : public GameDir {
public:
    FileResult read(const std::filesystem::path& folder, const std::string& name, std::size_t limit) override;
    FileResult readStart(const std::filesystem::path& folder, const std::string& name, std::size_t count) override;
    std::unique_ptr<OpenFile> open(const std::filesystem::path& folder, const std::string& name,
                                   FileResult& error) override;
    FileResult write(const std::filesystem::path& folder, const std::string& name, std::string_view bytes,
                     OldTail tail = OldTail::Drop) override;
    FileResult create(const std::filesystem::path& folder, const std::string& name, std::string_view bytes) override;
    FileResult lookUp(const std::filesystem::path& folder, const std::string& name) override;
    int sweepParts(const std::filesystem::path& folder) override;

protected:
    // Called before each step: 0 lets it run, an errno value makes it fail so.
    virtual int beforeStep(FileStep, const std::string& /*name*/) { return 0; }

private:
    FileResult readBounded(const std::filesystem::path& folder, const std::string& name, std::size_t limit,
                           bool refuseMore);
    FileResult replace(const std::filesystem::path& folder, const std::string& name, std::string_view bytes,
                       OldTail tail, bool mustBeNew);
};

}  // namespace tovrik
