#pragma once

class QWidget;

namespace corvane {

// What the window system does for the bar's floating panels.
class PanelWindows {
public:
    // How high a panel floats: over ordinary windows, or among the system's own bars.
    enum class Level { Floating, MenuBar };

    virtual ~PanelWindows() = default;

    // Called once, after the panel's native window exists and before it is first shown:
    // the panel never takes focus, stays above ordinary windows on every desktop, and
    // stays out of taskbars, pagers and window cycling.
    virtual void preparePanel(QWidget& panel, Level level) = 0;
    // Whether windows can be see-through now (a compositor runs); without one, transparent
    // pixels come out black and panels are cut to shape instead.
    virtual bool translucencyAvailable() const = 0;
};

} // namespace corvane
