// Starts the game on the desktop and runs the event loop.

#include <QApplication>
#include <QIcon>

#include "platform/qt/game_session.h"

int main(int argc, char** argv) {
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
