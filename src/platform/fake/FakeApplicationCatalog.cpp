#include "platform/fake/FakeApplicationCatalog.h"

#include <QPixmap>

#include <algorithm>

namespace corvane {

void FakeApplicationCatalog::install(const std::string& id, const QString& displayName) {
    const QString location =
        QStringLiteral("/usr/share/applications/%1.desktop").arg(QString::fromStdString(id));
    m_apps[id] = InstalledApp{id, location, displayName};
    emit changed();
}

void FakeApplicationCatalog::uninstall(const std::string& id) {
    if (m_apps.erase(id) != 0)
        emit changed();
}

std::optional<InstalledApp> FakeApplicationCatalog::application(std::string_view id) const {
    const auto it = m_apps.find(id);
    if (it == m_apps.end())
        return std::nullopt;
    return it->second;
}

std::vector<InstalledApp> FakeApplicationCatalog::applications() const {
    std::vector<InstalledApp> result;
    for (const auto& [id, app] : m_apps)
        result.push_back(app);
    std::sort(result.begin(), result.end(),
              [](const auto& a, const auto& b) { return a.displayName < b.displayName; });
    return result;
}

QIcon FakeApplicationCatalog::icon(const InstalledApp& app) const {
    ++iconLoads;
    QPixmap pixmap(16, 16);
    // A colour per ID, so tests can tell icons apart.
    pixmap.fill(QColor::fromRgb(static_cast<QRgb>(qHash(QString::fromStdString(app.id)))));
    return QIcon(pixmap);
}

std::optional<std::string> FakeApplicationCatalog::idForLocation(const QString& location) const {
    for (const auto& [id, app] : m_apps)
        if (app.location == location)
            return id;
    return std::nullopt;
}

} // namespace corvane
