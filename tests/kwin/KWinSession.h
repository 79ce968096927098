#pragma once

#include "platform/bridge/BridgedWorkspace.h"
#include "platform/kwin/KWinBridge.h"
#include "platform/xdg/QtScheduler.h"
#include "platform/xdg/XdgApplicationCatalog.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace corvane::kwin {

// A test in the headless KWin session the kwin fixture started (its bus and Wayland
// socket), with its own data folder holding two test applications, both the tests' own
// Wayland client under its own app ID:
//   corvane-test-alpha   two windows
//   corvane-test-beta    one window
// The test's workspace is made by start(); clients the test starts are killed when it ends.
class KWinSession : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One more test application: the test client under `id` with `windows` windows. Before
    // start(), which reads the entries.
    void addApp(const QString& id, int windows);
    // A bridge and a workspace, as Corvane makes them at start, with the list read; under
    // another script name, one that only looks on beside a running Corvane.
    void start(const QString& scriptName = QStringLiteral("corvane"));
    // Drops them without Corvane's goodbyes, as a crash would: the script stays in KWin.
    void crash();
    // Starts the test client with `count` windows under `appId`; its PID.
    qint64 spawn(const QString& appId, int count, bool maximised = false);
    // Runs the event loop until `done` holds or the deadline passes; whether it holds.
    bool waitFor(const std::function<bool()>& done, int milliseconds = 8000);
    // The running application with this ID, if any.
    std::optional<RunningApp> app(const std::string& id);
    // Every window as KWin reports it now.
    std::vector<bridge::BridgeWindow> windows();
    // The windows of the running application with this ID.
    std::vector<bridge::BridgeWindow> windowsOf(const std::string& id);
    // What the screen shows now, through KWin's screenshot service; null when it fails.
    QImage screenshot();
    // A minimise of the user's own, asked of KWin behind the workspace's back.
    void userMinimise(const QString& window);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<xdg::XdgApplicationCatalog> m_catalog;
    QtScheduler m_scheduler;
    std::unique_ptr<KWinBridge> m_bridge;
    std::unique_ptr<bridge::BridgedWorkspace> m_workspace;
    std::unique_ptr<KWinBridge> m_crashed;
    std::vector<std::unique_ptr<QProcess>> m_clients;
    QString m_stateFile;
};

} // namespace corvane::kwin
