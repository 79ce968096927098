#pragma once

#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace corvane::x11 {

// The room a panel keeps for itself along the root window's edges (EWMH
// _NET_WM_STRUT_PARTIAL, or the older _NET_WM_STRUT, which spans each whole edge).
struct PanelStrut {
    // Each a rectangle in root coordinates; empty where the panel keeps nothing.
    QRect left, right, top, bottom;

    // From the property's 12 (partial) or 4 values; nothing from any other count.
    static std::optional<PanelStrut> fromProperty(const std::vector<quint32>& values,
                                                  const QSize& root);

    friend bool operator==(const PanelStrut&, const PanelStrut&) = default;
};

// The part of `screen` (root coordinates) that the desktop's panels leave to windows.
// `screenWorkAreas` holds the window manager's own answer for each screen where it gives
// one (mutter's _GTK_WORKAREAS_D<desktop>): that answer stands. Otherwise `workArea` is
// _NET_WORKAREA: one rectangle for all the screens together, so a panel on
// one screen cuts it on the others too. Where the panels' own struts account for one of
// its edges, they say instead which screens that edge belongs to; an edge no strut
// accounts for is the desktop's own (GNOME Shell's top bar, a window manager's built-in
// taskbar) and holds on every screen it cuts. (A desktop's own panel on an edge where a
// client's panel reaches further cannot be told apart from it there.)
QRect availableArea(const QRect& screen, const QSize& root, const std::optional<QRect>& workArea,
                    const std::vector<PanelStrut>& struts,
                    const std::vector<QRect>& screenWorkAreas = {});

} // namespace corvane::x11
