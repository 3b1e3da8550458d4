#include "platform/qt/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSessionManager>
#include <QVBoxLayout>
#include <map>

#include "core/moving.h"
#include "editor/edit_bar.h"
#include "editor/level_check.h"
#include "files/replay.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/edit_bar_window.h"
#include "platform/qt/surface_view.h"
#include "core/animations.h"
#include "shell/music.h"
#include "shell/startup.h"

namespace tovrik {

namespace {

// The symbol the standard X keymap gives F7 while Ctrl and Alt are held: a
// console switch where the X server owns the console, F7 everywhere else.
constexpr quint32 SwitchToConsole7 = 0x1008FE07;

// Qt keys as the game's key codes.
int keyCode(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_F7: return 118;
        default: return key.nativeVirtualKey() == SwitchToConsole7 ? 118 : 0;
    }
}

bool isArrow(const QKeyEvent& key) {
    const int k = key.key();
    return k == Qt::Key_Left || k == Qt::Key_Up || k == Qt::Key_Right || k == Qt::Key_Down;
}

bool pressesButton(const QKeyEvent& key) {
    return !key.isAutoRepeat() &&
           (key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

int shiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? ShiftMask : 0) | (m & Qt::ControlModifier ? CtrlMask : 0) |
           (m & Qt::AltModifier ? AltMask : 0);
}

}  // namespace

MainWindow::MainWindow(GameState& game) : QMainWindow(nullptr), game_(game) {
    setWindowTitle("TOVRIK");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* central = new QWidget(this);
    central->setFixedSize(MainClientWidth, MainClientHeight);
    central->setObjectName("client");
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    board_ = new SurfaceView(&game_.image, central);
    board_->setObjectName("board");
    board_->setFixedSize(MainClientWidth, MainClientHeight);
    layout->addWidget(board_);
    board_->onMousePress = [this](QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        run([&] { Form_MouseDown(game_, static_cast<std::int16_t>(e->button()), static_cast<std::int16_t>(shiftState(e->modifiers())), p.x(), p.y()); });
    };

    level_ = new SurfaceView(&game_.pic_Level, board_);
    level_->setObjectName("pic_Level");
    level_->setGeometry(8, 16, 52, 23);
    step_ = new SurfaceView(&game_.pic_Step, board_);
    step_->setObjectName("pic_Step");
    step_->setGeometry(576, 16, 52, 23);
    // A press on a counter belongs to the counter, not to the board cell hidden beneath it.
    level_->setAttribute(Qt::WA_NoMousePropagation);
    step_->setAttribute(Qt::WA_NoMousePropagation);

    trace_ = new QPushButton(QString::fromStdString(game_.btn_Trace.caption), board_);
    trace_->setObjectName("btn_Trace");
    trace_->setGeometry(544, 408, 89, 25);
    trace_->setVisible(false);
    // Enter presses the focused button as Space does, as on a dialog.
    trace_->setAutoDefault(true);
    connect(trace_, &QPushButton::clicked, this, [this] { run([this] { btn_Trace_Click(game_); }); });

    setCentralWidget(central);
    layout->activate();
    buildMenus();
    // The whole window is as fixed as its client area: the window manager is
    // told minimum = maximum, so it offers neither a resize handle nor maximise.
    // Fixed before the window exists, so the window manager sees it at the first mapping.
    QMainWindow::layout()->setSizeConstraint(QLayout::SetFixedSize);
    QMainWindow::layout()->activate();
    syncFocusPolicies();

    connect(&sprite_, &QTimer::timeout, this, [this] { run([this] { tmr_Sprite_Timer(game_); }); });
    connect(&goal_, &QTimer::timeout, this, [this] { run([this] { tmr_Goal_Timer(game_); }); });
    connect(&icon_, &QTimer::timeout, this, [this] { run([this] { tmr_Icon_Timer(game_); }); });

    qApp->installEventFilter(this);

#ifndef QT_NO_SESSIONMANAGER
    // A logout asks about an edited level as the close box does.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (game_.unloaded || ending_ || !manager.allowsInteraction()) return;
        bool mayEnd = true;
        run([&] { mayEnd = mayEndWhileEditing(game_); });
        manager.release();
        if (!mayEnd) manager.cancel();
    });
#endif
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    delete editBar_;
}

void MainWindow::buildMenus() {
    entries_ = buildMenuTree(game_);
    QMenu* menu = nullptr;
    QMenu* submenu = nullptr;
    // A submenu's entries are one choice (character, background, scenery), so
    // they show radio marks; the model still says which one is ticked.
    QActionGroup* choice = nullptr;
    for (auto& e : entries_) {
        if (e.level == 1) {
            menu = menuBar()->addMenu(QString::fromStdString(e.item->caption));
            submenu = nullptr;
            continue;
        }
        QMenu* parent = (e.level == 3 && submenu) ? submenu : menu;
        if (e.isSeparator()) {
            parent->addSeparator();
            continue;
        }
        if (e.level == 2 && !e.click) {
            submenu = menu->addMenu(QString::fromStdString(e.item->caption));
            choice = new QActionGroup(submenu);
            choice->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
            QAction* group = submenu->menuAction();
            actions_.push_back({&e, group, e.item->caption, group->isEnabled(), group->isChecked()});
            continue;
        }
        QAction* a = parent->addAction(QString::fromStdString(e.item->caption));
        a->setObjectName(QString::fromStdString(e.name));
        if (!e.item->shortcut.empty()) {
            a->setShortcut(QKeySequence(QString::fromStdString(e.item->shortcut)));
            // Only where the game's menus are: the help window and the dialogs keep their keys.
            a->setShortcutContext(Qt::WindowShortcut);
            shortcuts_.append(a);
        }
        // Only the switches and the choice groups carry a tick.
        a->setCheckable(e.checkable);
        if (e.level == 3 && choice) choice->addAction(a);
        MenuEntry* entry = &e;
        connect(a, &QAction::triggered, this, [this, entry] {
            actionsFlipped_ = true;
            if (entry->item->enabled) run(entry->click);
            else sync();
        });
        actions_.push_back({&e, a, e.item->caption, a->isEnabled(), a->isChecked()});
    }
    sync();
}

QAction* MainWindow::action(const std::string& name) const {
    for (const auto& m : actions_)
        if (m.entry->name == name) return m.action;
    return nullptr;
}

// The goal shimmer and the music check do nothing while the window is
// minimised, so their timers rest until it comes back instead of waking the
// game ten times a second for nothing; coming back runs a sync that restarts them.
void MainWindow::syncTimer(QTimer& timer, const Timer& model, bool restsWhileMinimised) {
    if (model.enabled && model.interval > 0 && !(restsWhileMinimised && QWidget::isMinimized())) {
        if (timer.interval() != model.interval) timer.setInterval(model.interval);
        if (!timer.isActive()) timer.start();
    } else if (timer.isActive()) {
        timer.stop();
    }
}

void MainWindow::sync() {
    if (ending_) return;
    if (actionsFlipped_) {
        actionsFlipped_ = false;
        for (auto& m : actions_) m.checked = m.action->isChecked();
    }
    for (auto& [entry, a, caption, enabled, checked] : actions_) {
        const MenuItem& m = *entry->item;
        if (caption != m.caption) {
            caption = m.caption;
            a->setText(QString::fromStdString(caption));
        }
        if (enabled != m.enabled) {
            enabled = m.enabled;
            a->setEnabled(enabled);
        }
        if (entry->checkable && checked != m.checked) {
            checked = m.checked;
            a->setChecked(checked);
        }
    }
    if (trace_->isVisibleTo(this) != game_.btn_Trace.visible) {
        trace_->setVisible(game_.btn_Trace.visible);
        syncFocusPolicies();
    }
    if (trace_->isEnabled() != game_.btn_Trace.enabled) trace_->setEnabled(game_.btn_Trace.enabled);
    if (game_.btn_Trace.focusRequested) {
        game_.btn_Trace.focusRequested = false;
        if (trace_->isVisible()) trace_->setFocus(Qt::OtherFocusReason);
    }
    syncTimer(sprite_, game_.tmr_Sprite);
    syncTimer(goal_, game_.tmr_Goal, true);
    syncTimer(icon_, game_.tmr_Icon, true);
    if (editBar_) editBar_->sync();
    showChanges();
}

// While "&Trace" is shown no click on the board or a counter takes the
// keyboard from it; otherwise a click gives the keys to what was clicked.
void MainWindow::syncFocusPolicies() {
    const bool tracing = trace_->isVisibleTo(this);
    board_->setFocusPolicy(tracing ? Qt::NoFocus : Qt::StrongFocus);
    level_->setFocusPolicy(tracing ? Qt::NoFocus : Qt::ClickFocus);
    step_->setFocusPolicy(tracing ? Qt::NoFocus : Qt::ClickFocus);
}

void MainWindow::startTimers() {
    syncTimer(sprite_, game_.tmr_Sprite);
    syncTimer(goal_, game_.tmr_Goal, true);
}

int MainWindow::clientWidth() const { return MainClientWidth; }
int MainWindow::clientHeight() const { return MainClientHeight; }
bool MainWindow::isMinimized() const { return QWidget::isMinimized(); }

int MainWindow::screenWidth() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1024;
}
int MainWindow::screenHeight() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
}

void MainWindow::refresh() {
    if (handlerDepth_ == 0) showChanges();
}

void MainWindow::showChanges() {
    board_->showChanges();
    level_->showChanges();
    step_->showChanges();
}

void MainWindow::focusMainWindow() {
    activateWindow();
    board_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showAboutModal() {
    AboutDialog dialog(game_, isVisible() ? this : nullptr);
    dialog.exec();
    // Without a window manager nobody hands the keyboard back to the board.
    if (isVisible()) focusMainWindow();
}

void MainWindow::editBarChanged() {
    if (game_.frm_Edit.loaded) {
        if (!editBar_) {
            editBar_ = new EditBarWindow(game_, *this);
            // The game's shortcuts work while the player edits in the bar.
            editBar_->addActions(shortcuts_);
        }
        editBar_->rebuild();
        editBar_->setVisible(game_.frm_Edit.visible && !isMinimized());
    } else if (editBar_) {
        EditBarWindow* bar = editBar_;
        editBar_ = nullptr;
        bar->closeWithoutUnload();
        bar->deleteLater();
        // The player goes on in the main window, whatever window manager there is.
        if (isVisible()) focusMainWindow();
    }
}

void MainWindow::endProgram() {
    ending_ = true;
    sprite_.stop();
    goal_.stop();
    icon_.stop();
    if (editBar_) editBar_->closeWithoutUnload();
    close();
    QCoreApplication::quit();
}

QWidget* MainWindow::boardView() const { return board_; }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A handler that opens a message box shows what it drew before the box waits.
    if (type == QEvent::Show && handlerDepth_ > 0) {
        const auto* shown = qobject_cast<QWidget*>(watched);
        if (shown && shown->isWindow() && shown->isModal()) showChanges();
    }
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease) || ending_)
        return QMainWindow::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    // Keys count once, wherever the focus rests in the main window or the edit
    // bar; the help window and the dialogs keep theirs.
    const bool mine = w && (w->window() == this || (editBar_ && w->window() == editBar_));
    if (!mine || QApplication::activeModalWidget()) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (type != QEvent::KeyPress) {
        // No menu entry has an arrow for its shortcut: claiming the arrows
        // spares every step the search through all of the menus' shortcuts.
        // Nothing in the game's windows uses an arrow's release either, which
        // so stops here instead of going up through every parent widget.
        if (!isArrow(*key)) return QMainWindow::eventFilter(watched, event);
        event->accept();
        return true;
    }
    // During a replay Space and Enter press "&Trace", wherever the focus went.
    if (w->window() == this && w != trace_ && pressesButton(*key) && trace_->isVisible() && trace_->isEnabled()) {
        trace_->click();
        return true;
    }
    const int code = keyCode(*key);
    if (code == 0) return QMainWindow::eventFilter(watched, event);
    const auto shift = static_cast<std::int16_t>(shiftState(key->modifiers()));
    if (w == level_) run([&] { pic_Level_KeyDown(game_, static_cast<std::int16_t>(code), shift); });
    else if (w == step_) run([&] { pic_Step_KeyDown(game_, static_cast<std::int16_t>(code), shift); });
    else run([&] { Form_KeyDown(game_, static_cast<std::int16_t>(code), shift); });
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // However the window is closed, an edited level is not simply thrown away.
    if (!game_.unloaded && !ending_) {
        bool mayEnd = true;
        run([&] { mayEnd = mayEndWhileEditing(game_); });
        if (!mayEnd) {
            event->ignore();
            return;
        }
    }
    if (!game_.unloaded) Form_Unload(game_);
    ending_ = true;
    sprite_.stop();
    goal_.stop();
    icon_.stop();
    if (editBar_) editBar_->closeWithoutUnload();
    event->accept();
    QCoreApplication::quit();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !shownOnce_) return;
    // Only minimising and showing again matter to the music and the timers;
    // a maximise attempt or any other state change must not start a piece.
    const bool minimised = isMinimized();
    if (minimised == minimised_) return;
    minimised_ = minimised;
    // The edit bar goes down and comes back with the main window.
    if (editBar_) editBar_->setVisible(!minimised && game_.frm_Edit.visible);
    run([this] { Form_Resize(game_); });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A window manager that ignores the fixed size gets it asked again.
    if (event->size() != minimumSize() && minimumSize() == maximumSize()) {
        QTimer::singleShot(0, this, [this] {
            if (size() != minimumSize()) resize(minimumSize());
        });
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        minimised_ = isMinimized();
        run([this] { Form_Resize(game_); });
    }
}

}  // namespace tovrik
