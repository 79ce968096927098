#pragma once

#include "platform/fake/ManualScheduler.h"
#include "platform/x11/X11Connection.h"
#include "platform/xdg/XdgApplicationCatalog.h"

#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace corvane::x11 {

// A test on the shared Xvfb + openbox session, with its own data folder holding the
// desktop entries of two test applications:
//   corvane-test-alpha   xterm with the class AlphaTerm (StartupWMClass=AlphaTerm)
//   corvane-test-beta    xterm with the class BetaTerm
// Clients the test starts are killed when it ends.
class X11Session : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a client; its PID.
    qint64 spawn(const QString& program, const QStringList& arguments);
    qint64 spawnTerminal(const QString& windowClass);
    void kill(qint64 pid);
    // Runs both event loops (Qt's and the X connection's) until `done` holds or the
    // deadline passes; returns whether it holds. Waits on a real X server, never a sleep.
    bool waitFor(const std::function<bool()>& done, int milliseconds = 8000);
    // Advances the manual clock after letting X events arrive.
    void settle();
    // The window manager's client list.
    std::vector<quint32> managedWindows();
    // The name the window manager gives itself (EWMH).
    QString windowManagerName();
    // i3, which tiles, never minimises, and keeps docks out of its client list.
    bool underI3() { return windowManagerName() == QLatin1String("i3"); }
    // What the user sees of a window: viewable and not minimised (mutter keeps minimised
    // windows viewable).
    bool visibleToUser(xcb_window_t window);
    // A panel of another client's along the top edge, from x = `fromX` to the root
    // window's right edge: a dock window `height` pixels high that keeps that strip for
    // itself (_NET_WM_STRUT_PARTIAL). Closed when the test ends.
    xcb_window_t openTopPanel(int height, int fromX = 0);
    void setTopPanelStrut(xcb_window_t panel, int height, int fromX = 0);
    void closePanels() {
        m_panelClient.reset();
        m_panels.clear();
    }
    bool isTestPanel(xcb_window_t window) const {
        return std::find(m_panels.begin(), m_panels.end(), window) != m_panels.end();
    }
    // The root window's size.
    QSize rootSize();

    std::unique_ptr<X11Connection> m_x;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<xdg::XdgApplicationCatalog> m_catalog;
    ManualScheduler m_scheduler;
    std::vector<std::unique_ptr<QProcess>> m_clients;
    std::unique_ptr<X11Connection> m_panelClient;
    std::vector<xcb_window_t> m_panels;
};

} // namespace corvane::x11
