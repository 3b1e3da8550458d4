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

    // The look of a text drawn where its picture is missing.
    enum class TextKind { Title, Line, Link };

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* picture(const QString& name, const QString& resource, const QString& fallbackText, QRect where,
                    TextKind kind);

    GameState& game_;
    SurfaceView* icon_ = nullptr;
    QTimer timer_;
};

}  // namespace tovrik
