// The single-instance lock: a copy that runs on a game directory keeps a
// second one there from starting, whatever runtime folder either is given,
// and leaves nothing behind that could keep a later start out.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "driver.h"
#include "platform/qt/qt_ports.h"

using namespace tovrik;
using tovrik::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// A copy of the game that has started in `dir` and runs until killed.
pid_t runningCopy(const fs::path& dir, const fs::path& runtime) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        if (::chdir(dir.c_str()) != 0) ::_exit(2);
        QtProcess process;
        const char started = process.AnotherInstanceRunning() ? 'n' : 'y';
        if (::write(ready[1], &started, 1) != 1) ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char started = 0;
    EXPECT_EQ(::read(ready[0], &started, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(started, 'y');
    return pid;
}

// Whether a copy started now in `dir` with this runtime folder would end at once.
bool secondStartEnds(const fs::path& dir, const fs::path& runtime) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        if (::chdir(dir.c_str()) != 0) ::_exit(2);
        QtProcess process;
        ::_exit(process.AnotherInstanceRunning() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(InstanceLock, OneCopyPerGameDirectoryWhateverItsRuntimeFolder) {
    TempDir game, other, runA, runB;
    const pid_t first = runningCopy(game.path(), runA.path());
    EXPECT_TRUE(secondStartEnds(game.path(), runA.path()));
    EXPECT_TRUE(secondStartEnds(game.path(), runB.path())) << "another runtime folder, the same game directory";
    EXPECT_TRUE(secondStartEnds(game.path(), "relative/run")) << "a relative runtime folder changes nothing";
    EXPECT_FALSE(secondStartEnds(other.path(), runA.path())) << "another game directory runs beside it";
    EXPECT_EQ(std::distance(fs::directory_iterator(game.path()), {}), 0) << "the lock writes nothing";

    // However the first copy ends, nothing of its lock is left to keep the next one out.
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    EXPECT_FALSE(secondStartEnds(game.path(), runA.path()));
}

}  // namespace
