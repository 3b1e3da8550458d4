// The Qt tests' main: offscreen unless a display is asked for, and folders of
// their own for the lock, the profile and the game data, so a run never
// touches the player's.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform) setenv("QT_QPA_PLATFORM", "offscreen", 1);

    std::string base = (std::filesystem::temp_directory_path() / "tovrik-qt-XXXXXX").string();
    if (!mkdtemp(base.data())) return 2;
    for (const char* sub : {"runtime", "config", "data"}) std::filesystem::create_directory(std::filesystem::path(base) / sub);
    chmod((base + "/runtime").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (base + "/runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);

    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    return result;
}
