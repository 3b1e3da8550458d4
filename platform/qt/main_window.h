#pragma once
// The main window: shows the game's persistent image, the counters and the
// "&Trace" button, carries the menu bar and the timers, and turns Qt events
// into the game's handlers. After every handler it mirrors the models.

#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "platform/qt/edit_bar_window.h"
#include "shell/menus.h"

namespace tovrik {

class SurfaceView;


class MainWindow : public QMainWindow, public WindowPort {
    Q_OBJECT
public:
    explicit MainWindow(GameState& game);
    ~MainWindow() override;

    // Runs a handler, then brings every widget in line with the models. A
    // template, so that a key's handler is called without a std::function
    // allocated for it.
    template <class Handler>
    void run(Handler&& handler) {
        if (ending_) return;
        ++handlerDepth_;
        handler();
        --handlerDepth_;
        sync();
    }
    void sync();
    void startTimers();

    // WindowPort
    int clientWidth() const override;
    int clientHeight() const override;
    bool isMinimized() const override;
    int screenWidth() const override;
    int screenHeight() const override;
    void refresh() override;
    void focusMainWindow() override;
    void showAboutModal() override;
    void editBarChanged() override;
    void endProgram() override;

    QWidget* boardView() const;
    QPushButton* traceButton() const { return trace_; }
    QAction* action(const std::string& name) const;
    EditBarWindow* editBar() const { return editBar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void showChanges();
    void syncTimer(QTimer& timer, const Timer& model, bool restsWhileMinimised = false);
    void syncFocusPolicies();

    GameState& game_;
    SurfaceView* board_ = nullptr;
    SurfaceView* level_ = nullptr;
    SurfaceView* step_ = nullptr;
    QPushButton* trace_ = nullptr;
    QTimer sprite_, goal_, icon_;
    std::vector<MenuEntry> entries_;
    // Each menu entry with what was last handed to its action: after a key
    // only what the handler changed reaches Qt, compared as the model holds
    // it, without a call into Qt or a QString built.
    struct MenuAction {
        MenuEntry* entry;
        QAction* action;
        std::string caption;
        bool enabled;
        bool checked;
    };
    std::vector<MenuAction> actions_;
    // Qt flips a checkable action, and the others of its group, when one is
    // triggered: then the next sync reads back what the actions show.
    bool actionsFlipped_ = false;
    // While a handler runs its refreshes wait for the sync after it, so a
    // step is painted once, with all it changed.
    int handlerDepth_ = 0;
    QPointer<EditBarWindow> editBar_;
    QList<QAction*> shortcuts_;
    bool shownOnce_ = false;
    bool minimised_ = false;
    bool ending_ = false;
};

}  // namespace tovrik
