#pragma once

#include "platform/x11/PanelStruts.h"

#include <QObject>
#include <xcb/xcb.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace corvane::x11 {

class X11Connection;

// The part of each screen the desktop's panels leave to windows: the work area the window
// manager publishes, and the struts of the panels in its client list, which say on which
// screen each panel is (PanelStruts.h). Followed as panels come, go, move and resize.
// Where the window manager tells each screen's work area itself (mutter), that stands.
// Qt's available geometry stands on the work area alone, one rectangle for all screens.
class X11WorkArea final : public QObject {
    Q_OBJECT
public:
    explicit X11WorkArea(X11Connection& connection);

    // `screen` in root coordinates.
    QRect available(const QRect& screen) const;

signals:
    // A panel came, went or changed, or the window manager moved the work area.
    void changed();

private:
    void onEvent(const xcb_generic_event_t* event);
    void readIfStale();
    void read();

    X11Connection& m_x;
    QSize m_root;
    std::optional<QRect> m_workArea;
    std::vector<PanelStrut> m_struts;
    // mutter's work area of each screen on the current desktop.
    std::vector<QRect> m_screenWorkAreas;
    // _GTK_WORKAREAS_D<desktop>, where mutter publishes them, by desktop.
    std::map<quint32, xcb_atom_t> m_screenWorkAreaAtoms;
    xcb_atom_t m_currentScreenWorkAreas = XCB_ATOM_NONE;
    // Client windows whose property changes Corvane's connection hears of.
    std::set<xcb_window_t> m_watched;
    // The listed windows that keep room: the panels.
    std::set<xcb_window_t> m_panels;
    bool m_stale = false;
};

} // namespace corvane::x11
