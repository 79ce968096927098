/*
 * Works out the state folder from the environment on each call.
 */
#include "platform/xdg/XdgPaths.h"

#include <QDir>

namespace corvane::xdg {

QString stateHome() {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable gives an empty string, which Qt counts as relative.
    return QDir::isRelativePath(state) ? QDir::homePath() + QLatin1String("/.local/state") : state;
}

} // namespace corvane::xdg
