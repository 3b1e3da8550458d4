#pragma once
// The edit bar: a small tool window above the others with the palette and
// the "&Edit", "&Test" and "E&xit" buttons.

#include <QPushButton>
#include <QWidget>
#include <array>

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
    QPushButton* editButton() const { return edit_; }
    QPushButton* testButton() const { return test_; }
    QPushButton* exitButton() const { return exit_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    GameState& game_;
    MainWindow& main_;
    std::array<QPushButton*, 7> palette_{};
    QPushButton* edit_ = nullptr;
    QPushButton* test_ = nullptr;
    QPushButton* exit_ = nullptr;
    bool closingQuietly_ = false;
};

}  // namespace tovrik
