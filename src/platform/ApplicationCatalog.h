#pragma once

#include "platform/InstalledApp.h"

#include <QIcon>
#include <QObject>

#include <optional>
#include <string_view>
#include <vector>

namespace corvane {

// The installed applications: what an ID stands for, its name and its icon.
class ApplicationCatalog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::optional<InstalledApp> application(std::string_view id) const = 0;
    // Every installed application that a user would pick, sorted by display name.
    virtual std::vector<InstalledApp> applications() const = 0;
    // The application's icon, or a generic application icon; never a null icon.
    virtual QIcon icon(const InstalledApp& app) const = 0;
    // The ID of the application installed at `location` (a dropped file), if any.
    virtual std::optional<std::string> idForLocation(const QString& location) const = 0;

signals:
    // The set of installed applications changed (something was installed or removed).
    void changed();
};

} // namespace corvane
