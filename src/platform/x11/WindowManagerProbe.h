#pragma once

#include "platform/Scheduler.h"
#include "platform/x11/WindowVisibility.h"

#include <QObject>
#include <xcb/xcb.h>

namespace corvane::x11 {

class X11Connection;

// Learns how the running window manager restores a minimised window, on a tiny window
// of Corvane's own that is never focused: minimises it, asks for it back by dropping its
// hidden state, and if that is ignored, by mapping it. No window of the user's is ever
// used for trying, and the answer is there well before anyone can press a shortcut.
// Without an answer (a window manager that will not minimise the window, or restores it
// only by activating it) switches learn it from the user's windows (WindowVisibility).
class WindowManagerProbe final : public QObject {
    Q_OBJECT
public:
    WindowManagerProbe(X11Connection& connection, Scheduler& scheduler, QObject* parent = nullptr);
    ~WindowManagerProbe() override;

signals:
    // Once: the answer, or nothing when the window manager never managed, minimised or
    // restored the window.
    void learned(corvane::x11::RestoreMethod method);
    void gaveUp();

private:
    enum class Step { Managing, Minimising, Restoring, Mapping, Done };

    void onEvent(const xcb_generic_event_t* event);
    void readState();
    void giveUpAfter(Scheduler::Duration wait, Step step);
    void finish(std::optional<RestoreMethod> method);

    X11Connection& m_x;
    Scheduler& m_scheduler;
    xcb_window_t m_window = 0;
    Step m_step = Step::Managing;
};

} // namespace corvane::x11
