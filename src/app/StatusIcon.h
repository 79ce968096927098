#pragma once

#include "bar/DockEdge.h"

#include <QIcon>

namespace corvane::StatusIcon {

// The tray icon for where the bar sits: a screen with its menu bar halves for the top,
// a screen with a dock or a sidebar for the other edges. Monochrome in `ink`, like the
// tray's own icons (the desktop theme's text colour, light on dark panels); marked as a
// mask so panels that tint their icons can.
QIcon image(DockEdge edge, const QColor& ink);

// The 18 × 18 drawing of a screen with the two halves beside its notch, at `scale`.
QImage notch(qreal scale = 1, const QColor& ink = Qt::black);

} // namespace corvane::StatusIcon
