#pragma once

#include <QString>

namespace corvane {

class DockStyle;

// The bar's display choices by name, for `corvane --set NAME=VALUE`: "edge" (bottom, left,
// right or top), "fold" (never, withNotch or always), and the switches "compact",
// "names", "shortcuts" and "hidden" (on or off). The same choices the settings make.
namespace BarOptions {

// Applies one choice; false, with the reason in `error`, when the name or the value is
// not one of the above (nothing changes then), or when the choice, now in effect, could
// not be saved.
bool apply(DockStyle& style, const QString& name, const QString& value, QString& error);

} // namespace BarOptions
} // namespace corvane
