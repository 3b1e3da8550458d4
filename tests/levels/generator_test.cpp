// The generator's command line, run as the real program: refusals are one
// line and status 3, --time ends the search with the hardest level so far,
// a file it cannot write is named with the reason, and progress goes only
// to a terminal. And both level programs on a standard output that takes
// nothing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a program; its standard output goes to `out` when one is given.
Outcome run(const char* program, const std::string& args, const std::string& out = "") {
    const auto dir = std::filesystem::temp_directory_path() / ("tovrik-generator-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string command = std::string("'") + program + "' " + args + " > '" +
                                (out.empty() ? (dir / "out").string() : out) + "' 2> '" + (dir / "err").string() + "'";
    const int raw = std::system(command.c_str());
    Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, contents(dir / "out"), contents(dir / "err")};
    std::filesystem::remove_all(dir);
    return r;
}

Outcome generator(const std::string& args) { return run(TOVRIK_GENERATOR, args); }

}  // namespace

TEST(GeneratorCommandLine, RefusesAndStopsWithOneLineEach) {
    const struct {
        const char* args;
        int status;
        const char* err;  // a part of the one line on standard error, or "" for none
    } cases[] = {
        {"level --seed", 3, "option --seed needs a value"},
        {"level --fast", 3, "unknown option --fast"},
        {"level -- --seed 3", 3, "too many arguments"},  // after "--" no option
        {"level --time inf", 3, "--time must be a number of seconds above 0"},
        {"level --size 5x4 --crates 2 -o /dev/full", 1, "cannot write /dev/full: not a regular file inside the folder"},
        // a difficulty no room of this size reaches: only the time ends it
        {"level --size 5x4 --crates 2 --difficulty 10000 --tries 1000000 --time 0.5", 0,
         "the time limit stopped the search after"},
        {"level --size 5x4 --crates 2 --time=60", 0, ""},
        {"climb /nonexistent/levels.tvk 1", 1, "cannot read /nonexistent/levels.tvk"},
        {"climb " TOVRIK_SOURCE_DIR "/assets/data/tovrik.tvk 101", 1, "has no level 101"},
        {"climb " TOVRIK_SOURCE_DIR "/assets/data/tovrik.tvk 0", 3, "LEVEL must be a whole number from 1"},
        {"climb " TOVRIK_SOURCE_DIR "/assets/data/tovrik.tvk 12 3", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = generator(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\r'), std::string::npos);  // no progress without a terminal
        EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        if (c.status == 0) {
            EXPECT_NE(r.out.find("\nsolution: "), std::string::npos) << r.out;
        }
    }
}

// A level or a solution printed into a full disk is lost: said so, and the
// status is not 0, so that a script does not keep a cut one.
TEST(LevelProgramsOutput, AStandardOutputThatTakesNothingIsAFailure) {
    const std::string level = std::string("'") + TOVRIK_SOURCE_DIR + "/assets/data/tovrik.tvk'";
    const struct {
        const char* program;
        std::string args;
    } cases[] = {
        {TOVRIK_GENERATOR, "level --size 5x4 --crates 2"},
        {TOVRIK_LEVELS, "export " + level + " -n 1"},
        {TOVRIK_LEVELS, "--help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = run(c.program, c.args, "/dev/full");
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find("cannot write standard output"), std::string::npos) << r.err;
    }
}
