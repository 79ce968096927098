#pragma once

#include <QObject>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace corvane::x11 {

// A malloc'ed xcb reply, freed when it goes out of scope.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

// Atoms Corvane reads and writes, interned once per connection.
struct Atoms {
    xcb_atom_t netClientList, netActiveWindow, netCurrentDesktop, netWmDesktop, netWmPid, netWmName,
        netWmState, netWmStateHidden, netWmStateSkipTaskbar, netWmWindowType, netWmWindowTypeNormal,
        netWmWindowTypeDialog, netWmWindowTypeDock, netWmWindowTypeDesktop, netWmWindowTypeSplash,
        netWmWindowTypeUtility, netWmWindowTypeToolbar, netWmWindowTypeMenu, wmState, wmChangeState,
        wmClientLeader, utf8String, gtkApplicationId, kdeNetWmDesktopFile, corvaneTimestamp,
        corvaneHidden, netSupported, netSupportingWmCheck, netWmStateSkipPager, netWmStateAbove,
        netWmUserTime, motifWmHints, kdeNetWmBlurBehindRegion, i3SocketPath, corvanePlace,
        corvaneSwitching, netWmActionMinimize, netWorkarea, netWmStrut, netWmStrutPartial;
    // _NET_WM_CM_S<screen>: owned by the compositor of Corvane's screen, if one runs.
    xcb_atom_t netWmCmScreen;
    // ICCCM's focus protocol, which the bar's panels do without.
    xcb_atom_t wmProtocols, wmTakeFocus;
};

// Corvane's own connection to the X server. Its event mask on any window is its own, so
// it never disturbs what Qt's connection selected; and it works under any Qt platform
// plugin, which lets tests drive a real X server without a Qt window.
class X11Connection final : public QObject {
    Q_OBJECT
public:
    // Nothing when the display cannot be opened (none set, or no server).
    static std::unique_ptr<X11Connection> open(const char* displayName = nullptr);
    ~X11Connection() override;

    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    // Adds events Corvane hears of on the root window, besides its property changes.
    void watchRoot(quint32 eventMask);
    const Atoms& atoms() const { return m_atoms; }
    const std::string& displayName() const { return m_displayName; }
    int screenNumber() const { return m_screenNumber; }
    // An atom by name (one round trip); XCB_ATOM_NONE when the server refuses.
    xcb_atom_t intern(const char* name);

    // Asks the server for its current time (one round trip).
    xcb_timestamp_t serverTime();

    void flush() { xcb_flush(m_connection); }
    // Handles every event already received.
    void processEvents();
    // Waiting for a reply can pull events off the socket without the socket notifier
    // seeing them; whoever waited calls this so they are handled on the next turn.
    void processEventsSoon();
    // Waits until the server has handled every request sent so far.
    void sync();

    // A client message about `window` to the window manager, as EWMH asks for changes to
    // mapped windows.
    void sendToRoot(xcb_window_t window, xcb_atom_t type, const std::array<quint32, 5>& data);

    // The 32-bit values of a property; empty when it is absent or the window is gone.
    std::vector<quint32> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

signals:
    // Every event, with the "sent" bit cleared from its response type. Errors of
    // requests for windows that vanished arrive here too, as type 0; most ignore them.
    void event(const xcb_generic_event_t* event);
    // Every event received so far has been handled: a good moment to act on a burst of
    // them at once.
    void drained();

private:
    X11Connection(xcb_connection_t* connection, int screen, std::string displayName);
    void internAtoms();

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    quint32 m_rootMask = 0;
    xcb_window_t m_timeWindow = 0;
    Atoms m_atoms{};
    std::string m_displayName;
    int m_screenNumber = 0;
    QSocketNotifier* m_notifier = nullptr;
    std::vector<Reply<xcb_generic_event_t>> m_deferred;
    bool m_processPosted = false;
};

} // namespace corvane::x11
