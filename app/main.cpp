// Starts the game on the desktop and runs the event loop.

#include <QApplication>
#include <QIcon>

#include <cstdlib>
#include <string>

#include "platform/qt/game_session.h"

namespace {

// A relative XDG value names nothing (the XDG rule says to ignore it), yet
// the toolkit and the libraries under it would take it relative to the game
// directory: make a runtime folder there, look for the session bus, fonts
// and logging rules in it. They are dropped before anything reads them.
void dropRelativeXdgValues() {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        if (value && value[0] != '/') ::unsetenv(name);
    }
    for (const char* name : {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS"}) {
        const char* value = std::getenv(name);
        if (!value) continue;
        std::string kept;
        const std::string list = value;
        for (std::size_t start = 0; start <= list.size();) {
            std::size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            if (end > start && list[start] == '/') kept += (kept.empty() ? "" : ":") + list.substr(start, end - start);
            start = end + 1;
        }
        if (kept == list) continue;
        // None left: unset, so the usual folders hold again.
        if (kept.empty()) ::unsetenv(name);
        else ::setenv(name, kept.c_str(), 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    dropRelativeXdgValues();
    // A step changes a few cells. Copying them to the X server costs less
    // than a picture shared with it, which Qt must wait on (a round trip to
    // the server) before painting into the same place again.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName("tovrik");
    QApplication::setWindowIcon(QIcon(":/icons/tovrik-32.png"));

    tovrik::GameSession session;
    if (!session.start()) return 0;
    return app.exec();
}
