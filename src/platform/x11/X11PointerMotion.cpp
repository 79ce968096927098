#include "platform/x11/X11PointerMotion.h"

#include "platform/x11/X11Connection.h"

#include <xcb/xinput.h>

namespace corvane::x11 {

namespace {

constexpr int kPauseMs = 50;
constexpr int kFallbackMs = 80;

} // namespace

X11PointerMotion::X11PointerMotion(X11Connection& connection)
    : m_connection(connection) {
    xcb_connection_t* c = connection.get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (extension && extension->present) {
        const auto version = reply(
            xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
        if (version && version->major_version >= 2)
            m_opcode = extension->major_opcode;
    }
    connect(&connection, &X11Connection::event, this, &X11PointerMotion::handle);
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &X11PointerMotion::pauseEnded);
    m_fallback.setInterval(kFallbackMs);
    connect(&m_fallback, &QTimer::timeout, this, &X11PointerMotion::moved);
}

X11PointerMotion::~X11PointerMotion() {
    setWatching(false);
}

void X11PointerMotion::setWatching(bool on) {
    if (on == m_watching)
        return;
    m_watching = on;
    m_pause.stop();
    m_state = State::Listening;
    if (!hasRawMotion()) {
        if (on)
            m_fallback.start();
        else
            m_fallback.stop();
        return;
    }
    select(on);
}

void X11PointerMotion::select(bool on) {
    struct {
        xcb_input_event_mask_t head;
        quint32 bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = on ? XCB_INPUT_XI_EVENT_MASK_RAW_MOTION : 0;
    xcb_input_xi_select_events(m_connection.get(), m_connection.root(), 1, &mask.head);
    m_connection.flush();
}

void X11PointerMotion::handle(const xcb_generic_event_t* event) {
    if (!m_watching || event->response_type != XCB_GE_GENERIC)
        return;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (generic->extension != m_opcode || generic->event_type != XCB_INPUT_RAW_MOTION)
        return;
    // Events already on their way when the pause began are part of the same movement.
    if (m_state == State::Paused)
        return;
    if (m_state == State::Listening)
        emit moved();
    select(false);
    m_state = State::Paused;
    m_pause.start();
}

void X11PointerMotion::pauseEnded() {
    if (!m_watching)
        return;
    if (m_state == State::Cooling) {
        // No movement through a whole pause: the pointer rests, and so does Corvane.
        m_state = State::Listening;
        return;
    }
    select(true);
    m_state = State::Cooling;
    m_pause.start();
    emit moved();
}

} // namespace corvane::x11
