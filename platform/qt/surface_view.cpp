#include "platform/qt/surface_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/qt/qt_sheets.h"

namespace tovrik {

SurfaceView::SurfaceView(Surface* surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceView::showChanges() {
    if (!surface_) return;
    const Rect r = surface_->takeDirty();
    if (!r.empty()) repaint(r.x, r.y, r.w, r.h);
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

void SurfaceView::mousePressEvent(QMouseEvent* event) {
    if (onMousePress) onMousePress(event);
    QWidget::mousePressEvent(event);
}

}  // namespace tovrik
