#include "platform/qt/surface_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include "platform/qt/qt_sheets.h"

namespace tovrik {

namespace {
// Two rows of cells across the whole board.
constexpr int BandPixels = 640 * 64;
}  // namespace

SurfaceView::SurfaceView(Surface* surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceView::showChanges() {
    if (!surface_) return;
    const Rect r = surface_->takeDirty();
    if (r.empty()) return;
    // Qt keeps, for as long as the window lives, a copy buffer the size of the
    // largest piece it ever sent the X server without a shared picture: a new
    // board goes in bands of a few cell rows, so that buffer stays a band's
    // size instead of the board's. A step's cells are far below one band.
    const int rows = std::max(1, BandPixels / r.w);
    for (int y = r.y; y < r.y + r.h; y += rows) repaint(r.x, y, r.w, std::min(rows, r.y + r.h - y));
}

void SurfaceView::paintEvent(QPaintEvent* event) {
    if (!surface_ || surface_->empty()) return;
    QPainter painter(this);
    // The painter maps the widget's pixels onto whole device pixels; without
    // smoothing each pixel becomes a square block.
    const QImage image = imageFromSurface(*surface_);
    const QRect whole(0, 0, surface_->width, surface_->height);
    // Piece by piece: a region of several rectangles (the board around a
    // counter) drawn at once is cut into lines and spread over a thread pool.
    for (const QRect& piece : event->region()) {
        const QRect r = piece & whole;
        painter.setClipRect(r);
        painter.drawImage(r, image, r);
    }
}

void SurfaceView::focusInEvent(QFocusEvent*) {}
void SurfaceView::focusOutEvent(QFocusEvent*) {}

void SurfaceView::mousePressEvent(QMouseEvent* event) {
    if (onMousePress) onMousePress(event);
    QWidget::mousePressEvent(event);
}

}  // namespace tovrik
