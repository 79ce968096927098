#pragma once

#include "platform/PointerMotion.h"

#include <QTimer>
#include <xcb/xcb.h>

namespace corvane::x11 {

class X11Connection;

// Pointer motion from the X server's raw motion events (XInput 2) on the root window:
// they come whatever window the pointer is over, and only when it moves. After one event
// Corvane stops listening for 50 ms, so a fast mouse costs at most 20 wake-ups a second;
// the end of each pause looks once more. Without XInput 2 it looks every 80 ms instead,
// and only while watching.
class X11PointerMotion final : public PointerMotion {
    Q_OBJECT
public:
    explicit X11PointerMotion(X11Connection& connection);
    ~X11PointerMotion() override;

    void setWatching(bool on) override;
    bool isWatching() const override { return m_watching; }
    // Whether raw motion events are used (else the fallback timer).
    bool hasRawMotion() const { return m_opcode != 0; }

private:
    enum class State {
        Listening, // raw motion selected; an event is told at once
        Paused,    // deselected after an event; its end tells and listens again
        Cooling,   // listening again; an event now only starts another pause
    };

    void select(bool on);
    void handle(const xcb_generic_event_t* event);
    void pauseEnded();

    X11Connection& m_connection;
    quint8 m_opcode = 0;
    bool m_watching = false;
    State m_state = State::Listening;
    QTimer m_pause;
    QTimer m_fallback;
};

} // namespace corvane::x11
