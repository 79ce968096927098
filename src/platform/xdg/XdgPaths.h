#pragma once

#include <QString>

namespace corvane::xdg {

// $XDG_STATE_HOME, or ~/.local/state when it is unset or relative: a relative value is to
// be ignored, as it would name a folder under wherever Corvane happened to start.
QString stateHome();

} // namespace corvane::xdg
