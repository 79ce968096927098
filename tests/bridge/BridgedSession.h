#pragma once

#include "platform/bridge/BridgedWorkspace.h"
#include "platform/bridge/WindowBridge.h"
#include "platform/xdg/QtScheduler.h"
#include "platform/xdg/XdgApplicationCatalog.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace corvane::bridge {

// A test in a headless desktop session a CTest fixture started (its bus and Wayland
// socket, named in the file `env` of the folder the variable `sessionVariable` names),
// with its own data folder holding two test applications, both the tests' own Wayland
// client (TEST_CLIENT_BINARY) under its own app ID:
//   corvane-test-alpha   two windows
//   corvane-test-beta    one window
// The test's bridge and workspace are made by start(); clients the test starts are killed
// when it ends. Each desktop says how its bridge is made and connected.
class BridgedSession : public testing::Test {
protected:
    explicit BridgedSession(const char* sessionVariable)
        : m_sessionVariable(sessionVariable) {}

    void SetUp() override;
    void TearDown() override;

    // The desktop's bridge, as Corvane makes it; `observer`: one that only looks on beside
    // a running Corvane.
    virtual std::unique_ptr<WindowBridge> makeBridge(bool observer) = 0;
    // Connects it, as Corvane does at start; false with the reason.
    virtual bool connectBridge(WindowBridge& bridge, QString& error) = 0;
    // Makes a bridge gone as a crashed Corvane's is, without its goodbyes.
    virtual void silence(WindowBridge&) {}
    // Takes Corvane's helper out of the compositor, as a user or the desktop may (the
    // script unloaded); false where this desktop's session cannot.
    virtual bool takeHelperAway() { return false; }
    // Stops the compositor for `milliseconds`, then lets it go on, while the test runs;
    // false where this desktop's session cannot.
    virtual bool stallCompositor(int milliseconds) {
        Q_UNUSED(milliseconds);
        return false;
    }

    // One more test application: the test client under `id` with `windows` windows. Before
    // start(), which reads the entries.
    void addApp(const QString& id, int windows);
    // A bridge and a workspace, as Corvane makes them at start, with the list read.
    void start(bool observer = false);
    // Drops them without Corvane's goodbyes, as a crash would.
    void crash();
    // Starts the test client with `count` windows under `appId`; its PID.
    qint64 spawn(const QString& appId, int count, bool maximised = false);
    // Runs the event loop until `done` holds or the deadline passes; whether it holds.
    bool waitFor(const std::function<bool()>& done, int milliseconds = 8000);
    // The running application with this ID, if any.
    std::optional<RunningApp> app(const std::string& id);
    // Every window as the compositor reports it now.
    std::vector<BridgeWindow> windows();
    // The windows of the running application with this ID.
    std::vector<BridgeWindow> windowsOf(const std::string& id);
    // A minimise of the user's own, asked of the compositor behind the workspace's back.
    void userMinimise(const QString& window);
    // Stops the session's process of this name (SIGSTOP) and lets it go on after
    // `milliseconds`, or when the test ends; false when there is none.
    bool stallSessionProcess(const QString& name, int milliseconds);
    // The real program (CORVANE_BINARY) with `environment`, once it says it runs; killed
    // when the test ends.
    void startCorvane(const QProcessEnvironment& environment);
    // What the program wrote to standard error since it started.
    const QString& corvaneLog();

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<xdg::XdgApplicationCatalog> m_catalog;
    QtScheduler m_scheduler;
    std::unique_ptr<WindowBridge> m_bridge;
    std::unique_ptr<BridgedWorkspace> m_workspace;
    std::unique_ptr<WindowBridge> m_crashed;
    std::vector<std::unique_ptr<QProcess>> m_clients;
    QString m_stateFile;
    std::unique_ptr<QProcess> m_corvane;

private:
    const char* m_sessionVariable;
    QString m_corvaneLog;
    // A process a stall holds, and when it goes on.
    qint64 m_stalled = 0;
    std::unique_ptr<QTimer> m_stallEnd;
};

} // namespace corvane::bridge
