#include "platform/x11/X11WorkArea.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"

#include <string>
#include <tuple>

namespace corvane::x11 {

X11WorkArea::X11WorkArea(X11Connection& connection)
    : m_x(connection) {
    // The root window's property changes come to every part of Corvane; its resizes
    // (another screen setup) are asked for here.
    connection.watchRoot(XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    connect(&connection, &X11Connection::event, this, &X11WorkArea::onEvent);
    connect(&connection, &X11Connection::drained, this, &X11WorkArea::readIfStale);
    read();
}

QRect X11WorkArea::available(const QRect& screen) const {
    return availableArea(screen, m_root, m_workArea, m_struts, m_screenWorkAreas);
}

void X11WorkArea::onEvent(const xcb_generic_event_t* event) {
    const Atoms& atoms = m_x.atoms();
    switch (event->response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == m_x.root())
            m_stale |= notify->atom == atoms.netWorkarea ||
                       notify->atom == atoms.netCurrentDesktop ||
                       notify->atom == atoms.netClientList ||
                       (notify->atom == m_currentScreenWorkAreas && notify->atom != XCB_ATOM_NONE);
        else
            m_stale |= notify->atom == atoms.netWmStrutPartial || notify->atom == atoms.netWmStrut;
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
        m_stale |=
            reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == m_x.root();
        break;
    case XCB_DESTROY_NOTIFY: {
        // Some window managers (icewm) keep a window in their list a while after it is gone:
        // a panel's room is free once its window is.
        const xcb_window_t window =
            reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        m_stale |= m_panels.contains(window);
        m_watched.erase(window);
        break;
    }
    default:
        break;
    }
}

void X11WorkArea::readIfStale() {
    if (!m_stale)
        return;
    m_stale = false;
    const auto before = std::make_tuple(m_root, m_workArea, m_struts, m_screenWorkAreas);
    read();
    if (std::tie(m_root, m_workArea, m_struts, m_screenWorkAreas) != before)
        emit changed();
}

void X11WorkArea::read() {
    xcb_connection_t* c = m_x.get();
    const Atoms& atoms = m_x.atoms();
    const xcb_window_t root = m_x.root();
    // Every request before any reply: one round trip for the root window, one for the
    // panels.
    const auto geometryCookie = xcb_get_geometry(c, root);
    const auto workAreaCookie =
        xcb_get_property(c, 0, root, atoms.netWorkarea, XCB_ATOM_CARDINAL, 0, 4 * 64);
    const auto desktopCookie =
        xcb_get_property(c, 0, root, atoms.netCurrentDesktop, XCB_ATOM_CARDINAL, 0, 1);
    const auto clientsCookie =
        xcb_get_property(c, 0, root, atoms.netClientList, XCB_ATOM_WINDOW, 0, 4096);
    if (const auto geometry = reply(xcb_get_geometry_reply(c, geometryCookie, nullptr)))
        m_root = QSize(geometry->width, geometry->height);
    const auto workAreas =
        values32(reply(xcb_get_property_reply(c, workAreaCookie, nullptr)).get());
    const auto desktop = values32(reply(xcb_get_property_reply(c, desktopCookie, nullptr)).get());
    const auto clients = values32(reply(xcb_get_property_reply(c, clientsCookie, nullptr)).get());

    // Four values per desktop; a window manager that keeps one for all publishes one.
    std::size_t index = desktop.empty() ? 0 : std::size_t{desktop.front()} * 4;
    if (index + 4 > workAreas.size())
        index = 0;
    m_workArea.reset();
    if (workAreas.size() >= 4)
        m_workArea =
            QRect(static_cast<int>(workAreas[index]), static_cast<int>(workAreas[index + 1]),
                  static_cast<int>(workAreas[index + 2]), static_cast<int>(workAreas[index + 3]));

    // Named after the desktop: interned the first time Corvane is there.
    const quint32 current = desktop.empty() ? 0 : desktop.front();
    auto atom = m_screenWorkAreaAtoms.find(current);
    if (atom == m_screenWorkAreaAtoms.end()) {
        const std::string name = "_GTK_WORKAREAS_D" + std::to_string(current);
        const auto interned = reply(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<quint16>(name.size()), name.data()), nullptr));
        atom = m_screenWorkAreaAtoms
                   .emplace(current, interned ? interned->atom : xcb_atom_t(XCB_ATOM_NONE))
                   .first;
    }
    m_currentScreenWorkAreas = atom->second;
    const auto screenWorkAreasCookie =
        xcb_get_property(c, 0, root, m_currentScreenWorkAreas, XCB_ATOM_CARDINAL, 0, 4 * 64);

    // The same events as WindowVisibility asks for on the windows it follows: a window has
    // one event mask per connection, and this one must not take any of them away.
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    for (const xcb_window_t window : clients) {
        if (m_watched.insert(window).second)
            xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
        cookies.emplace_back(
            xcb_get_property(c, 0, window, atoms.netWmStrutPartial, XCB_ATOM_CARDINAL, 0, 12),
            xcb_get_property(c, 0, window, atoms.netWmStrut, XCB_ATOM_CARDINAL, 0, 4));
    }
    m_screenWorkAreas.clear();
    const auto screenWorkAreas =
        values32(reply(xcb_get_property_reply(c, screenWorkAreasCookie, nullptr)).get());
    for (std::size_t i = 0; i + 4 <= screenWorkAreas.size(); i += 4)
        m_screenWorkAreas.emplace_back(
            static_cast<int>(screenWorkAreas[i]), static_cast<int>(screenWorkAreas[i + 1]),
            static_cast<int>(screenWorkAreas[i + 2]), static_cast<int>(screenWorkAreas[i + 3]));
    m_struts.clear();
    m_panels.clear();
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        const auto& [partialCookie, strutCookie] = cookies[i];
        const auto partial =
            values32(reply(xcb_get_property_reply(c, partialCookie, nullptr)).get());
        const auto whole = values32(reply(xcb_get_property_reply(c, strutCookie, nullptr)).get());
        // EWMH: the partial form, where a panel sets it, wins over the older one.
        auto strut = PanelStrut::fromProperty(partial, m_root);
        if (!strut)
            strut = PanelStrut::fromProperty(whole, m_root);
        if (strut && *strut != PanelStrut{}) {
            m_struts.push_back(*strut);
            m_panels.insert(clients[i]);
        }
    }
    // Windows that left the client list are no panels any more.
    std::set<xcb_window_t> listed(clients.begin(), clients.end());
    std::erase_if(m_watched, [&](xcb_window_t window) { return !listed.contains(window); });
    // Waiting for the replies may have read events off the socket.
    m_x.processEventsSoon();
}

} // namespace corvane::x11
