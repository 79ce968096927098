#pragma once

#include <QObject>

class QWidget;

namespace corvane {

// What the window system does for the bar's floating panels.
class PanelWindows : public QObject {
    Q_OBJECT
public:
    // How high a panel floats: over ordinary windows, or among the system's own bars.
    enum class Level { Floating, MenuBar };

    using QObject::QObject;

    // Called after the panel's native window exists and before it is first shown (again
    // whenever the panel makes a new native window): the panel never takes focus, stays
    // above ordinary windows on every desktop, and stays out of taskbars, pagers and window
    // cycling.
    virtual void preparePanel(QWidget& panel, Level level) = 0;
    // Whether windows can be see-through now (a compositor runs); without one, transparent
    // pixels come out black and panels are cut to shape instead.
    virtual bool translucencyAvailable() const = 0;
    // Hands the panels' pending requests (a show above all) to the window system now
    // instead of when the event loop next runs, so that it puts them on screen while
    // Corvane goes on with its start. Nothing to hand over where nothing is queued.
    virtual void sendPending() {}

signals:
    // A compositor started or stopped: translucencyAvailable() may answer differently.
    void translucencyChanged();
};

} // namespace corvane
