#pragma once

#include "platform/SystemDock.h"

#include <QStringList>

#include <optional>

namespace corvane {

class PreferencesStore;
class ProcessRunner;

// The dock that GNOME Shell's dock extension adds, and Ubuntu's build of it, which keeps
// the same settings schema; changed through `gsettings`. Tucked away, the dock neither
// stays on screen, nor comes back when no window covers it, nor when the pointer reaches
// its edge: it shows only in the overview and through the extension's own shortcut. Its three
// settings as they were are kept under "systemDockFixedBefore", "systemDockAutohideBefore" and
// "systemDockIntellihideBefore".
class GnomeDockSystemDock final : public SystemDock {
public:
    // `extensionSchemaDirs`: folders with the compiled schema of a dock extension
    // installed outside the system's schema path (as the extensions website installs it),
    // tried in order when the system does not know the schema.
    GnomeDockSystemDock(ProcessRunner& runner, PreferencesStore& preferences,
                        QStringList extensionSchemaDirs = {});

    // The schema folders of the dock extensions installed in the user's and the system's
    // data folders, the user's first, as GNOME Shell prefers them.
    static QStringList installedExtensionSchemaDirs();

    bool isAvailable() override;
    bool isTuckedAway() override;
    void tuckAway() override;
    void restore() override;

private:
    // The options that make `gsettings` see the dock's schema: none when the system has
    // it, else the extension's folder; nothing when there is no dock schema. Looked up on
    // every call, so that a dock installed or removed while Corvane runs is noticed.
    std::optional<QStringList> findSchema();

    ProcessRunner& m_runner;
    PreferencesStore& m_preferences;
    QStringList m_extensionSchemaDirs;
};

} // namespace corvane
