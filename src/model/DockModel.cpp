#include "model/DockModel.h"

#include "analytics/Analytics.h"
#include "core/GroupSwitch.h"
#include "platform/Accessibility.h"
#include "platform/ApplicationCatalog.h"
#include "platform/PreferencesStore.h"
#include "platform/SystemLog.h"
#include "platform/Workspace.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace corvane {

namespace {

using namespace std::chrono_literals;

const QString kGroupsKey = QStringLiteral("groups");
const QString kActiveGroupKey = QStringLiteral("activeGroup");

// Windows need a moment to come back before one of them can be brought forward.
constexpr Scheduler::Duration kSettleDelay = 120ms;
constexpr int kHideAttempts = 3;
constexpr Scheduler::Duration kRetryInterval = 250ms;
// How long a quit waits for the desktop to show the windows Corvane hid: what is still on
// its way then stays in the journal or state file for the next start.
constexpr Scheduler::Duration kGiveBackWait = 1s;

// Positions of `ids` as sort keys; identifiers not listed sort after all listed ones.
std::map<Uuid, std::size_t> positions(const std::vector<Uuid>& ids) {
    std::map<Uuid, std::size_t> result;
    for (std::size_t i = 0; i < ids.size(); ++i)
        result.emplace(ids[i], i);
    return result;
}

void sortByPositions(std::vector<AppGroup>& groups, const std::map<Uuid, std::size_t>& order) {
    const auto key = [&](const AppGroup& group) {
        const auto it = order.find(group.id);
        return it == order.end() ? std::numeric_limits<std::size_t>::max() : it->second;
    };
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const AppGroup& a, const AppGroup& b) { return key(a) < key(b); });
}

} // namespace

DockModel::DockModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services)) {
    loadGroups();
    loadActiveGroup();
    refreshRunning();

    Workspace& workspace = m_services.workspace;
    connect(&workspace, &Workspace::applicationLaunched, this, &DockModel::refreshRunning);
    connect(&workspace, &Workspace::applicationTerminated, this, &DockModel::refreshRunning);
    connect(&workspace, &Workspace::applicationActivated, this, &DockModel::rememberFrontApp);
}

void DockModel::loadGroups() {
    const QVariant stored = m_services.preferences.object(kGroupsKey);
    if (const auto data = m_services.preferences.data(kGroupsKey)) {
        if (auto decoded = decodeGroups(
                std::string_view(data->constData(), static_cast<std::size_t>(data->size())))) {
            m_groups = std::move(*decoded);
            if (giveDuplicatesNewIDs())
                save();
            return;
        }
    }

    for (const StarterGroup& starter : m_services.starterGroups) {
        AppGroup group{Uuid::random(), starter.name, {}, std::nullopt};
        for (const std::string& candidate : starter.candidates)
            if (m_services.catalog.application(candidate))
                group.bundleIDs.push_back(candidate);
        m_groups.push_back(std::move(group));
    }
    m_isFirstRun = true;
    m_starterGroups = m_groups;
    const auto damaged = m_services.preferences.damagedText(kGroupsKey);
    if (!stored.isValid() && !damaged) {
        save();
        return;
    }
    // A value that is there but cannot be read is the user's (a hand edit, a damaged
    // file): it stays until an edit saves over it, and a copy is kept from now on.
    const auto copy = m_services.preferences.keepCopy(kGroupsKey);
    // A damaged line would leave the file with the next write of any preference, and the
    // groups would then read as absent: kept as text, they stay present but unreadable.
    if (!stored.isValid())
        m_services.preferences.setObject(kGroupsKey, QString::fromUtf8(*damaged));
    m_services.log.write(
        SystemLog::Level::Error, QStringLiteral("groups"),
        copy ? QStringLiteral("The stored groups could not be read; they are kept in %1. "
                              "Corvane starts with new groups.")
                   .arg(*copy)
             : QStringLiteral("The stored groups could not be read, and no copy of them could "
                              "be kept; they stay stored until the groups are next changed."));
}

bool DockModel::giveDuplicatesNewIDs() {
    // Two groups with one ID would both draw as active and answer for each other: the
    // later one is a group of its own and gets a new ID.
    std::vector<Uuid> seen;
    bool repaired = false;
    for (AppGroup& group : m_groups) {
        if (std::find(seen.begin(), seen.end(), group.id) != seen.end()) {
            const Uuid fresh = Uuid::random();
            m_services.log.write(SystemLog::Level::Error, QStringLiteral("groups"),
                                 QStringLiteral("Groups \"%1\" and an earlier one had the same ID; "
                                                "\"%1\" now has the ID %2")
                                     .arg(QString::fromStdString(group.name),
                                          QString::fromStdString(fresh.string())));
            group.id = fresh;
            repaired = true;
        }
        seen.push_back(group.id);
    }
    return repaired;
}

void DockModel::loadActiveGroup() {
    if (const auto text = m_services.preferences.string(kActiveGroupKey)) {
        if (const auto id = Uuid::parse(text->toStdString()); id && find(*id)) {
            m_activeID = id;
            return;
        }
    }
    m_activeID = m_groups.empty() ? std::nullopt : std::optional(m_groups.front().id);
}

void DockModel::setGroups(std::vector<AppGroup> groups) {
    if (groups == m_groups)
        return;
    m_groups = std::move(groups);
    emit groupsChanged();
}

void DockModel::setActiveID(std::optional<Uuid> id) {
    if (id == m_activeID)
        return;
    m_activeID = id;
    emit activeIDChanged();
}

std::optional<AppGroup> DockModel::activeGroup() const {
    if (!m_activeID)
        return std::nullopt;
    if (const auto index = find(*m_activeID))
        return m_groups[*index];
    return std::nullopt;
}

std::vector<DockApp> DockModel::activeApps() const {
    const auto group = activeGroup();
    return group ? apps(*group) : std::vector<DockApp>{};
}

std::vector<DockApp> DockModel::apps(const AppGroup& group) const {
    std::vector<DockApp> result;
    for (const std::string& id : group.bundleIDs) {
        const auto installed = m_services.catalog.application(id);
        if (!installed)
            continue;
        DockApp app;
        app.id = id;
        app.name = installed->displayName;
        app.name.remove(QStringLiteral(".app"));
        auto cached = m_iconCache.find(id);
        if (cached == m_iconCache.end())
            cached = m_iconCache.emplace(id, m_services.catalog.icon(*installed)).first;
        app.icon = cached->second;
        app.isRunning = m_runningIDs.count(id) != 0;
        result.push_back(std::move(app));
    }
    return result;
}

void DockModel::save() {
    const std::string json = encodeGroups(m_groups);
    m_services.preferences.setObject(kGroupsKey,
                                     QByteArray(json.data(), static_cast<qsizetype>(json.size())));
}

void DockModel::refreshRunning() {
    std::set<std::string> running;
    for (const RunningApp& app : m_services.workspace.runningApplications())
        if (app.id)
            running.insert(*app.id);
    if (running == m_runningIDs)
        return;
    m_runningIDs = std::move(running);
    emit runningChanged();
}

void DockModel::rememberFrontApp(const RunningApp& app) {
    if (!app.id || (m_switching && app.id != m_frontTarget))
        return;
    const auto group = activeGroup();
    if (!group)
        return;
    const auto& ids = group->bundleIDs;
    if (std::find(ids.begin(), ids.end(), *app.id) == ids.end())
        return;
    // The window that became active with it, where the desktop names one: an application
    // may run as several processes (two terminals), or have several windows.
    const auto front = m_services.workspace.frontWindow();
    m_front[group->id] = {*app.id,
                          front && front->app.handle == app.handle ? front->window : QString()};
}

void DockModel::rememberFrontWindow() {
    const auto group = activeGroup();
    const auto front = m_services.workspace.frontWindow();
    if (!group || !front || !front->app.id)
        return;
    const auto& ids = group->bundleIDs;
    if (std::find(ids.begin(), ids.end(), *front->app.id) != ids.end())
        m_front[group->id] = {*front->app.id, front->window};
}

void DockModel::bringForward(const std::string& app, const Uuid& groupID,
                             std::function<void()> then) {
    if (const auto front = m_front.find(groupID);
        front != m_front.end() && front->second.app == app && !front->second.window.isEmpty() &&
        m_services.workspace.activateWindow(front->second.window, then))
        return;
    open(app, std::move(then));
}

void DockModel::select(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < m_groups.size())
        select(m_groups[static_cast<std::size_t>(index)]);
}

void DockModel::select(const AppGroup& group) {
    if (const QString why = whyNoSwitch(); !why.isEmpty()) {
        m_services.log.write(
            SystemLog::Level::Error, QStringLiteral("switch"),
            QStringLiteral("Cannot switch to %1: %2").arg(QString::fromStdString(group.name), why));
        return;
    }
    m_services.analytics.countSwitch();
    switchTo(group);
}

QString DockModel::whyNoSwitch() const {
    return m_services.workspace.windowManager().unavailable;
}

void DockModel::showActiveGroup() {
    if (const auto group = activeGroup(); group && whyNoSwitch().isEmpty())
        switchTo(*group);
}

void DockModel::switchTo(const AppGroup& group) {
    // What the user left in front is the group's front for next time. (Activations while
    // a switch runs are taken for the window manager's: a window the user brought forward
    // once the switch's front application was up is known by now.)
    if (!m_switching || m_frontUp == m_switchSerial)
        rememberFrontWindow();
    const quint64 serial = ++m_switchSerial;
    m_switching = true;
    m_services.workspace.setSwitching(true);
    m_frontTarget.reset();

    std::vector<RunningApp> apps;
    for (RunningApp& app : m_services.workspace.runningApplications())
        if (app.policy == ActivationPolicy::Regular)
            apps.push_back(std::move(app));

    setActiveID(group.id);
    storeActiveGroup();
    emit switched(group.id);

    std::vector<std::string> running;
    for (const RunningApp& app : apps)
        if (app.id)
            running.push_back(*app.id);
    const auto plan = GroupSwitch::plan(running, group, {m_services.ownBundleID});

    std::vector<RunningApp> toHide;
    for (const RunningApp& app : apps) {
        if (!app.id)
            continue;
        if (plan.show.count(*app.id) != 0)
            m_services.workspace.unhide(app);
        else if (plan.hide.count(*app.id) != 0)
            toHide.push_back(app);
    }

    // The front step runs as soon as the window manager has shown what was unhidden, and
    // at the latest after the settle delay (some window managers never say).
    QPointer<DockModel> self(this);
    const auto front = [self, serial, group, apps, toHide] {
        if (!self || self->m_frontStepRan >= serial)
            return;
        self->m_frontStepRan = serial;
        self->frontStep(serial, group, apps, toHide);
    };
    m_services.workspace.whenUnhidden(front);
    m_services.scheduler.after(kSettleDelay, this, front);
}

void DockModel::finishInterruptedSwitch() {
    const auto group = activeGroup();
    if (!group)
        return;
    // Not the user's switch: not counted as one.
    if (m_services.workspace.switchWasCutShort())
        switchTo(*group);
}

void DockModel::giveBackHidden(std::function<void()> done) {
    // Every step of the switch under way compares its serial with this one and stops.
    ++m_switchSerial;
    m_switching = false;
    m_frontTarget.reset();
    Workspace& workspace = m_services.workspace;
    workspace.setSwitching(false);
    // An unhide brings back only what Corvane itself hid: asking every application is safe.
    for (const RunningApp& app : workspace.runningApplications())
        if (app.id != m_services.ownBundleID)
            workspace.unhide(app);
    auto once = std::make_shared<std::function<void()>>(std::move(done));
    const auto finish = [once] {
        if (*once)
            std::exchange(*once, {})();
    };
    workspace.whenUnhidden(finish);
    m_services.scheduler.after(kGiveBackWait, this, finish);
}

bool DockModel::isCurrentSwitch(quint64 serial, const Uuid& groupID) const {
    return serial == m_switchSerial && m_activeID == groupID;
}

void DockModel::frontStep(quint64 serial, const AppGroup& group,
                          const std::vector<RunningApp>& apps,
                          const std::vector<RunningApp>& toHide) {
    // A newer switch happened meanwhile: it owns the screen now.
    if (!isCurrentSwitch(serial, group.id))
        return;
    const std::set<qint64> onScreen = m_services.workspace.pidsWithWindowsOnScreen();

    std::vector<std::string> candidates;
    // An application removed from the group since it was remembered is no candidate:
    // it would be brought forward only to be hidden.
    const auto& ids = group.bundleIDs;
    if (const auto front = m_front.find(group.id);
        front != m_front.end() && std::find(ids.begin(), ids.end(), front->second.app) != ids.end())
        candidates.push_back(front->second.app);
    candidates.insert(candidates.end(), group.bundleIDs.begin(), group.bundleIDs.end());

    const RunningApp* target = nullptr;
    for (const std::string& candidate : candidates) {
        const auto it = std::find_if(apps.begin(), apps.end(), [&](const RunningApp& app) {
            return app.id == candidate && onScreen.count(app.pid) != 0;
        });
        if (it != apps.end()) {
            target = &*it;
            break;
        }
    }

    const Uuid groupID = group.id;
    if (!target) {
        hide(toHide, serial, groupID, kHideAttempts);
        return;
    }
    m_frontTarget = target->id;
    // Hiding starts once the front application is up, so focus has somewhere to go.
    QPointer<DockModel> self(this);
    bringForward(*target->id, groupID, [self, toHide, serial, groupID] {
        if (!self)
            return;
        self->m_frontUp = serial;
        self->hide(toHide, serial, groupID, kHideAttempts);
    });
}

void DockModel::hide(const std::vector<RunningApp>& apps, quint64 serial, const Uuid& groupID,
                     int attemptsLeft) {
    if (!isCurrentSwitch(serial, groupID))
        return;
    // An application added to the group since the switch began is the group's now.
    const auto group = activeGroup();
    const auto inGroup = [&](const RunningApp& app) {
        return group && app.id &&
               std::find(group->bundleIDs.begin(), group->bundleIDs.end(), *app.id) !=
                   group->bundleIDs.end();
    };
    Workspace& workspace = m_services.workspace;
    std::vector<RunningApp> remaining;
    for (const RunningApp& app : apps)
        if (!inGroup(app) && !workspace.isHidden(app) && !workspace.isTerminated(app))
            remaining.push_back(app);

    if (remaining.empty() || attemptsLeft < 1) {
        m_switching = false;
        m_services.workspace.setSwitching(false);
        // The last thing a switch does: some window managers give the focus to none, or to
        // a window of another group, as they minimise the rest. (Another of the group's own
        // windows in front may be the user's choice meanwhile, and stays.)
        const auto front = workspace.frontWindow();
        if (m_frontTarget && (!front || !inGroup(front->app)))
            bringForward(*m_frontTarget, groupID, {});
    }
    if (remaining.empty())
        return;
    if (attemptsLeft < 1) {
        QStringList ids;
        for (const RunningApp& app : remaining)
            if (app.id)
                ids << QString::fromStdString(*app.id);
        m_services.log.write(
            SystemLog::Level::Error, QStringLiteral("switch"),
            QStringLiteral("Could not hide: %1").arg(ids.join(QLatin1String(", "))));
        return;
    }

    for (const RunningApp& app : remaining) {
        const bool accepted = workspace.hide(app);
        // Every attempt after the first, and any refused request, also uses the
        // stronger hide where it is allowed.
        if ((attemptsLeft < kHideAttempts || !accepted) && m_services.accessibility.isTrusted())
            m_services.accessibility.forceHide(app);
    }
    // The next attempt looks at all of them again: an application that was hidden a
    // moment ago may have shown itself again since (some map their windows again).
    m_services.scheduler.after(kRetryInterval, this, [this, apps, serial, groupID, attemptsLeft] {
        hide(apps, serial, groupID, attemptsLeft - 1);
    });
}

void DockModel::open(const std::string& bundleID, std::function<void()> then) {
    const auto installed = m_services.catalog.application(bundleID);
    if (!installed) {
        if (then)
            then();
        return;
    }
    m_services.workspace.open(*installed, std::move(then));
}

void DockModel::storeActiveGroup() {
    if (m_activeID)
        m_services.preferences.setObject(kActiveGroupKey,
                                         QString::fromStdString(m_activeID->string()));
    else
        m_services.preferences.remove(kActiveGroupKey);
}

std::optional<std::size_t> DockModel::find(const Uuid& id) const {
    const auto it = std::find_if(m_groups.begin(), m_groups.end(),
                                 [&](const AppGroup& group) { return group.id == id; });
    if (it == m_groups.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - m_groups.begin());
}

std::optional<Uuid> DockModel::addGroup(bool select,
                                        const std::function<std::optional<std::string>()>& name) {
    const auto chosen = name();
    if (!chosen)
        return std::nullopt;
    const AppGroup group{Uuid::random(), *chosen, {}, std::nullopt};
    m_groups.push_back(group);
    emit groupsChanged();
    save();
    if (select)
        this->select(group);
    return group.id;
}

template <class Edit>
void DockModel::editGroup(const Uuid& id, Edit edit) {
    const auto index = find(id);
    if (!index)
        return;
    edit(m_groups[*index]);
    emit groupsChanged();
    save();
}

void DockModel::rename(const AppGroup& group, const std::string& name) {
    editGroup(group.id, [&](AppGroup& found) { found.name = name; });
}

void DockModel::setSymbol(const std::optional<std::string>& symbol, const AppGroup& group) {
    editGroup(group.id, [&](AppGroup& found) { found.symbol = symbol; });
}

void DockModel::deleteGroup(const AppGroup& group) {
    // A copy: `group` may be one of the records about to be erased.
    const Uuid id = group.id;
    std::erase_if(m_groups, [&](const AppGroup& existing) { return existing.id == id; });
    emit groupsChanged();
    // Not a switch: nothing is shown or hidden, and the stored active group is left as
    // it is (at the next start a stale one falls back to the first group, as here).
    if (m_activeID == id)
        setActiveID(m_groups.empty() ? std::nullopt : std::optional(m_groups.front().id));
    save();
}

void DockModel::moveGroup(const Uuid& id, const Uuid& before) {
    std::vector<Uuid> order;
    for (const AppGroup& group : m_groups)
        order.push_back(group.id);
    sortByPositions(m_groups, positions(moving(order, id, before)));
    emit groupsChanged();
    save();
}

void DockModel::reorderGroups(const std::vector<Uuid>& order) {
    sortByPositions(m_groups, positions(order));
    emit groupsChanged();
    save();
}

void DockModel::addApps(const std::vector<std::string>& bundleIDs) {
    // Each one is stored as it is added.
    for (const std::string& id : bundleIDs)
        if (const auto group = activeGroup())
            addApp(id, *group);
}

void DockModel::addApp(const std::string& bundleID, const AppGroup& group) {
    const auto index = find(group.id);
    if (!index)
        return;
    const auto& list = m_groups[*index].bundleIDs;
    if (std::find(list.begin(), list.end(), bundleID) != list.end())
        return;
    editGroup(group.id, [&](AppGroup& found) { found.bundleIDs.push_back(bundleID); });
}

void DockModel::removeApp(const std::string& bundleID, const AppGroup& group) {
    editGroup(group.id, [&](AppGroup& found) { std::erase(found.bundleIDs, bundleID); });
}

void DockModel::setApps(const std::vector<std::string>& bundleIDs, const AppGroup& group) {
    editGroup(group.id, [&](AppGroup& found) {
        // Identifiers the caller did not list (uninstalled ones) move to the end.
        std::vector<std::string> list = bundleIDs;
        for (const std::string& id : found.bundleIDs)
            if (std::find(bundleIDs.begin(), bundleIDs.end(), id) == bundleIDs.end())
                list.push_back(id);
        found.bundleIDs = std::move(list);
    });
}

void DockModel::moveApp(const std::string& bundleID, const std::string& before) {
    if (!m_activeID)
        return;
    editGroup(*m_activeID, [&](AppGroup& found) {
        // Dropping an application from elsewhere onto a tile adds it to the group.
        if (std::find(found.bundleIDs.begin(), found.bundleIDs.end(), bundleID) ==
            found.bundleIDs.end())
            found.bundleIDs.push_back(bundleID);
        found.bundleIDs = moving(found.bundleIDs, bundleID, before);
    });
}

void DockModel::replaceGroups(std::vector<AppGroup> groups) {
    setGroups(std::move(groups));
    setActiveID(m_groups.empty() ? std::nullopt : std::optional(m_groups.front().id));
    storeActiveGroup();
    save();
}

} // namespace corvane
