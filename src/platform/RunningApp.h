#pragma once

#include <QtGlobal>

#include <optional>
#include <string>

namespace corvane {

// Regular applications take part in switching; accessory ones (panels, tray tools,
// windows that stay out of the taskbar) are neither shown nor hidden.
enum class ActivationPolicy { Regular, Accessory };

// One running instance of an application, as the workspace last saw it. A value: ask
// the workspace for its current state (hidden, terminated) through `handle`.
struct RunningApp {
    // The backend's identity for this instance; stable while it runs, never reused soon.
    quint64 handle = 0;
    // The application ID (desktop-file ID on Linux); none when it cannot be told.
    std::optional<std::string> id;
    // Process ID; 0 when the backend cannot tell.
    qint64 pid = 0;
    ActivationPolicy policy = ActivationPolicy::Regular;

    friend bool operator==(const RunningApp&, const RunningApp&) = default;
};

} // namespace corvane
