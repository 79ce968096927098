#pragma once

#include "platform/Scheduler.h"
#include "platform/Workspace.h"
#include "platform/x11/WindowVisibility.h"
#include "platform/xdg/AppOpening.h"
#include "platform/xdg/WindowMatcher.h"

#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::xdg {
class XdgApplicationCatalog;
}

namespace corvane::x11 {

class X11Connection;
class WindowManagerProbe;
class WindowVisibility;

// Running applications on an X11 desktop with an EWMH window manager: the managed
// top-level windows (_NET_CLIENT_LIST), each matched to a desktop-file ID and grouped by
// application and process. Hiding minimises and unhiding restores their windows
// (WindowVisibility), activation goes through _NET_ACTIVE_WINDOW. Corvane's own windows
// are never listed.
class X11Workspace final : public Workspace {
    Q_OBJECT
public:
    // A switcher hides and restores windows, and at start maps again the windows a crashed
    // run left withdrawn; an observer (`corvane --apps`) only looks, and changes nothing
    // on screen or on disk.
    enum class Role { Switcher, Observer };
    // Reading every window and its process takes several milliseconds that a start would
    // rather spend putting its bar on screen: a start has the reading wait until asked
    // (readRunningApplications()) or until the first X event arrives, whichever is first.
    enum class FirstRead { AtConstruction, WhenAsked };

    X11Workspace(X11Connection& connection, const xdg::XdgApplicationCatalog& catalog,
                 Scheduler& scheduler, Role role = Role::Switcher,
                 FirstRead firstRead = FirstRead::AtConstruction, QObject* parent = nullptr);
    ~X11Workspace() override;

    // How one window was seen, for `corvane --apps`.
    struct WindowReport {
        xcb_window_t window = 0;
        QString instance, windowClass, title;
        xdg::MatchRule rule = xdg::MatchRule::None;
        // The window whose match this one took (transient for, or group leader); 0 = itself.
        xcb_window_t owner = 0;
        bool normal = false;
        bool iconic = false;
    };
    struct AppReport {
        RunningApp app;
        QString name;
        bool hidden = false;
        std::vector<WindowReport> windows;
    };
    std::vector<AppReport> report();

    // The stronger hide for applications that ignore iconify requests: their windows that
    // kept ignoring them are withdrawn (unmapped) and written to a journal, so unhide() — or
    // the next start of Corvane, should it crash first — maps them again.
    void forceHide(const RunningApp& app);
    // Withdraws every window of the application on screen now, the same way.
    void withdraw(const RunningApp& app);

    // How windows are restored: what the window manager was seen to honour, if known.
    std::optional<RestoreMethod> restoreMethod() const { return m_visibility->restoreMethod(); }
    // Whether learning it is over.
    bool knowsWindowManager() const { return m_windowManagerAnswered.has_value(); }
    WindowManager windowManager() const override;

    std::vector<RunningApp> runningApplications() const override;
    bool hide(const RunningApp& app) override;
    void unhide(const RunningApp& app) override;
    void whenUnhidden(Completion done) override;
    bool isHidden(const RunningApp& app) const override;
    bool isTerminated(const RunningApp& app) const override;
    void setSwitching(bool switching) override;
    bool switchWasCutShort() const override { return m_switchCutShort; }
    std::set<qint64> pidsWithWindowsOnScreen() const override;
    void open(const InstalledApp& app, Completion completion) override;
    std::optional<FrontWindow> frontWindow() const override;
    bool activateWindow(const QString& window, Completion completion) override;
    void readRunningApplications() override;

private:
    struct Window;
    struct App;

    void onEvent(const xcb_generic_event_t* event);
    void probeWindowManager();
    void dropProbe();
    void rebuildMatcher();
    void refreshClientList();
    void refreshActiveWindow();
    void focusIfNobodyHas(xcb_window_t window);
    void readNewWindows(const std::vector<xcb_window_t>& windows);
    void matchWindows(const std::vector<xcb_window_t>& windows);
    void regroup();
    const Window* ownerOf(const Window& window) const;
    std::vector<xcb_window_t> windowsOf(const RunningApp& app, bool normalOnly) const;
    void activate(const App& app);
    void activate(xcb_window_t target);
    void launch(const InstalledApp& app, Completion completion);
    QString windowTitle(xcb_window_t window) const;

    X11Connection& m_x;
    const xdg::XdgApplicationCatalog& m_catalog;
    Scheduler& m_scheduler;
    std::unique_ptr<xdg::WindowMatcher> m_matcher;
    std::unique_ptr<WindowVisibility> m_visibility;
    std::unique_ptr<WindowManagerProbe> m_probe;
    std::map<xcb_window_t, Window> m_windows;
    std::map<quint64, App> m_apps;
    std::map<std::pair<std::string, qint64>, quint64> m_appHandles;
    xdg::PendingOpens m_opens;
    quint64 m_nextHandle = 1;
    quint64 m_windowsSeen = 0;
    quint64 m_activationCounter = 0;
    xcb_window_t m_activeWindow = 0;
    bool m_hasXRes = false;
    bool m_firstReadPending = false;
    std::optional<bool> m_windowManagerAnswered;
    // _CORVANE_SWITCHING on the root window; none for an observer.
    xcb_atom_t m_switchingProperty = XCB_ATOM_NONE;
    bool m_switchCutShort = false;
};

} // namespace corvane::x11
