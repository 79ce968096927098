#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QString>
#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace corvane::x11 {

class I3Scratchpad;
class X11Connection;
class WithdrawnWindowJournal;

// How the window manager restores a minimised window, from the gentlest way to the last
// resort; a restore that is not seen to land in time goes on to the next.
enum class RestoreMethod {
    // Asking it to drop _NET_WM_STATE_HIDDEN (EWMH).
    DropHiddenState,
    // Mapping the window again (ICCCM), for window managers that ignore the request
    // (KWin).
    Map,
    // Activating the window as a pager would: it also raises and focuses it, so it comes
    // last, for window managers that honour nothing else (mutter keeps a minimised window
    // mapped, so mapping it changes nothing).
    Activate,
};
const char* restoreMethodName(RestoreMethod method);

// How windows leave the screen, by what the window manager says it offers (_NET_SUPPORTED).
enum class HideMethod {
    // ICCCM's iconify request: every window manager that minimises lists that action.
    Iconify,
    // Asking for _NET_WM_STATE_HIDDEN as well, where the window manager lists the state
    // but no minimising: a tiler that hides a window in its layout when asked and takes
    // no iconify request (bspwm).
    HiddenState,
    // Withdrawing them: a window manager that lists neither cannot hide a window (dwm).
    Withdraw,
};

// What the window manager shows of each client window, kept current from the window's
// own events, and Corvane's requests to change it. Minimised is what the window manager
// says: _NET_WM_STATE_HIDDEN, or WM_STATE Iconic on the current desktop (several window
// managers mark every window on another desktop Iconic), whether or not the window is
// still mapped (mutter keeps minimised windows mapped).
// Windows are minimised on every desktop; a window of another desktop is restored once
// the user goes there, so no restore ever moves a window or the user's desktop.
//
// Never lose a window: a window Corvane minimises carries a mark (_CORVANE_HIDDEN, on
// the window itself, so it outlives Corvane), and only marked windows are restored, so
// what the user minimised stays minimised; requests are never skipped on a state that
// may be older than a request still on its way, and a restore undoes an iconify of
// Corvane's that lands after it; a withdrawn window is journaled on disk before it is
// unmapped, and leaves the journal only once it is mapped again or destroyed.
class WindowVisibility final : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void()>;

    // Maps the windows that a previous run withdrew and journaled at `journalPath`.
    WindowVisibility(X11Connection& connection, Scheduler& scheduler, const QString& journalPath,
                     QObject* parent = nullptr);
    // Quitting maps what was withdrawn; a crash leaves that to the next start.
    ~WindowVisibility() override;

    // Under i3, which never minimises: hidden windows go to its scratchpad instead, and
    // come back to their place in its layout; none is ever withdrawn.
    void hideInScratchpad(std::unique_ptr<I3Scratchpad> scratchpad);
    bool hidesInScratchpad() const { return m_scratchpad != nullptr; }
    HideMethod hideMethod() const { return m_hideMethod; }

    // None until the window manager is known: restores go the first two ways at once
    // meanwhile. `confirmed`: seen to work, so a restore that is merely slow to land never
    // makes Corvane settle for a rougher way.
    void setRestoreMethod(std::optional<RestoreMethod> method, bool confirmed = false);
    std::optional<RestoreMethod> restoreMethod() const { return m_method; }
    // Whether Corvane's restores land: yes once one was seen to (or the method was
    // confirmed), no once one went unanswered even when activating; none until then.
    std::optional<bool> restoresLand() const {
        if (m_methodConfirmed || m_restoreLanded)
            return true;
        return m_restoreFailed ? std::optional(false) : std::nullopt;
    }

    // Starts following client windows (one round trip for all of them).
    void follow(const std::vector<xcb_window_t>& windows);
    // A window that left the client list: forgotten, unless Corvane withdrew it, or it was
    // withdrawn while Corvane was hiding it (by a window manager in the middle of Corvane's
    // requests, or an application that hides in the tray when minimised); it still
    // belongs to its application then, and comes back as if Corvane had withdrawn it.
    // Returns whether it is still followed.
    bool forget(xcb_window_t window, const QString& windowClass);
    // A followed window is in the client list (again).
    void listed(xcb_window_t window);

    bool isMinimised(xcb_window_t window) const;
    bool isWithdrawn(xcb_window_t window) const;
    // Minimised, or withdrawn and unmapped.
    bool isHidden(xcb_window_t window) const;
    // Mapped, not minimised, and on the current desktop.
    bool isOnScreen(xcb_window_t window) const;

    // Asks the window manager to minimise the windows, marking them as Corvane's doing.
    void minimise(const std::vector<xcb_window_t>& windows);
    // Restores the windows Corvane hid, in place and without activating them.
    void restore(const std::vector<xcb_window_t>& windows);
    enum class WithdrawWhen { Always, IgnoringIconify };
    // Withdraws a window shown on the current desktop (with IgnoringIconify, only one that
    // ignored several iconify requests), journaling it first; false when there was nothing
    // to withdraw (yet) or the journal could not be written.
    bool withdraw(xcb_window_t window, const QString& windowClass, WithdrawWhen when);
    // `done` runs once every restore asked for so far has been seen to land.
    void whenRestored(Completion done);

signals:
    // A followed window, or one Corvane had withdrawn, was destroyed: it is gone for good,
    // even where the window manager keeps it listed (i3 does, for a window destroyed in
    // its scratchpad).
    void windowDestroyed(xcb_window_t window);

private:
    struct State;

    void onEvent(const xcb_generic_event_t* event);
    void readStates(const std::vector<xcb_window_t>& windows, bool first);
    void readDirtyStates();
    void settle(xcb_window_t window, State& state);
    void sendRestore(xcb_window_t window, State& state);
    void requestRestore(xcb_window_t window, State& state, std::optional<RestoreMethod> method);
    void escalateLater();
    void escalateRestores();
    void restoreLanded(std::optional<RestoreMethod> method);
    void setMark(xcb_window_t window, State& state, bool marked);
    void expireLater();
    void expireRequests();
    void mapWithdrawn(xcb_window_t window);
    void rejoin(xcb_window_t window);
    bool recent(const State& state) const;
    void restoreOnCurrentDesktop();
    void runWaitersIfRestored();
    bool onCurrentDesktop(const State& state) const;
    bool minimised(const State& state) const;
    void restoreJournaled();
    void flushScratchpadSoon();

    X11Connection& m_x;
    Scheduler& m_scheduler;
    std::unique_ptr<WithdrawnWindowJournal> m_journal;
    std::map<xcb_window_t, State> m_states;
    std::vector<xcb_window_t> m_dirty;
    bool m_expiryPosted = false;
    bool m_escalationPosted = false;
    std::vector<Completion> m_waiters;
    std::optional<RestoreMethod> m_method;
    bool m_methodConfirmed = false;
    bool m_restoreLanded = false;
    bool m_restoreFailed = false;
    // The server time for activations, asked once per batch of restores.
    std::optional<xcb_timestamp_t> m_activationTime;
    std::optional<quint32> m_currentDesktop;
    // When the window manager last minimised a window Corvane had asked it to.
    std::optional<Scheduler::Duration> m_iconifyAnsweredAt;
    // Whether the window manager keeps _NET_WM_STATE_HIDDEN; WM_STATE Iconic otherwise.
    bool m_hiddenStateKept = true;
    HideMethod m_hideMethod = HideMethod::Iconify;
    xcb_atom_t m_mark = XCB_ATOM_NONE;
    std::unique_ptr<I3Scratchpad> m_scratchpad;
    bool m_scratchpadFlushPosted = false;
};

} // namespace corvane::x11
