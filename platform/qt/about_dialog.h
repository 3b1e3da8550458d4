#pragma once
// The About window, built from its model each time it is shown.

#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <array>

#include "core/game_state.h"

namespace tovrik {

class SurfaceView;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(GameState& game, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* picture(const QString& resource, const QString& fallbackText, QRect where, bool link);

    GameState& game_;
    SurfaceView* icon_ = nullptr;
    QTimer timer_;
};

}  // namespace tovrik
