#pragma once
// Models of the controls the handlers set; the Qt layer mirrors them after
// every handler, the tests read them directly.

#include <string>
#include <utility>

namespace tovrik {

struct MenuItem {
    MenuItem(std::string caption_ = {}, std::string shortcut_ = {}, bool enabled_ = true, bool checked_ = false)
        : caption(std::move(caption_)), shortcut(std::move(shortcut_)), enabled(enabled_), checked(checked_) {}
    std::string caption;
    std::string shortcut;  // "Ctrl+N", "F1", or empty
    bool enabled = true;
    bool checked = false;
};

struct Button {
    Button(std::string caption_ = {}, bool visible_ = true) : caption(std::move(caption_)), visible(visible_) {}
    std::string caption;
    bool visible = true;
    bool enabled = true;
    bool focusRequested = false;  // set by a handler; the Qt layer gives the focus and clears it
};

struct Timer {
    Timer(int interval_ = 0, bool enabled_ = true) : interval(interval_), enabled(enabled_) {}
    int interval = 0;  // milliseconds; 0 means not running yet
    bool enabled = true;
};

struct Picture {
    Picture(bool visible_ = true) : visible(visible_) {}
    bool visible = true;
};

}  // namespace tovrik
