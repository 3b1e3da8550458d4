// The single-instance lock: only a copy that really runs keeps another from starting.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/qt/qt_ports.h"

using namespace tovrik;
namespace fs = std::filesystem;

namespace {

// The path is read from the environment on each call, so it names the private runtime folder that
// the tests' main sets before any test runs.
fs::path lockPath() { return fs::path(qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString()) / "tovrik.lock"; }

void clear() {
    std::error_code ec;
    // Removes a file, a folder or a dangling link alike, since a link is not followed; the error
    // code keeps a failure from throwing.
    fs::remove_all(lockPath(), ec);
}

// A lock as a copy with this process id would have left it.
QByteArray lockOf(qint64 pid) {
    clear();
    QByteArray bytes;
    {
        QLockFile probe(QString::fromStdString(lockPath().string()));
        EXPECT_TRUE(probe.tryLock(0));
        QFile f(QString::fromStdString(lockPath().string()));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Read while the probe still holds the lock: its destructor removes the file at the end of
        // this block.
        bytes = f.readAll();
    }
    // QLockFile writes the process id as the first line. Only that is replaced; the rest, newline
    // included, still describes this program on this machine.
    const auto firstLine = bytes.indexOf('\n');
    return QByteArray::number(pid) + bytes.mid(firstLine);
}

void put(const QByteArray& bytes) {
    clear();
    QFile f(QString::fromStdString(lockPath().string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(InstanceLock, ALockThatShowsNoRunningCopyIsTakenOver) {
    // The child is reaped before its id is used, because an unreaped one would still count as an
    // existing process.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    std::vector<Case> cases = {
        {"empty", [] { put(""); }},
        {"garbage", [] { put("not a lock at all\n\xff\n"); }},
        {"dangling link", [] { clear(); fs::create_symlink("/nonexistent/tovrik.lock", lockPath()); }},
        {"process gone", [&] { put(lockOf(gone)); }},
    };
    // Whose program only root may see.
    if (!QFileInfo(QStringLiteral("/proc/1/exe")).symLinkTarget().isEmpty())
        cases.push_back({"another program", [] { put(lockOf(1)); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        QtProcess first;
        EXPECT_FALSE(first.AnotherInstanceRunning());
        // This copy holds the lock now: the next start ends.
        QtProcess second;
        // The second start asks from a process of its own. _exit leaves without running
        // destructors, so the child's copy of first cannot give up the parent's lock.
        const pid_t child = ::fork();
        if (child == 0) ::_exit(second.AnotherInstanceRunning() ? 0 : 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    clear();
}

TEST(InstanceLock, ALockInAFoldersPlaceLetsTheGameRun) {
    clear();
    fs::create_directory(lockPath());
    QtProcess process;
    EXPECT_FALSE(process.AnotherInstanceRunning());
    clear();
}

TEST(InstanceLock, ACopyThatRunsKeepsItsLock) {
    const pid_t running = ::fork();
    if (running == 0) {
        ::pause();
        ::_exit(0);
    }
    // The child is a fork of this test, so the id belongs to a live process running the same
    // program, unlike the case of process 1 above.
    put(lockOf(running));
    QtProcess process;
    EXPECT_TRUE(process.AnotherInstanceRunning());
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    {
        QtProcess after;
        EXPECT_FALSE(after.AnotherInstanceRunning()) << "killed, its lock is stale";
    }
    clear();
}

}  // namespace
