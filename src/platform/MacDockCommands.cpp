#include "platform/MacDockCommands.h"

#include "platform/PreferencesStore.h"

namespace corvane::MacDockCommands {

namespace {

const QString defaultsTool = QStringLiteral("/usr/bin/defaults");
const QString dockDomain = QStringLiteral("com.apple.dock");
const QString rememberedKey = QStringLiteral("systemDockAutohideBefore");

// Long enough that the pointer resting at the screen edge never brings the Dock up.
constexpr double tuckedAwayDelay = 1000;

// The Dock reads its preferences only when it starts; the system restarts it at once.
QStringList restartDock() {
    return {QStringLiteral("/usr/bin/killall"), QStringLiteral("Dock")};
}

} // namespace

bool isTuckedAway(double autohideDelay) {
    return autohideDelay >= tuckedAwayDelay;
}

std::vector<QStringList> tuckAway(const DockDefaults& current, PreferencesStore& preferences) {
    // When the Dock is already tucked away its "autohide" is ours, not the user's: writing
    // it again would make a later restore() keep the Dock hiding. A remembered value from
    // the earlier tuckAway() is the user's; without one, the current value is all there is.
    const bool alreadyRemembered = preferences.object(rememberedKey).isValid();
    if (!(isTuckedAway(current.autohideDelay) && alreadyRemembered))
        preferences.setObject(rememberedKey, current.autohide);

    return {
        {defaultsTool, QStringLiteral("write"), dockDomain, QStringLiteral("autohide"),
         QStringLiteral("-bool"), QStringLiteral("true")},
        {defaultsTool, QStringLiteral("write"), dockDomain, QStringLiteral("autohide-delay"),
         QStringLiteral("-float"), QString::number(tuckedAwayDelay)},
        restartDock(),
    };
}

std::vector<QStringList> restore(const PreferencesStore& preferences) {
    const bool autohideBefore = preferences.boolean(rememberedKey);
    return {
        {defaultsTool, QStringLiteral("delete"), dockDomain, QStringLiteral("autohide-delay")},
        {defaultsTool, QStringLiteral("write"), dockDomain, QStringLiteral("autohide"),
         QStringLiteral("-bool"),
         autohideBefore ? QStringLiteral("true") : QStringLiteral("false")},
        restartDock(),
    };
}

} // namespace corvane::MacDockCommands
