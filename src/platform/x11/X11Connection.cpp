#include "platform/x11/X11Connection.h"

#include "platform/x11/X11Properties.h"

#include <QSocketNotifier>
#include <xcb/res.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace corvane::x11 {

std::unique_ptr<X11Connection> X11Connection::open(const char* displayName) {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(displayName, &screen);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    const char* name = displayName ? displayName : std::getenv("DISPLAY");
    return std::unique_ptr<X11Connection>(new X11Connection(connection, screen, name ? name : ""));
}

X11Connection::X11Connection(xcb_connection_t* connection, int screen, std::string displayName)
    : m_connection(connection)
    , m_displayName(std::move(displayName))
    , m_screenNumber(screen) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && it.rem > 0; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;
    // The extensions the services on this connection use, asked for now so that their
    // answers come back with the atoms': one wait at start instead of one per extension.
    for (xcb_extension_t* extension : {&xcb_res_id, &xcb_xfixes_id, &xcb_input_id})
        xcb_prefetch_extension_data(connection, extension);
    internAtoms();

    // Root properties tell of windows appearing and going (_NET_CLIENT_LIST) and of
    // activation (_NET_ACTIVE_WINDOW).
    watchRoot(XCB_EVENT_MASK_PROPERTY_CHANGE);

    // An unmapped window of our own, to learn the server's time from a PropertyNotify.
    m_timeWindow = xcb_generate_id(connection);
    const quint32 timeMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_timeWindow, m_root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &timeMask);
    xcb_flush(connection);

    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Connection::processEvents);
}

X11Connection::~X11Connection() {
    delete m_notifier;
    xcb_disconnect(m_connection);
}

void X11Connection::internAtoms() {
    static constexpr std::pair<xcb_atom_t Atoms::*, const char*> kNames[] = {
        {&Atoms::netClientList, "_NET_CLIENT_LIST"},
        {&Atoms::netActiveWindow, "_NET_ACTIVE_WINDOW"},
        {&Atoms::netCurrentDesktop, "_NET_CURRENT_DESKTOP"},
        {&Atoms::netWmDesktop, "_NET_WM_DESKTOP"},
        {&Atoms::netWmPid, "_NET_WM_PID"},
        {&Atoms::netWmName, "_NET_WM_NAME"},
        {&Atoms::netWmState, "_NET_WM_STATE"},
        {&Atoms::netWmStateHidden, "_NET_WM_STATE_HIDDEN"},
        {&Atoms::netWmStateSkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
        {&Atoms::netWmWindowType, "_NET_WM_WINDOW_TYPE"},
        {&Atoms::netWmWindowTypeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
        {&Atoms::netWmWindowTypeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {&Atoms::netWmWindowTypeDock, "_NET_WM_WINDOW_TYPE_DOCK"},
        {&Atoms::netWmWindowTypeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP"},
        {&Atoms::netWmWindowTypeSplash, "_NET_WM_WINDOW_TYPE_SPLASH"},
        {&Atoms::netWmWindowTypeUtility, "_NET_WM_WINDOW_TYPE_UTILITY"},
        {&Atoms::netWmWindowTypeToolbar, "_NET_WM_WINDOW_TYPE_TOOLBAR"},
        {&Atoms::netWmWindowTypeMenu, "_NET_WM_WINDOW_TYPE_MENU"},
        {&Atoms::wmState, "WM_STATE"},
        {&Atoms::wmChangeState, "WM_CHANGE_STATE"},
        {&Atoms::wmClientLeader, "WM_CLIENT_LEADER"},
        {&Atoms::utf8String, "UTF8_STRING"},
        {&Atoms::gtkApplicationId, "_GTK_APPLICATION_ID"},
        {&Atoms::kdeNetWmDesktopFile, "_KDE_NET_WM_DESKTOP_FILE"},
        {&Atoms::corvaneTimestamp, "_CORVANE_TIMESTAMP"},
        {&Atoms::corvaneHidden, "_CORVANE_HIDDEN"},
        {&Atoms::netSupported, "_NET_SUPPORTED"},
        {&Atoms::netSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
        {&Atoms::netWmStateSkipPager, "_NET_WM_STATE_SKIP_PAGER"},
        {&Atoms::netWmStateAbove, "_NET_WM_STATE_ABOVE"},
        {&Atoms::netWmUserTime, "_NET_WM_USER_TIME"},
        {&Atoms::motifWmHints, "_MOTIF_WM_HINTS"},
        {&Atoms::kdeNetWmBlurBehindRegion, "_KDE_NET_WM_BLUR_BEHIND_REGION"},
        {&Atoms::i3SocketPath, "I3_SOCKET_PATH"},
        {&Atoms::corvanePlace, "_CORVANE_PLACE"},
        {&Atoms::corvaneSwitching, "_CORVANE_SWITCHING"},
        {&Atoms::netWmActionMinimize, "_NET_WM_ACTION_MINIMIZE"},
        {&Atoms::wmProtocols, "WM_PROTOCOLS"},
        {&Atoms::wmTakeFocus, "WM_TAKE_FOCUS"},
        {&Atoms::netWorkarea, "_NET_WORKAREA"},
        {&Atoms::netWmStrut, "_NET_WM_STRUT"},
        {&Atoms::netWmStrutPartial, "_NET_WM_STRUT_PARTIAL"},
    };
    const auto request = [this](const std::string& name) {
        return xcb_intern_atom(m_connection, 0, static_cast<quint16>(name.size()), name.data());
    };
    const auto answer = [this](xcb_intern_atom_cookie_t cookie) {
        const auto atom = reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
        return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    // Send every request before reading any reply: one round trip for all of them.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const auto& [member, name] : kNames)
        cookies.push_back(request(name));
    const auto compositor = request("_NET_WM_CM_S" + std::to_string(m_screenNumber));
    for (std::size_t i = 0; i < cookies.size(); ++i)
        m_atoms.*(kNames[i].first) = answer(cookies[i]);
    m_atoms.netWmCmScreen = answer(compositor);
}

void X11Connection::sendToRoot(xcb_window_t window, xcb_atom_t type,
                               const std::array<quint32, 5>& data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

xcb_atom_t X11Connection::intern(const char* name) {
    const auto answer = reply(xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<quint16>(std::strlen(name)), name), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_timestamp_t X11Connection::serverTime() {
    // Appending nothing to a property still makes the server send a PropertyNotify,
    // stamped with its current time.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_timeWindow, m_atoms.corvaneTimestamp,
                        XCB_ATOM_CARDINAL, 32, 0, nullptr);
    xcb_flush(m_connection);
    // Should the connection break meanwhile, "current time" is the honest answer.
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (xcb_generic_event_t* raw = xcb_wait_for_event(m_connection)) {
        auto owned = reply(raw);
        const auto type = raw->response_type & 0x7F;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(raw);
            if (notify->window == m_timeWindow) {
                time = notify->time;
                break;
            }
        }
        // Anything else is handled later, as if it had arrived after this call.
        m_deferred.push_back(std::move(owned));
    }
    processEventsSoon();
    return time;
}

void X11Connection::processEventsSoon() {
    if (m_processPosted)
        return;
    m_processPosted = true;
    QMetaObject::invokeMethod(this, &X11Connection::processEvents, Qt::QueuedConnection);
}

void X11Connection::processEvents() {
    m_processPosted = false;
    auto deferred = std::move(m_deferred);
    m_deferred.clear();
    for (auto& owned : deferred) {
        owned->response_type = static_cast<quint8>(owned->response_type & 0x7F);
        emit event(owned.get());
    }
    while (xcb_generic_event_t* raw = xcb_poll_for_event(m_connection)) {
        auto owned = reply(raw);
        raw->response_type = static_cast<quint8>(raw->response_type & 0x7F);
        emit event(raw);
    }
    emit drained();
}

void X11Connection::watchRoot(quint32 eventMask) {
    m_rootMask |= eventMask;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &m_rootMask);
}

void X11Connection::sync() {
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

std::vector<quint32> X11Connection::cardinals(xcb_window_t window, xcb_atom_t property,
                                              xcb_atom_t type) {
    auto answer = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 4096), nullptr));
    return values32(answer.get());
}

} // namespace corvane::x11
