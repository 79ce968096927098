#pragma once

#include "platform/Platform.h"
#include "platform/xdg/XdgApplicationCatalog.h"

#include <QString>

#include <memory>

namespace corvane {

// The X11 and XDG backends, built in dependency order. The one place that knows which
// backend runs.
class LinuxPlatform final {
public:
    // What a start can begin before Qt is up, on another thread.
    using HeadStart = xdg::XdgApplicationCatalog::FirstScan;
    static HeadStart beginStart();
    // Before Qt starts: which of Qt's window systems Corvane's own windows use here.
    static void chooseQtPlatform();
    // The session Corvane starts in, as far as the choice of backend depends on it.
    struct Session {
        // WAYLAND_DISPLAY is set, or XDG_SESSION_TYPE says wayland.
        bool wayland = false;
        // KWin runs on the session bus.
        bool kwin = false;
        // GNOME Shell runs on the session bus (and KWin does not).
        bool gnome = false;
        // XDG_CURRENT_DESKTOP, for what Corvane tells the user.
        QString desktop;
        static Session current();
    };
    // Why Corvane can switch no windows in `session`; empty where a backend serves it.
    static QString unavailableIn(const Session& session);

    // The backend for the current session. Nothing, with the reason in `message`, when
    // there is no display to work on. On a desktop no backend serves, services that see
    // no windows and grab no key, with `message` saying so: Corvane still shows its groups
    // and settings, and never pretends to switch.
    static std::unique_ptr<LinuxPlatform> create(QString& message, HeadStart headStart);
    // For drawing the views into files: no display needed, no window or key touched, and
    // the user's preferences read but never written.
    static std::unique_ptr<LinuxPlatform> createForRendering();
    ~LinuxPlatform();

    Platform services();

private:
    struct Backends;
    struct X11Backends;
    struct UnavailableBackends;
    struct KWinBackends;
    struct GnomeBackends;
    struct RenderBackends;
    explicit LinuxPlatform(std::unique_ptr<Backends> backends);

    std::unique_ptr<Backends> m_backends;
};

} // namespace corvane
