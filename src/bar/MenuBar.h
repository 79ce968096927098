#pragma once

#include <QtGlobal>

namespace corvane {

class ScreenService;

namespace MenuBar {

// The main screen's menu bar in screen points (origin bottom-left, y up).
struct Geometry {
    // The notch's left and right x; both the screen's centre when it has no notch.
    qreal notchMinX = 0;
    qreal notchMaxX = 0;
    // The y of the screen's top edge, or of the lower edge of a top panel drawn over every
    // window.
    qreal top = 0;
    qreal height = 0;

    // The one test for a notch that the whole bar uses.
    bool hasNotch() const { return notchMaxX > notchMinX; }

    friend bool operator==(const Geometry&, const Geometry&) = default;
};

// Measures the primary screen afresh; nothing is cached. Without any screen the bar
// still gets a usable menu-bar height.
Geometry geometry(const ScreenService& screens);

} // namespace MenuBar
} // namespace corvane
