#pragma once

#include "settings/GeneralSettings.h"
#include "settings/GroupSettings.h"
#include "settings/PermissionSettings.h"

#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QStackedWidget;

namespace corvane {

class DockModel;
class DockStyle;
class Prompts;
struct Platform;

// The settings: one window, made on first use and kept for the whole run, with the tabs
// General, Groups and Permissions. Closing it only hides it; shown again, it comes back
// where the user left it, on the tab last chosen.
class SettingsWindow final {
public:
    struct Services {
        DockModel& model;
        DockStyle& style;
        const Prompts& prompts;
        const Platform& platform;
        PermissionSettings::Checks checks;
        TakenShortcuts takenShortcuts;
    };

    explicit SettingsWindow(Services services);
    ~SettingsWindow();

    // Makes the window if needed and brings it in front of every other window.
    void show();
    // Draws each tab into "settings-<tab>.png" in `directory` with `snapshot`, without
    // ever showing the window; the last tab stays selected.
    void renderTabs(const QString& directory,
                    const std::function<bool(QWidget&, const QString&)>& snapshot);

    // Runs when the user asks to see the onboarding again; nothing by default.
    std::function<void()> onShowOnboarding;

    // The window once made (for tests), and its tabs.
    QWidget* window() const { return m_window.get(); }
    void selectTab(int index);
    int tabCount() const;

private:
    void makeWindowIfNeeded();
    // The window at its designed size where the screen has room for it, else at the
    // screen's size, its tabs scrolling.
    void fitScreen();

    Services m_services;
    std::unique_ptr<QWidget> m_window;
    QButtonGroup* m_tabButtons = nullptr;
    QStackedWidget* m_tabs = nullptr;
    QStringList m_titles;
    bool m_placed = false;
};

} // namespace corvane
