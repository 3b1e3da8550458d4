// Starts the game on the desktop and runs the event loop.

#include <QApplication>
#include <QIcon>

#include "platform/qt/game_session.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("tovrik");
    QApplication::setWindowIcon(QIcon(":/icons/tovrik-32.png"));

    tovrik::GameSession session;
    if (!session.start()) return 0;
    return app.exec();
}
