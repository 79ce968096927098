#pragma once

#include "platform/ApplicationCatalog.h"

#include <map>
#include <string>

namespace corvane {

// Installed applications made up by a test. Counts icon loads, so caching can be seen.
class FakeApplicationCatalog final : public ApplicationCatalog {
    Q_OBJECT
public:
    using ApplicationCatalog::ApplicationCatalog;

    // Installs (or renames) an application; emits changed().
    void install(const std::string& id, const QString& displayName);
    void uninstall(const std::string& id);

    mutable int iconLoads = 0;

    std::optional<InstalledApp> application(std::string_view id) const override;
    std::vector<InstalledApp> applications() const override;
    QIcon icon(const InstalledApp& app) const override;
    std::optional<std::string> idForLocation(const QString& location) const override;

private:
    std::map<std::string, InstalledApp, std::less<>> m_apps;
};

} // namespace corvane
