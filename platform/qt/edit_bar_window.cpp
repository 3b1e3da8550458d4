/*
 * Shows the edit bar as a fixed-size tool window: seven picture buttons and three captioned ones,
 * whose clicks go through MainWindow::run to the game's handlers and so end in a sync. The game
 * state stays the source: rebuild and sync copy pictures, place and enabled flags out of
 * game_.frm_Edit. Pictures and place are missing until the first rebuild, which therefore has to
 * precede showing the bar.
 */
#include "platform/qt/edit_bar_window.h"

#include <QCloseEvent>
#include <QPixmap>
#include <utility>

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
        // One pixel wider than the 40-pixel step, so neighbours share a column: button 1 covers 40
        // to 80 and button 2 starts at 80.
        b->setGeometry(40 * i, 0, 41, 38);
        b->setIconSize(QSize(32, 32));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, i] { main_.run([this, i] { ssr_Object_Click(game_, static_cast<std::int16_t>(i)); }); });
        palette_[static_cast<std::size_t>(i)] = b;
    }
    auto make = [this](const Button& model, int left, const char* name) {
        auto* b = new QPushButton(QString::fromStdString(model.caption), this);
        b->setObjectName(name);
        b->setGeometry(left, 0, 41, 38);
        return b;
    };
    edit_ = make(game_.frm_Edit.btn_Edit, 280, "btn_Edit");
    test_ = make(game_.frm_Edit.btn_Test, 320, "btn_Test");
    exit_ = make(game_.frm_Edit.btn_Exit, 360, "btn_Exit");
    connect(edit_, &QPushButton::clicked, this, [this] { main_.run([this] { btn_Edit_Click(game_); }); });
    connect(test_, &QPushButton::clicked, this, [this] { main_.run([this] { btn_Test_Click(game_); }); });
    connect(exit_, &QPushButton::clicked, this, [this] { main_.run([this] { btn_Exit_Click(game_); }); });
}

void EditBarWindow::rebuild() {
    for (int i = 0; i < 7; ++i) {
        const Surface& s = game_.frm_Edit.ssr_Object[static_cast<std::size_t>(i)];
        // An empty surface leaves the button with the icon it had.
        if (!s.empty()) palette_[static_cast<std::size_t>(i)]->setIcon(QPixmap::fromImage(imageFromSurface(s).copy()));
    }
    // A bar the player has dragged goes back to the model's place here, as its own moves are not
    // recorded.
    move(game_.frm_Edit.left, game_.frm_Edit.top);
    sync();
}

void EditBarWindow::sync() {
    // Runs after every handler: a button whose state stands is left alone.
    for (auto [button, model] : {std::pair{edit_, &game_.frm_Edit.btn_Edit}, std::pair{test_, &game_.frm_Edit.btn_Test},
                                 std::pair{exit_, &game_.frm_Edit.btn_Exit}})
        if (button->isEnabled() != model->enabled) button->setEnabled(model->enabled);
}

void EditBarWindow::closeWithoutUnload() {
    // Set before close(), which calls closeEvent at once; otherwise that would unload a bar the
    // game has already unloaded.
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
