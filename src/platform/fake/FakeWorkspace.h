#pragma once

#include "platform/Workspace.h"

#include <map>
#include <string>
#include <vector>

namespace corvane {

// Running applications made up by a test, one window each (named "w<handle>"). Launch,
// quit and activate them by hand; every hide, unhide and open request is recorded in
// `requests`.
class FakeWorkspace final : public Workspace {
    Q_OBJECT
public:
    struct Request {
        enum class Kind { Hide, Unhide, ForceHide, Open, ActivateWindow };
        Kind kind;
        std::string id;

        friend bool operator==(const Request&, const Request&) = default;
    };

    using Workspace::Workspace;

    // Starts an application with one window on screen; emits applicationLaunched.
    RunningApp launch(std::optional<std::string> id,
                      ActivationPolicy policy = ActivationPolicy::Regular);
    // Quits it; emits applicationTerminated.
    void terminate(const RunningApp& app);
    // Brings it forward as the user would; emits applicationActivated.
    void activate(const RunningApp& app);
    // An application that ignores hide requests (forceHide still works).
    void setRefusesHide(const RunningApp& app, bool refuses);
    // Whether it has a window on screen (e.g. false when all its windows are minimised).
    void setOnScreen(const RunningApp& app, bool onScreen);
    // Open requests wait until the test completes them (launches take time).
    void completePendingOpens();
    // Like a window manager that never confirms anything, the fake runs whenUnhidden()
    // completions only when the test says the unhides have landed.
    void confirmUnhides();
    std::size_t unhideWaiterCount() const { return m_unhideWaiters.size(); }
    std::size_t pendingOpenCount() const { return m_pendingOpens.size(); }

    void forceHide(const RunningApp& app);

    std::vector<Request> requests;
    // What windowManager() says; applyRemedy() counts in `remedies`.
    WindowManager manager{{}, true};
    int remedies = 0;

    std::vector<RunningApp> runningApplications() const override;
    bool hide(const RunningApp& app) override;
    void unhide(const RunningApp& app) override;
    void whenUnhidden(Completion done) override;
    bool isHidden(const RunningApp& app) const override;
    bool isTerminated(const RunningApp& app) const override;
    std::set<qint64> pidsWithWindowsOnScreen() const override;
    void open(const InstalledApp& app, Completion completion) override;
    std::optional<FrontWindow> frontWindow() const override;
    bool activateWindow(const QString& window, Completion completion) override;
    WindowManager windowManager() const override { return manager; }
    void applyRemedy() override { ++remedies; }

private:
    struct State {
        RunningApp app;
        bool hidden = false;
        bool onScreen = true;
        bool refusesHide = false;
        bool terminated = false;
    };
    State* find(const RunningApp& app);
    const State* find(const RunningApp& app) const;

    std::map<quint64, State> m_apps;
    quint64 m_nextHandle = 1;
    // An open of an application (by ID), or of one instance's window (by handle).
    struct PendingOpen {
        std::string id;
        std::optional<quint64> handle;
        Completion completion;
    };
    std::vector<PendingOpen> m_pendingOpens;
    // The instance last activated: its window is in front while it is on screen.
    quint64 m_front = 0;
    std::vector<Completion> m_unhideWaiters;
};

} // namespace corvane
