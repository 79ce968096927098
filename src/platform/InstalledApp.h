#pragma once

#include <QString>

#include <string>

namespace corvane {

// An installed application as the system knows it.
struct InstalledApp {
    std::string id;
    // Where it is installed (the desktop entry's path on Linux).
    QString location;
    // The name the system shows for it, in the user's language.
    QString displayName;

    friend bool operator==(const InstalledApp&, const InstalledApp&) = default;
};

} // namespace corvane
