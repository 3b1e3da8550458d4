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
    // An opaque view covers what lies beneath it; a view laid over another
    // surface view is better left not opaque, so that the one beneath keeps a
    // rectangular paint region and Qt draws it in one piece on this thread.
    SurfaceView(Surface* surface, QWidget* parent, bool opaque = true);
    void setSurface(Surface* surface) { surface_ = surface; update(); }
    // Hands Qt only what changed in the surface since it was last shown.
    void showChanges();
    std::function<void(QMouseEvent*)> onMousePress;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Surface* surface_;
};

}  // namespace tovrik
