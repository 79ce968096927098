#pragma once

#include "platform/PanelWindows.h"

#include <xcb/xcb.h>

namespace corvane::x11 {

class X11Connection;

// Panels as EWMH window managers keep them: dock windows on every desktop, above the
// rest, out of taskbars and pagers, never given the input focus.
class X11PanelWindows final : public PanelWindows {
public:
    explicit X11PanelWindows(X11Connection& connection);

    void preparePanel(QWidget& panel, Level level) override;
    // A compositor announces itself by owning the _NET_WM_CM_S<screen> selection.
    bool translucencyAvailable() const override;

private:
    X11Connection& m_connection;
    xcb_atom_t m_compositorSelection;
    xcb_atom_t m_skipPager;
    xcb_atom_t m_above;
    xcb_atom_t m_blurBehind;
};

} // namespace corvane::x11
