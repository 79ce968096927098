#pragma once

// moc 6.4 cannot parse the C++20 concepts these pull in, and needs none of them.
#ifndef Q_MOC_RUN
#include "core/AppGroup.h"
#endif
#include "model/DockApp.h"
#include "model/StarterGroups.h"
#include "platform/RunningApp.h"
#include "platform/Scheduler.h"

#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

class Accessibility;
class Analytics;
class ApplicationCatalog;
class PreferencesStore;
class SystemLog;
class Workspace;

// The live workspace: the user's groups in order, the active group and the running
// applications; switching between groups and every edit of them. One instance for the
// whole run. Everything happens on the main thread.
class DockModel final : public QObject {
    Q_OBJECT
public:
    struct Services {
        Workspace& workspace;
        ApplicationCatalog& catalog;
        Accessibility& accessibility;
        PreferencesStore& preferences;
        Scheduler& scheduler;
        SystemLog& log;
        Analytics& analytics;
        // Corvane's own application ID: never hidden by a switch.
        std::string ownBundleID;
        const std::vector<StarterGroup>& starterGroups = corvane::starterGroups();
    };

    // Loads the groups and the active group (or makes the starter groups on a first run)
    // and starts following the running applications. Does not switch.
    explicit DockModel(Services services, QObject* parent = nullptr);

    const std::vector<AppGroup>& groups() const { return m_groups; }
    void setGroups(std::vector<AppGroup> groups);
    std::optional<Uuid> activeID() const { return m_activeID; }
    void setActiveID(std::optional<Uuid> id);
    std::optional<AppGroup> activeGroup() const;
    std::vector<DockApp> activeApps() const;
    // The group's installed applications, in its order.
    std::vector<DockApp> apps(const AppGroup& group) const;
    bool isFirstRun() const { return m_isFirstRun; }
    // Whether the groups are still the starter groups this first run made, untouched: what
    // they hold was Corvane's guess, not yet the user's choice.
    bool holdsStarterGroups() const { return m_isFirstRun && m_groups == m_starterGroups; }
    const std::string& ownBundleID() const { return m_services.ownBundleID; }

    // Switching. Where the desktop cannot move windows now (its helper is off or not
    // loaded yet), a switch is refused, said in the log, and the active group stays.
    void select(const AppGroup& group);
    void select(int index);
    // Why no switch can be made now, for the user; empty while switches can be made.
    QString whyNoSwitch() const;
    // The active group's switch again (not the user's: not counted), so the screen shows
    // it: after the desktop could not move windows for a while.
    void showActiveGroup();
    void open(const std::string& bundleID, std::function<void()> then = {});
    // Whether a switch is still bringing its group forward and hiding the others; what
    // gets activated meanwhile is the window manager's doing, not the user's choice.
    bool isSwitching() const { return m_switching; }
    // At start: when the last switch was cut short (Corvane killed in the middle of it),
    // the active group's switch again, so the screen shows that group.
    void finishInterruptedSwitch();
    // Quitting: every window a switch hid comes back (the ones the user minimised stay
    // minimised), and a switch under way goes no further. `done` runs once, when the
    // desktop has shown them or after a second at most, never within this call.
    void giveBackHidden(std::function<void()> done);

    // Editing; each stores the groups at once.
    std::optional<Uuid> addGroup(bool select,
                                 const std::function<std::optional<std::string>()>& name);
    void rename(const AppGroup& group, const std::string& name);
    void setSymbol(const std::optional<std::string>& symbol, const AppGroup& group);
    void deleteGroup(const AppGroup& group);
    void moveGroup(const Uuid& id, const Uuid& before);
    void reorderGroups(const std::vector<Uuid>& order);
    void addApps(const std::vector<std::string>& bundleIDs);
    void addApp(const std::string& bundleID, const AppGroup& group);
    void removeApp(const std::string& bundleID, const AppGroup& group);
    void setApps(const std::vector<std::string>& bundleIDs, const AppGroup& group);
    void moveApp(const std::string& bundleID, const std::string& before);
    void replaceGroups(std::vector<AppGroup> groups);

signals:
    void groupsChanged();
    void activeIDChanged();
    // The user switched to a group, also to the one already active (which clears the
    // screen of every other group again).
    void switched(const corvane::Uuid& id);
    // The set of running applications changed: entries' isRunning may differ.
    void runningChanged();

private:
    // A switch, the same whoever asks for it.
    void switchTo(const AppGroup& group);
    void loadGroups();
    // True when some group had the ID of an earlier one and got a new one.
    bool giveDuplicatesNewIDs();
    void loadActiveGroup();
    void save();
    void refreshRunning();
    void rememberFrontApp(const RunningApp& app);
    // The window in front now, when it belongs to the active group, as the group's front.
    void rememberFrontWindow();
    // Brings the group's front forward: its remembered window when that is on screen,
    // else the application's most recently used one.
    void bringForward(const std::string& app, const Uuid& groupID, std::function<void()> then);
    // Whether the switch with this serial, to this group, still owns the screen.
    bool isCurrentSwitch(quint64 serial, const Uuid& groupID) const;
    void frontStep(quint64 serial, const AppGroup& group, const std::vector<RunningApp>& apps,
                   const std::vector<RunningApp>& toHide);
    void hide(const std::vector<RunningApp>& apps, quint64 serial, const Uuid& groupID,
              int attemptsLeft);
    // The group's position in the list, for the edits that find it by identifier.
    std::optional<std::size_t> find(const Uuid& id) const;
    // Finds the group, applies `edit`, signals and stores; nothing when it is gone.
    template <class Edit>
    void editGroup(const Uuid& id, Edit edit);
    void storeActiveGroup();

    Services m_services;
    std::vector<AppGroup> m_groups;
    std::optional<Uuid> m_activeID;
    std::set<std::string> m_runningIDs;
    // The application, and its window where the desktop names it, the user last had in
    // front in each group: what the next switch to the group brings forward.
    struct Front {
        std::string app;
        QString window;
    };
    std::map<Uuid, Front> m_front;
    // Every switch gets a serial; its later steps do nothing once a newer one started.
    quint64 m_switchSerial = 0;
    quint64 m_frontStepRan = 0;
    // The newest switch whose front application is up.
    quint64 m_frontUp = 0;
    // While a switch runs, activations are the window manager's doing (some focus each
    // window they restore, all focus another when the active one is minimised), not the
    // user's choice, except that of the switch's own front target.
    bool m_switching = false;
    std::optional<std::string> m_frontTarget;
    mutable std::map<std::string, QIcon> m_iconCache;
    bool m_isFirstRun = false;
    std::vector<AppGroup> m_starterGroups;
};

} // namespace corvane
