#pragma once

#include <QStringList>

#include <vector>

namespace corvane {

class PreferencesStore;

// What changes the macOS system Dock: its own preferences in the "com.apple.dock"
// domain, written with the system's preferences tool, and a restart of the Dock process
// so that it reads them. Kept apart from the code that reads the domain so that the
// exact command lines are built and tested on every platform.
namespace MacDockCommands {

// The Dock's own values this depends on, as read from "com.apple.dock".
struct DockDefaults {
    bool autohide = false;    // false when absent or unreadable
    double autohideDelay = 0; // seconds; 0 when absent or unreadable
};

// Whether the hidden Dock ignores the pointer at its edge.
bool isTuckedAway(double autohideDelay);

// Remembers the Dock's "autohide" under "systemDockAutohideBefore" and returns the
// command lines (program first) that hide the Dock for good, to be run in order.
std::vector<QStringList> tuckAway(const DockDefaults& current, PreferencesStore& preferences);

// The command lines (program first) that undo tuckAway() with the remembered "autohide"
// (false when nothing was remembered), to be run in order.
std::vector<QStringList> restore(const PreferencesStore& preferences);

} // namespace MacDockCommands
} // namespace corvane
