#pragma once

#include <functional>

class QMenu;

namespace corvane {

class DockModel;
class DockStyle;

// The tray menu, built afresh each time it opens: the groups (the active one checked,
// Alt+1…Alt+9 beside the first nine while the shortcuts are on), "New Group…",
// "Settings…", "Check for Updates…" and "Quit Corvane".
class StatusMenu final {
public:
    struct Actions {
        std::function<void()> newGroup;
        std::function<void()> showSettings;
        std::function<void()> checkForUpdates;
        std::function<void()> quit;
    };

    static void rebuild(QMenu& menu, DockModel& model, const DockStyle& style,
                        const Actions& actions);
};

} // namespace corvane
