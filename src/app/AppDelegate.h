#pragma once

#include "app/GlobalHotKeys.h"
#include "platform/Platform.h"
#include "prompts/Prompts.h"
#include "settings/PermissionSettings.h"

#include <QIcon>
#include <QObject>

#include <memory>
#include <vector>

class QMenu;
class QSystemTrayIcon;

namespace corvane {

class Analytics;
struct AnalyticsSettings;
class BarContext;
class DockModel;
class DockPanel;
class DockStyle;
class MenuBarHover;
class OnboardingWindow;
class SettingsWindow;

// Owns the workspace model, the display preferences and the shortcuts for the whole run,
// starts them in order and keeps them in step with the user's choices.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    AppDelegate(Platform platform, const AnalyticsSettings& analytics, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence: the daily usage count, the first-launch event and, on a first
    // run, the onboarding; the bar, the tray icon, the shortcuts, then following the
    // display preferences.
    void applicationDidFinishLaunching();
    // Corvane was started again while running: show the settings.
    void reopen() { showSettings(); }
    void showSettings();
    // Corvane's quit, from its menus, the command line or a signal: the bar goes, every
    // window a switch hid comes back, then the event loop ends. Asked again meanwhile, it
    // ends at once.
    void quit();

    DockModel& model() { return *m_model; }
    DockStyle& style() { return *m_style; }
    GlobalHotKeys& hotKeys() { return m_hotKeys; }
    // The edge bar's panel (null until the bar first goes to an edge) and the two menu-bar
    // halves (null until launched).
    DockPanel* panel() const { return m_panel.get(); }
    DockPanel* groupsHalf() const { return m_groupsHalf.get(); }
    DockPanel* appsHalf() const { return m_appsHalf.get(); }
    MenuBarHover* menuBarHover() const { return m_menuBarHover.get(); }
    SettingsWindow& settings() { return *m_settings; }
    OnboardingWindow& onboarding() { return *m_onboarding; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QIcon trayIcon() const;
    void createStatusItem();
    void updateStatusMenu();
    // The status menu, drawn by the desktop where it shows no tray; soon, once for all the
    // changes of one turn.
    void updateDesktopStatusMenuSoon();
    void newGroup();
    void checkForUpdates();
    void applyShortcuts();
    void followStyle();
    void createPanels();
    DockPanel& edgePanel();
    void showPanels();
    // What limits Corvane on this desktop, for the settings' Permissions tab.
    std::vector<PermissionSettings::Check> desktopChecks() const;

    Platform m_platform;
    std::unique_ptr<Analytics> m_analytics;
    std::unique_ptr<DockModel> m_model;
    std::unique_ptr<DockStyle> m_style;
    Prompts m_prompts;
    GlobalHotKeys m_hotKeys;
    std::unique_ptr<QMenu> m_statusMenu;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    std::unique_ptr<BarContext> m_bar;
    std::unique_ptr<DockPanel> m_panel;
    std::unique_ptr<DockPanel> m_groupsHalf;
    std::unique_ptr<DockPanel> m_appsHalf;
    std::unique_ptr<MenuBarHover> m_menuBarHover;
    std::unique_ptr<SettingsWindow> m_settings;
    std::unique_ptr<OnboardingWindow> m_onboarding;
    // The digits whose shortcut another program holds.
    std::vector<int> m_takenShortcuts;
    // Whether the desktop lets Corvane switch windows, as last seen.
    bool m_desktopAvailable = true;
    // The desktop stopped moving windows in the middle of a switch.
    bool m_desktopLost = false;
    bool m_quitting = false;
    bool m_desktopStatusMenuQueued = false;
};

} // namespace corvane
