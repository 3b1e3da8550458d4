/*
 * Shows the edit bar held in game_.frm_Edit as a small tool window of palette and command buttons.
 * A click runs the game's handler through MainWindow::run, and the model's state comes back
 * through rebuild and sync, which copy pictures, place and enabled flags to the widgets. Closing
 * by the user unloads the bar in the game, while closeWithoutUnload only closes the window.
 */
#include "platform/qt/edit_bar_window.h"

#include <QCloseEvent>
#include <QPixmap>

#include "editor/edit_bar.h"
#include "editor/level_check.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_sheets.h"

namespace tovrik {

EditBarWindow::EditBarWindow(GameState& game, MainWindow& main)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      game_(game), main_(main) {
    setWindowTitle("EDIT BAR");
    setObjectName("frm_Edit");
    setFixedSize(EditBar::ClientWidth, EditBar::ClientHeight);
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString("ssr_Object%1").arg(i));
        // One pixel wider than the step, so neighbours share a column: button 0 covers x 0 to 40,
        // button 1 covers 40 to 80.
        b->setGeometry(40 * i, 0, 41, 38);
        b->setIconSize(QSize(32, 32));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, i] { main_.run([this, i] { ssr_Object_Click(game_, static_cast<std::int16_t>(i)); }); });
        palette_[static_cast<std::size_t>(i)] = b;
    }
    // The buttons stand right of the palette, one cell apart.
    int left = 40 * 7;
    // The click handler outlives this constructor, so it copies the function pointer; left is
    // captured by reference to advance from one call to the next.
    auto add = [this, &left](Button EditBar::*model, const char* name, void (*handler)(GameState&)) {
        auto* b = new QPushButton(QString::fromStdString((game_.frm_Edit.*model).caption), this);
        b->setObjectName(name);
        b->setGeometry(left, 0, 41, 38);
        left += 40;
        connect(b, &QPushButton::clicked, this, [this, handler] { main_.run([this, handler] { handler(game_); }); });
        buttons_.push_back({b, model});
    };
#define TOVRIK_BAR_BUTTON(name, caption, handler) add(&EditBar::name, #name, handler);
    TOVRIK_EDIT_BAR_BUTTONS(TOVRIK_BAR_BUTTON)
#undef TOVRIK_BAR_BUTTON
}

void EditBarWindow::rebuild() {
    for (int i = 0; i < 7; ++i) {
        const Surface& s = game_.frm_Edit.ssr_Object[static_cast<std::size_t>(i)];
        // An empty surface leaves the button's previous icon in place.
        if (!s.empty()) palette_[static_cast<std::size_t>(i)]->setIcon(QPixmap::fromImage(imageFromSurface(s).copy()));
    }
    move(game_.frm_Edit.left, game_.frm_Edit.top);
    sync();
}

void EditBarWindow::sync() {
    // Runs after every handler: a button whose state stands is left alone.
    for (const auto& [widget, model] : buttons_) {
        const bool enabled = (game_.frm_Edit.*model).enabled;
        if (widget->isEnabled() != enabled) widget->setEnabled(enabled);
    }
}

// Null when the bar has no widget for that model button.
QPushButton* EditBarWindow::button(Button EditBar::*model) const {
    for (const auto& b : buttons_)
        if (b.model == model) return b.widget;
    return nullptr;
}

void EditBarWindow::closeWithoutUnload() {
    // Must be set before close(), which calls closeEvent before it returns; otherwise the bar
    // would be unloaded a second time.
    closingQuietly_ = true;
    close();
}

void EditBarWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closingQuietly_) return;
    // The bar's own close button: the game unloads the bar.
    main_.run([this] { unloadEditBar(game_); });
}

}  // namespace tovrik
