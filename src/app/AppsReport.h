#pragma once

#include <QTextStream>

namespace corvane {

// `corvane --apps`: what Corvane sees running on this X display and how it recognised
// each window, for when an application is not recognised. Returns the exit status.
int printRunningApps(QTextStream& out, QTextStream& err, bool json);

} // namespace corvane
