// Where the profile lives: XDG_CONFIG_HOME when it is an absolute path, else
// the home's .config; never the root folder, whatever the environment holds.

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/qt/qt_ports.h"

using namespace tovrik;

namespace {

// Sets or unsets a variable for one case and puts it back afterwards.
class Env {
public:
    Env(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~Env() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProfilePath, AbsoluteXdgOrTheHomeNeverTheRoot) {
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    const std::string ini = "/.config/tovrik/tovrik.ini";
    // A user whose home is the root folder keeps no profile there.
    const std::string systemProfile = std::string(pw->pw_dir) == "/" ? "" : pw->pw_dir + ini;
    struct Case {
        const char* what;
        std::optional<std::string> config, home;
        std::string path;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME", "/cfg", "/home/p", "/cfg/tovrik/tovrik.ini"},
        {"no XDG_CONFIG_HOME", std::nullopt, "/home/p", "/home/p" + ini},
        {"an empty one", "", "/home/p", "/home/p" + ini},
        {"a relative one is passed over", "rel/cfg", "/home/p", "/home/p" + ini},
        {"a home with a slash behind", std::nullopt, "/home/p/", "/home/p" + ini},
        {"a home of bytes that are not UTF-8", std::nullopt, "/home/h\xe9me", "/home/h\xe9me" + ini},
        {"no HOME: the system's home for the user", std::nullopt, std::nullopt, systemProfile},
        {"a relative HOME likewise", std::nullopt, "somewhere", systemProfile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Env config("XDG_CONFIG_HOME", c.config), home("HOME", c.home);
        const std::string path = QtProfile::profilePath();
        EXPECT_EQ(path, c.path);
        EXPECT_NE(path.rfind("//", 0), 0u);
    }
}

}  // namespace
