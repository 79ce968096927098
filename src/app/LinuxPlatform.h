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
    // Nothing, with the reason in `error`, when there is no X11 display to work on.
    static std::unique_ptr<LinuxPlatform> create(QString& error, HeadStart headStart);
    // For drawing the views into files: no display needed, no window or key touched, and
    // the user's preferences read but never written.
    static std::unique_ptr<LinuxPlatform> createForRendering();
    ~LinuxPlatform();

    Platform services();

private:
    struct Backends;
    struct X11Backends;
    struct RenderBackends;
    explicit LinuxPlatform(std::unique_ptr<Backends> backends);

    std::unique_ptr<Backends> m_backends;
};

} // namespace corvane
