#pragma once
// Shows a game surface, pixel for pixel, scaled by whole numbers on
// high-density screens so it never blurs.

#include <QWidget>
#include <functional>

#include "model/surface.h"

namespace tovrik {

class SurfaceView : public QWidget {
    Q_OBJECT
public:
    SurfaceView(const Surface* surface, QWidget* parent);
    void setSurface(const Surface* surface) { surface_ = surface; update(); }
    std::function<void(QMouseEvent*)> onMousePress;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const Surface* surface_;
};

}  // namespace tovrik
