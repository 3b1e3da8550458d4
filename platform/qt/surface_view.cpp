#include "platform/qt/surface_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/qt/qt_sheets.h"

namespace tovrik {

SurfaceView::SurfaceView(const Surface* surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceView::paintEvent(QPaintEvent*) {
    if (!surface_ || surface_->empty()) return;
    QPainter painter(this);
    const int scale = std::max(1, static_cast<int>(std::floor(devicePixelRatioF())));
    QImage image = imageFromSurface(*surface_);
    if (scale > 1) image = image.scaled(image.width() * scale, image.height() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image.setDevicePixelRatio(scale);
    painter.drawImage(QPoint(0, 0), image);
}

void SurfaceView::mousePressEvent(QMouseEvent* event) {
    if (onMousePress) onMousePress(event);
    QWidget::mousePressEvent(event);
}

}  // namespace tovrik
