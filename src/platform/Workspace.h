#pragma once

#include "platform/InstalledApp.h"
#include "platform/RunningApp.h"

#include <QObject>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace corvane {

// The running applications and what can be done to them. All calls and signals on
// the main thread.
class Workspace : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void()>;

    using QObject::QObject;

    // Every running application, in a stable order (oldest first).
    virtual std::vector<RunningApp> runningApplications() const = 0;

    // Asks the application to hide; false when the request could not even be sent
    // (the application is gone). Taking effect is seen later through isHidden().
    virtual bool hide(const RunningApp& app) = 0;
    // Shows again the windows that hide() put away, where they were and without
    // activating any; windows the user minimised stay as they are.
    virtual void unhide(const RunningApp& app) = 0;
    // Runs `done` once, on the main thread and never within this call, when the window
    // system has shown everything unhide() asked for so far (soon when nothing is
    // pending). A window system that never confirms may never run it: callers keep an
    // upper bound of their own.
    virtual void whenUnhidden(Completion done) = 0;
    virtual bool isHidden(const RunningApp& app) const = 0;
    virtual bool isTerminated(const RunningApp& app) const = 0;

    // Records that a switch is under way, where the record outlives Corvane (on X11, a
    // property of the root window), so that a start after a crash can tell that the last
    // switch was cut short: switchWasCutShort() says so from then on.
    virtual void setSwitching(bool switching) { Q_UNUSED(switching); }
    virtual bool switchWasCutShort() const { return false; }

    // Processes owning at least one normal window that is on screen now.
    virtual std::set<qint64> pidsWithWindowsOnScreen() const = 0;

    // Brings the application to the front if it runs, else launches it. The completion
    // runs exactly once, on the main thread, when the application is up or it failed.
    virtual void open(const InstalledApp& app, Completion completion) = 0;

    // The window in front now and the application it belongs to, the window named as
    // this workspace names windows (the name holds while the window exists); none when no
    // window on screen is active, or the workspace cannot tell.
    struct FrontWindow {
        RunningApp app;
        QString window;
    };
    virtual std::optional<FrontWindow> frontWindow() const { return std::nullopt; }
    // Brings this one window forward, as open() brings an application's, completion
    // included; false, with nothing done, when it is gone or not on screen (the caller
    // opens its application instead).
    virtual bool activateWindow(const QString& window, Completion completion) {
        Q_UNUSED(window);
        Q_UNUSED(completion);
        return false;
    }

    // The program managing the windows, as far as switching depends on it: its name
    // (empty when it gives none), and whether it minimised and restored a window when
    // asked (nothing while that is not known yet).
    struct WindowManager {
        QString name;
        std::optional<bool> honoursRequests;
        // A tiling window manager has no minimising: hidden windows go to its scratchpad
        // and come back to their place in its layout (i3); or it hides them when asked,
        // keeping their place (bspwm); or it cannot hide a window at all, and Corvane
        // withdraws them itself (dwm).
        enum class Hiding { Minimising, Scratchpad, HiddenState, Withdrawing };
        Hiding hiding = Hiding::Minimising;
        // Why Corvane can switch no windows at all on this desktop, for the user; empty
        // where it can.
        QString unavailable;
        // What Corvane itself can do about it, as a button says it ("Turn on"); empty when
        // only the user can, elsewhere.
        QString remedy;
    };
    virtual WindowManager windowManager() const { return {{}, true}; }
    // Does what WindowManager::remedy says; windowManagerChanged() follows when it worked.
    virtual void applyRemedy() {}

    // For a workspace made to leave its first look at the running applications until
    // asked (so that a start puts its windows on screen first): takes that look now,
    // announcing every application found as launched. Later calls do nothing.
    virtual void readRunningApplications() {}

signals:
    // What windowManager() says changed (a desktop's way in opened or closed).
    void windowManagerChanged();
    void applicationLaunched(const corvane::RunningApp& app);
    void applicationTerminated(const corvane::RunningApp& app);
    void applicationActivated(const corvane::RunningApp& app);
};

} // namespace corvane
