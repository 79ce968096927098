#pragma once

#include "bar/DockEdge.h"

#include <QPointF>
#include <QSizeF>

namespace corvane {

class ScreenService;

// Where the bar's panels go, in Corvane's screen coordinates (the bottom-left corner of
// each panel), measured afresh from the screens at every call.
namespace DockPlacement {

// Flush against `edge` of the primary screen's visible area, centred along it; (0, 0)
// without screens.
QPointF floating(const ScreenService& screens, DockEdge edge, const QSizeF& size);
// The longest a floating panel may be along `edge`: the visible area's width or height;
// 0 (no limit) without screens.
qreal floatingRoom(const ScreenService& screens, DockEdge edge);
// The halves hang from the top edge, left and right of the notch, reaching up to 12
// points (or half the notch) into it; without a notch they meet at the centre.
QPointF groupsHalf(const ScreenService& screens, const QSizeF& size);
QPointF appsHalf(const ScreenService& screens, const QSizeF& size);
// The widest each half may be: from where it meets the other to the screen's side, so
// the two never overlap nor leave the screen; 0 (no limit) without screens.
qreal groupsHalfRoom(const ScreenService& screens);
qreal appsHalfRoom(const ScreenService& screens);

} // namespace DockPlacement
} // namespace corvane
