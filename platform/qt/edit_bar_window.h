#pragma once
// The edit bar: a small tool window above the others with the palette and
// the "&Edit", "&Test" and "E&xit" buttons.

#include <QPushButton>
#include <QWidget>
#include <array>
#include <vector>

#include "core/game_state.h"

namespace tovrik {

class MainWindow;

class EditBarWindow : public QWidget {
    Q_OBJECT
public:
    EditBarWindow(GameState& game, MainWindow& main);
    // New palette pictures and place, from the model.
    void rebuild();
    // Button states from the model.
    void sync();
    // Closes the window when the game has already unloaded the bar.
    void closeWithoutUnload();
    QPushButton* paletteButton(int i) const { return palette_[static_cast<std::size_t>(i)]; }
    // The widget that shows one of the bar's buttons.
    QPushButton* button(Button EditBar::*model) const;
    QPushButton* editButton() const { return button(&EditBar::btn_Edit); }
    QPushButton* testButton() const { return button(&EditBar::btn_Test); }
    QPushButton* exitButton() const { return button(&EditBar::btn_Exit); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    GameState& game_;
    MainWindow& main_;
    std::array<QPushButton*, 7> palette_{};
    struct BarButton {
        QPushButton* widget;
        Button EditBar::*model;
    };
    std::vector<BarButton> buttons_;
    bool closingQuietly_ = false;
};

}  // namespace tovrik
