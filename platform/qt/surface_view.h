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
    // A view covers every pixel of itself, so Qt paints nothing beneath it:
    // a counter's change repaints the counter alone, not the board under it.
    SurfaceView(Surface* surface, QWidget* parent);
    // Hands Qt only what changed in the surface since it was last shown, and
    // paints it at once: each view reaches the X server on its own, so a step's
    // cells and its counter go as what they are, not as the box around both,
    // and no paint request has to wake the event loop again.
    void showChanges();
    std::function<void(QMouseEvent*)> onMousePress;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The view draws no focus frame, so the keyboard coming or going repaints
    // nothing: Qt's default would send the whole board to the X server again.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Surface* surface_;
};

}  // namespace tovrik
