#pragma once
// Models of the controls the handlers set; the Qt layer mirrors them after
// every handler, the tests read them directly.

#include <string>

namespace tovrik {

struct MenuItem {
    std::string caption;
    std::string shortcut;  // "Ctrl+N", "F1", or empty
    bool enabled = true;
    bool checked = false;
};

struct Button {
    std::string caption;
    bool visible = true;
    bool enabled = true;
    bool focusRequested = false;  // set by a handler; the Qt layer gives the focus and clears it
};

struct Timer {
    int interval = 0;  // milliseconds; 0 means not running yet
    bool enabled = true;
};

struct Picture {
    bool visible = true;
};

}  // namespace tovrik
