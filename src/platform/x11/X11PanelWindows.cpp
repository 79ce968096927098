#include "platform/x11/X11PanelWindows.h"

#include "platform/x11/I3Ipc.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xfixes.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace corvane::x11 {

namespace {

// Qt offers WM_TAKE_FOCUS on every window, a panel's too: with input false in WM_HINTS that
// makes the panel "globally active" (ICCCM), a window the window manager may give the
// focus to and mark active. Window Maker does, when the focused window is minimised and
// the panel is the next in its list, and then the panel stays active. Without it the
// panel takes no input, which is what ICCCM has for a window that never wants the
// keyboard. Done on the connection that wrote the property, so that it comes after.
void takeNoFocus(xcb_connection_t* c, xcb_window_t window, const Atoms& atoms) {
    auto property = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atoms.wmProtocols, XCB_ATOM_ATOM, 0, 32), nullptr));
    if (!property)
        return;
    std::vector<quint32> protocols = values32(property.get());
    if (std::erase(protocols, atoms.wmTakeFocus) == 0)
        return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms.wmProtocols, XCB_ATOM_ATOM, 32,
                        static_cast<quint32>(protocols.size()), protocols.data());
}

} // namespace

X11PanelWindows::X11PanelWindows(X11Connection& connection)
    : m_connection(connection) {
    connect(&connection, &X11Connection::event, this, &X11PanelWindows::onEvent);
    // Compositors start and stop while Corvane runs (a session starting up, a user
    // switching compositing off): XFixes reports each change of the selection's owner.
    // Asked for before the owner is read, so that no change falls between the two.
    xcb_connection_t* c = connection.get();
    const xcb_atom_t selection = connection.atoms().netWmCmScreen;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (xfixes && xfixes->present && selection != XCB_ATOM_NONE) {
        reply(xcb_xfixes_query_version_reply(
            c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        m_selectionNotify = static_cast<quint8>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        xcb_xfixes_select_selection_input(
            c, connection.root(), selection,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    }
    m_translucent = compositorRunning();
    const auto supported =
        connection.cardinals(connection.root(), connection.atoms().netSupported, XCB_ATOM_ATOM);
    const bool docksKnown =
        supported.empty() || std::find(supported.begin(), supported.end(),
                                       connection.atoms().netWmWindowTypeDock) != supported.end();
    m_unmanaged = !I3Ipc::socketPath(connection).isEmpty() || !docksKnown;
    if (m_unmanaged) {
        connection.watchRoot(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        connect(&connection, &X11Connection::drained, this, &X11PanelWindows::raiseIfCovered);
    }
}

void X11PanelWindows::onEvent(const xcb_generic_event_t* event) {
    const auto type = event->response_type & 0x7F;
    if (m_unmanaged)
        noteRestacking(event);
    if (type == XCB_MAP_NOTIFY) {
        onMapped(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
        return;
    }
    if (m_selectionNotify == 0 || event->response_type != m_selectionNotify)
        return;
    const bool translucent = compositorRunning();
    if (translucent == m_translucent)
        return;
    m_translucent = translucent;
    emit translucencyChanged();
}

void X11PanelWindows::preparePanel(QWidget& panel, Level /*level*/) {
    // Both levels float over ordinary windows; X11 has no finer ladder of levels that
    // window managers agree on, and a dock window is already kept above normal ones.
    const auto window = static_cast<xcb_window_t>(panel.winId());
    xcb_connection_t* c = m_connection.get();
    const Atoms& atoms = m_connection.atoms();

    if (m_unmanaged) {
        const quint32 overrideRedirect = 1;
        xcb_change_window_attributes(c, window, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    }
    const xcb_atom_t type = atoms.netWmWindowTypeDock;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms.netWmWindowType, XCB_ATOM_ATOM, 32,
                        1, &type);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms.netWmDesktop, XCB_ATOM_CARDINAL, 32,
                        1, &kAllDesktops);
    // Set before the first map, window managers take these as the initial state. Qt may
    // replace the states when it maps the window: onMapped() asks again.
    const std::array<xcb_atom_t, 3> states{atoms.netWmStateSkipTaskbar, atoms.netWmStateSkipPager,
                                           atoms.netWmStateAbove};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms.netWmState, XCB_ATOM_ATOM, 32,
                        static_cast<quint32>(states.size()), states.data());
    // Compositors that blur what lies behind a window (KWin) frost the bar; others
    // ignore the hint. An empty region means the whole window.
    if (atoms.kdeNetWmBlurBehindRegion != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms.kdeNetWmBlurBehindRegion,
                            XCB_ATOM_CARDINAL, 32, 0, nullptr);
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    takeNoFocus(x11 ? x11->connection() : c, window, atoms);
    // Corvane's connection hears of the window being mapped, whatever Qt's selects.
    const quint32 structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &structure);
    m_panels.insert(window);
    // Qt maps the window over its own connection: make sure the server has these first.
    m_connection.sync();
}

void X11PanelWindows::onMapped(xcb_window_t window) {
    // An unmanaged window is on every desktop, above the others, by itself.
    if (!m_panels.contains(window) || m_unmanaged)
        return;
    const Atoms& atoms = m_connection.atoms();
    constexpr quint32 kAdd = 1;
    // Source 2: a pager-like tool acting on the user's behalf, which window managers obey.
    constexpr quint32 kSource = 2;
    m_connection.sendToRoot(window, atoms.netWmDesktop, {kAllDesktops, kSource, 0, 0, 0});
    m_connection.sendToRoot(
        window, atoms.netWmState,
        {kAdd, atoms.netWmStateSkipTaskbar, atoms.netWmStateSkipPager, kSource, 0});
    m_connection.sendToRoot(window, atoms.netWmState, {kAdd, atoms.netWmStateAbove, 0, kSource, 0});
    m_connection.flush();
}

void X11PanelWindows::noteRestacking(const xcb_generic_event_t* event) {
    // A window the window manager made, stacked or mapped above the panels. Windows nobody
    // manages (menus, tooltips: the bar's own among them) stay above the panels.
    const auto covers = [this](xcb_window_t parent, xcb_window_t window, quint8 unmanaged) {
        return parent == m_connection.root() && !unmanaged && !m_panels.contains(window);
    };
    switch (event->response_type & 0x7F) {
    case XCB_CREATE_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        m_restacked |= covers(notify->parent, notify->window, notify->override_redirect);
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        m_restacked |= covers(notify->event, notify->window, notify->override_redirect);
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        m_restacked |= covers(notify->event, notify->window, notify->override_redirect);
        break;
    }
    default:
        break;
    }
}

void X11PanelWindows::raiseIfCovered() {
    if (!std::exchange(m_restacked, false))
        return;
    const quint32 above = XCB_STACK_MODE_ABOVE;
    for (const xcb_window_t panel : m_panels)
        xcb_configure_window(m_connection.get(), panel, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    m_connection.flush();
}

void X11PanelWindows::sendPending() {
    // Qt maps the panels on a connection of its own, sent when its event loop next turns.
    m_connection.flush();
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        xcb_flush(x11->connection());
}

bool X11PanelWindows::translucencyAvailable() const {
    // With XFixes every change of the owner is heard of: no need to ask the server.
    return m_selectionNotify != 0 ? m_translucent : compositorRunning();
}

bool X11PanelWindows::compositorRunning() const {
    const xcb_atom_t selection = m_connection.atoms().netWmCmScreen;
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_connection_t* c = m_connection.get();
    const auto owner =
        reply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return owner && owner->owner != XCB_NONE;
}

} // namespace corvane::x11
