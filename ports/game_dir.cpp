#include "ports/game_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <random>
#include <system_error>

#include "model/names.h"
#include "model/game_files.h"

namespace tovrik {

namespace fs = std::filesystem;

std::string describe(const FileResult& result) {
    switch (result.error) {
        case FileError::None: return "done";
        case FileError::BadName: return "not a plain file name";
        case FileError::Missing: return "no such file";
        case FileError::NotAFile: return "not a regular file inside the folder";
        case FileError::TooLarge: return "too large";
        case FileError::Taken: return "the name is already in use";
        case FileError::Failed: return std::strerror(result.sysError);
    }
    return "failed";
}

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

FileResult fault(FileError error, int sysError = 0) { return FileResult{error, sysError, {}}; }

fs::path base(const fs::path& folder) { return folder.empty() ? fs::path(".") : folder; }

int openFolder(const fs::path& folder) {
    return ::open(base(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The regular file `name` stands for in the folder: itself, or the file a
// link points to when that file lies in the same folder. `real` is its name.
FileResult resolve(int dirFd, const fs::path& folder, const std::string& name, std::string& real, struct stat& st) {
    if (!isPlainFileName(name)) return fault(FileError::BadName);
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? fault(FileError::Missing) : fault(FileError::Failed, errno);
    real = name;
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const fs::path target = fs::canonical(base(folder) / name, ec);
        if (ec) return fault(FileError::NotAFile);
        const fs::path inside = fs::canonical(base(folder), ec);
        if (ec) return fault(FileError::Failed, ec.value());
        if (target.parent_path() != inside) return fault(FileError::NotAFile);
        real = target.filename().string();
        if (::fstatat(dirFd, real.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fault(FileError::NotAFile);
    }
    if (!S_ISREG(st.st_mode)) return fault(FileError::NotAFile);
    return {};
}

// Opens a resolved name for reading; never follows a link and never waits
// on a FIFO put in its place since it was looked at.
int openForReading(int dirFd, const std::string& real, FileResult& result) {
    const int fd = ::openat(dirFd, real.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result = errno == ELOOP ? fault(FileError::NotAFile) : fault(FileError::Failed, errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result = fault(FileError::NotAFile);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Up to `count` bytes at `offset`; false on a read error.
// The buffer grows with what is read, never to the limit at once: a limit
// is what a caller can bear, not what a file usually holds.
bool readAt(int fd, std::int64_t offset, std::size_t count, std::string& out) {
    out.clear();
    std::size_t got = 0;
    while (got < count) {
        if (out.size() == got) out.resize(got + std::min<std::size_t>(count - got, std::max<std::size_t>(got, 1 << 16)));
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    // The buffer grew in steps of up to 64 KB; what is kept (a piece of music
    // for the whole game) keeps only its own bytes.
    if (out.capacity() - got > 4096) out.shrink_to_fit();
    return true;
}

// The writer's process id is in the name, so a later start can tell the
// file of a writer that was killed from one that is being written.
std::string temporaryName() {
    static std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    char name[64];
    std::snprintf(name, sizeof name, "%s%ld-%012llx%s", PartFilePrefix, static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull), PartFileSuffix);
    return name;
}

constexpr pid_t UnknownWriter = -1;

// The writer of a temporary file of ours, from its name; UnknownWriter for
// one an earlier version wrote without it, 0 for any other name.
pid_t writerOf(std::string_view name) {
    const std::string_view prefix = PartFilePrefix, suffix = PartFileSuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return 0;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto hex = [](std::string_view s) {
        return s.size() == 12 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    };
    const auto dash = middle.find('-');
    if (dash == std::string_view::npos) return hex(middle) ? UnknownWriter : 0;
    if (dash == 0 || dash > 9 || !hex(middle.substr(dash + 1))) return 0;
    long pid = 0;
    for (const char c : middle.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return static_cast<pid_t>(pid);
}

class PosixOpenFile : public OpenFile {
public:
    PosixOpenFile(int fd, std::int64_t size) : fd_(fd), size_(size) {}
    std::int64_t size() const override { return size_; }
    std::optional<std::string> readAt(std::int64_t offset, std::size_t count) override {
        std::string out;
        if (!tovrik::readAt(fd_.get(), offset, count, out)) return std::nullopt;
        return out;
    }

private:
    Fd fd_;
    std::int64_t size_;
};

}  // namespace

FileResult PosixGameDir::readBounded(const fs::path& folder, const std::string& name, std::size_t limit,
                                     bool refuseMore) {
    if (!isPlainFileName(name)) return fault(FileError::BadName);
    Fd dir(openFolder(folder));
    if (dir.get() < 0) return errno == ENOENT ? fault(FileError::Missing) : fault(FileError::Failed, errno);
    std::string real;
    struct stat st {};
    FileResult result = resolve(dir.get(), folder, name, real, st);
    if (!result.ok()) return result;
    if (const int e = beforeStep(FileStep::Open, name)) return fault(FileError::Failed, e);
    Fd fd(openForReading(dir.get(), real, result));
    if (fd.get() < 0) return result;
    if (::fstat(fd.get(), &st) != 0) return fault(FileError::Failed, errno);
    if (refuseMore && static_cast<std::uint64_t>(st.st_size) > limit) return fault(FileError::TooLarge);
    if (const int e = beforeStep(FileStep::Read, name)) return fault(FileError::Failed, e);
    // One byte more than allowed tells a file that grew since fstat.
    const std::size_t want = refuseMore ? limit + 1 : limit;
    if (!readAt(fd.get(), 0, want, result.bytes)) return fault(FileError::Failed, errno);
    if (refuseMore && result.bytes.size() > limit) return fault(FileError::TooLarge);
    return result;
}

FileResult PosixGameDir::read(const fs::path& folder, const std::string& name, std::size_t limit) {
    return readBounded(folder, name, limit, true);
}

FileResult PosixGameDir::readStart(const fs::path& folder, const std::string& name, std::size_t count) {
    return readBounded(folder, name, count, false);
}

std::unique_ptr<OpenFile> PosixGameDir::open(const fs::path& folder, const std::string& name, FileResult& error) {
    error = {};
    if (!isPlainFileName(name)) {
        error = fault(FileError::BadName);
        return nullptr;
    }
    Fd dir(openFolder(folder));
    if (dir.get() < 0) {
        error = fault(FileError::Failed, errno);
        return nullptr;
    }
    std::string real;
    struct stat st {};
    error = resolve(dir.get(), folder, name, real, st);
    if (!error.ok()) return nullptr;
    if (const int e = beforeStep(FileStep::Open, name)) {
        error = fault(FileError::Failed, e);
        return nullptr;
    }
    Fd fd(openForReading(dir.get(), real, error));
    if (fd.get() < 0) return nullptr;
    if (::fstat(fd.get(), &st) != 0) {
        error = fault(FileError::Failed, errno);
        return nullptr;
    }
    return std::make_unique<PosixOpenFile>(fd.release(), static_cast<std::int64_t>(st.st_size));
}

FileResult PosixGameDir::replace(const fs::path& folder, const std::string& name, std::string_view bytes,
                                 OldTail tail, bool mustBeNew) {
    if (!isPlainFileName(name)) return fault(FileError::BadName);
    Fd dir(openFolder(folder));
    if (dir.get() < 0) return fault(FileError::Failed, errno);

    std::string target = name;
    struct stat old {};
    if (mustBeNew)
        if (const int e = beforeStep(FileStep::Find, name)) return fault(FileError::Failed, e);
    const FileResult found = resolve(dir.get(), folder, name, target, old);
    const bool hadOld = found.ok();
    // Only what is really there takes the name; a lookup that failed says why.
    if (mustBeNew && (hadOld || found.error == FileError::NotAFile)) return fault(FileError::Taken);
    if (!hadOld && found.error != FileError::Missing) return found;

    Fd oldFd;
    if (hadOld && tail == OldTail::Keep) {
        FileResult opened;
        oldFd.reset(openForReading(dir.get(), target, opened));
        if (oldFd.get() < 0) return opened;
    }

    if (const int e = beforeStep(FileStep::Open, name)) return fault(FileError::Failed, e);
    std::string temp;
    Fd out;
    for (int attempt = 0; attempt < 100 && out.get() < 0; ++attempt) {
        temp = temporaryName();
        out.reset(::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (out.get() < 0 && errno != EEXIST) return fault(FileError::Failed, errno);
    }
    if (out.get() < 0) return fault(FileError::Failed, EEXIST);

    // From here a failure takes the temporary file away again; the old file was never touched.
    auto fail = [&](int e) {
        out.reset();
        ::unlinkat(dir.get(), temp.c_str(), 0);
        return fault(FileError::Failed, e);
    };

    if (const int e = beforeStep(FileStep::Write, name)) return fail(e);
    if (!writeAll(out.get(), bytes.data(), bytes.size())) return fail(errno);
    if (oldFd.get() >= 0) {
        std::string chunk;
        for (std::int64_t at = static_cast<std::int64_t>(bytes.size());; at += static_cast<std::int64_t>(chunk.size())) {
            if (!readAt(oldFd.get(), at, 1 << 16, chunk)) return fail(errno);
            if (chunk.empty()) break;
            if (!writeAll(out.get(), chunk.data(), chunk.size())) return fail(errno);
        }
    }
    // The player's own file keeps the permissions it had.
    if (hadOld) ::fchmod(out.get(), old.st_mode & 07777);

    if (const int e = beforeStep(FileStep::Sync, name)) return fail(e);
    if (::fsync(out.get()) != 0) return fail(errno);
    if (::close(out.release()) != 0) {
        const int e = errno;
        ::unlinkat(dir.get(), temp.c_str(), 0);
        return fault(FileError::Failed, e);
    }

    if (const int e = beforeStep(FileStep::Rename, name)) return fail(e);
    if (mustBeNew) {
        if (::renameat2(dir.get(), temp.c_str(), dir.get(), target.c_str(), RENAME_NOREPLACE) != 0) {
            const int e = errno;
            if (e == EEXIST) {
                ::unlinkat(dir.get(), temp.c_str(), 0);
                return fault(FileError::Taken);
            }
            if (e != EINVAL && e != ENOSYS) return fail(e);
            // A file system without the no-replace rename: a hard link never replaces either.
            if (::linkat(dir.get(), temp.c_str(), dir.get(), target.c_str(), 0) != 0) {
                const int le = errno;
                ::unlinkat(dir.get(), temp.c_str(), 0);
                return le == EEXIST ? fault(FileError::Taken) : fault(FileError::Failed, le);
            }
            ::unlinkat(dir.get(), temp.c_str(), 0);
        }
    } else if (::renameat(dir.get(), temp.c_str(), dir.get(), target.c_str()) != 0) {
        return fail(errno);
    }

    // The new file is in place; only its name may not yet be safe from a power cut.
    if (const int e = beforeStep(FileStep::SyncFolder, name)) return fault(FileError::Failed, e);
    if (::fsync(dir.get()) != 0) return fault(FileError::Failed, errno);
    return {};
}

FileResult PosixGameDir::write(const fs::path& folder, const std::string& name, std::string_view bytes, OldTail tail) {
    return replace(folder, name, bytes, tail, false);
}

FileResult PosixGameDir::create(const fs::path& folder, const std::string& name, std::string_view bytes) {
    return replace(folder, name, bytes, OldTail::Drop, true);
}

int PosixGameDir::sweepParts(const fs::path& folder) {
    const int fd = openFolder(folder);
    if (fd < 0) return 0;
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return 0;
    }
    int swept = 0;
    const std::time_t anHourAgo = std::time(nullptr) - 3600;
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t writer = writerOf(entry->d_name);
        if (writer == 0) continue;
        // A writer that runs (or may: another user's) keeps its file.
        if (writer > 0 && (writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        // One that names no writer is gone when it has not grown for an hour:
        // no save takes that long.
        if (writer == UnknownWriter && st.st_mtime > anHourAgo) continue;
        if (::unlinkat(::dirfd(listing), entry->d_name, 0) == 0) ++swept;
    }
    ::closedir(listing);
    return swept;
}

FileResult PosixGameDir::lookUp(const fs::path& folder, const std::string& name) {
    if (!isPlainFileName(name)) return fault(FileError::BadName);
    struct stat st {};
    Fd dir(openFolder(folder));
    if (dir.get() < 0) return fault(FileError::Failed, errno);
    if (const int e = beforeStep(FileStep::Find, name)) return fault(FileError::Failed, e);
    if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return fault(FileError::Taken);
    return errno == ENOENT ? FileResult{} : fault(FileError::Failed, errno);
}

}  // namespace tovrik
