// The bare Qt 6 figure that bench/measure.py sets the game beside: a main
// window of the game's size with menus of the game's size, showing one
// picture and repainting two cells per arrow key. With --splash a small
// dialog comes first and Return on it opens the main window, as the game's
// splash does. With --timers it also runs the game's two timers: a tick
// every 100 ms that draws nothing (the goals' shimmer with no crate on a
// goal) and one every 500 ms that repaints the man's cell (his stance).

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

namespace {

constexpr int W = 640, H = 442, Cell = 32;

class Board : public QWidget {
public:
    Board() : image_(W, H, QImage::Format_RGB32) {
        setFixedSize(W, H);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) image_.setPixel(x, y, ((x / Cell + y / Cell) % 2) ? 0xFF606060u : 0xFF909090u);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.drawImage(e->rect(), image_, e->rect());
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int k = e->key();
        if (k != Qt::Key_Left && k != Qt::Key_Right && k != Qt::Key_Up && k != Qt::Key_Down) return;
        const int from = man_;
        man_ = (k == Qt::Key_Left || k == Qt::Key_Up) ? 5 : 6;
        for (int c : {from, man_}) fill(c, c == man_ ? QColor(0xC0, 0x40, 0x20) : QColor(0x90, 0x90, 0x90));
    }

public:
    void stance() {
        stance_ = !stance_;
        fill(man_, stance_ ? QColor(0xB0, 0x40, 0x20) : QColor(0xC0, 0x40, 0x20));
    }

private:
    void fill(int c, QColor colour) {
        const QRect r(c * Cell, 7 * Cell, Cell, Cell);
        QPainter p(&image_);
        p.fillRect(r, colour);
        update(r);
    }

    QImage image_;
    int man_ = 5;
    bool stance_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("BAREQT");
    for (const char* title : {"&Game", "&Level", "&Options", "&Edit", "&Help"}) {
        QMenu* m = window.menuBar()->addMenu(title);
        for (int i = 0; i < 12; ++i) m->addAction(QString("Entry &%1").arg(i))->setShortcut(QKeySequence(QString("Ctrl+%1").arg(i % 10)));
    }
    auto* board = new Board;
    window.setCentralWidget(board);
    bool splash = false;
    QTimer shimmer, stance;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--splash") == 0) splash = true;
        if (std::strcmp(argv[i], "--timers") == 0) {
            QObject::connect(&shimmer, &QTimer::timeout, [] {});
            QObject::connect(&stance, &QTimer::timeout, board, &Board::stance);
            shimmer.start(100);
            stance.start(500);
        }
    }
    if (splash) {
        auto* splash = new QDialog;
        splash->setWindowTitle("BAREQT SPLASH");
        splash->setFixedSize(401, 300);
        auto* ok = new QPushButton("&Continue", splash);
        ok->setDefault(true);
        ok->move(150, 250);
        QObject::connect(ok, &QPushButton::clicked, splash, &QDialog::accept);
        QObject::connect(splash, &QDialog::accepted, &window, [&] {
            window.show();
            window.activateWindow();
            board->setFocus();
        });
        splash->show();
    } else {
        window.show();
        window.activateWindow();
        board->setFocus();
    }
    return app.exec();
}
