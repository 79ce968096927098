#pragma once

#include "platform/Scheduler.h"
#include "platform/Workspace.h"
#include "platform/bridge/WindowBridge.h"
#include "platform/xdg/AppOpening.h"
#include "platform/xdg/WindowMatcher.h"

#include <map>
#include <memory>
#include <set>

namespace corvane::xdg {
class XdgApplicationCatalog;
}

namespace corvane::bridge {

// Running applications on a desktop whose compositor runs a component of Corvane's own
// (a KWin script, a GNOME Shell extension), as that component reports the windows: each
// window is matched to a desktop-file ID (the compositor's when it names an entry, else
// the same rules as on X11) and grouped by application and process. Hiding
// minimises, unhiding restores without activating, and only the windows Corvane itself
// minimised come back. Which windows those are is kept on disk too, with whether a switch
// was under way, so that a Corvane started again after a crash restores them all the same.
// Corvane's own windows are never listed.
class BridgedWorkspace final : public Workspace {
    Q_OBJECT
public:
    // `stateFile`: where the windows Corvane hid are kept; empty for one that only looks
    // (`corvane --apps`), which changes nothing.
    BridgedWorkspace(WindowBridge& bridge, const xdg::XdgApplicationCatalog& catalog,
                     Scheduler& scheduler, QString stateFile, QObject* parent = nullptr);
    ~BridgedWorkspace() override;

    // $XDG_STATE_HOME/corvane/<desktop>-hidden-<WAYLAND_DISPLAY>.
    static QString defaultStateFile(const QString& desktop);

    // The stronger hide of an application still on screen: its windows are minimised again.
    void forceHide(const RunningApp& app);

    // How one window was seen, for `corvane --apps`.
    struct WindowReport {
        BridgeWindow window;
        xdg::MatchRule rule = xdg::MatchRule::None;
    };
    struct AppReport {
        RunningApp app;
        QString name;
        bool hidden = false;
        std::vector<WindowReport> windows;
    };
    std::vector<AppReport> report() const;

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
    WindowManager windowManager() const override;
    void applyRemedy() override { m_bridge.applyRemedy(); }
    // Waits (a bounded time) for the script's first list of windows.
    void readRunningApplications() override;

private:
    struct Window;
    struct App;

    void onListed(const std::vector<BridgeWindow>& windows, const QString& active, int desktop);
    void onAdded(const BridgeWindow& window);
    void onChanged(const BridgeWindow& window);
    void onRemoved(const QString& id);
    void onActivated(const QString& id);
    void onDone();
    void minimise(const QString& id);
    // A minimise Corvane ordered has not been carried out yet: a window seen back in the
    // meantime is going down again, and stays Corvane's.
    bool minimiseOnItsWay(const QString& id) const;
    void store(const BridgeWindow& facts);
    void match(Window& window);
    void rebuildMatcher();
    void regroup();
    void seenBack(const QString& id);
    void finishRestores();
    std::vector<const Window*> windowsOf(const RunningApp& app, bool normalOnly) const;
    bool isOnScreen(const Window& window) const;
    void launch(const InstalledApp& app, Completion completion);
    void saveSoon();
    void save();

    WindowBridge& m_bridge;
    const xdg::XdgApplicationCatalog& m_catalog;
    Scheduler& m_scheduler;
    QString m_stateFile;
    std::unique_ptr<xdg::WindowMatcher> m_matcher;
    std::map<QString, Window> m_windows;
    std::map<quint64, App> m_apps;
    std::map<std::pair<std::string, qint64>, quint64> m_appHandles;
    // The windows Corvane minimised: the only ones unhide() restores.
    std::set<QString> m_hiddenByCorvane;
    // Restores ordered and not seen to land yet, and who waits for them.
    std::set<QString> m_restoring;
    std::vector<Completion> m_whenRestored;
    xdg::PendingOpens m_opens;
    QString m_activeWindow;
    int m_desktop = 1;
    quint64 m_nextHandle = 1;
    quint64 m_windowsSeen = 0;
    quint64 m_activationCounter = 0;
    bool m_listed = false;
    bool m_switching = false;
    bool m_switchCutShort = false;
    bool m_saveQueued = false;
};

} // namespace corvane::bridge
