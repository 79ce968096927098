#include "platform/bridge/BridgedWorkspace.h"

#include "platform/xdg/XdgApplicationCatalog.h"
#include "platform/xdg/XdgPaths.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <tuple>

namespace corvane::bridge {

namespace {

using namespace std::chrono_literals;

// The first line of the state file; the next says whether a switch was under way, and
// every further line is one window Corvane minimised. Files of the first version were
// KWin's only, and say so.
const QByteArray kStateFormat = "# corvane hidden windows 1";
const QByteArray kKWinStateFormat = "# corvane kwin hidden windows 1";
// A start waits this long for the script's first list before it goes on without one.
constexpr int kFirstListWaitMs = 3000;

} // namespace

struct BridgedWorkspace::Window {
    BridgeWindow facts;
    xdg::Match match;
    quint64 seen = 0;
    quint64 lastActive = 0;
    quint64 app = 0;

    // Normal or dialog, and shown in taskbars: what makes its application "regular".
    bool normal() const { return facts.normal && !facts.skipTaskbar; }
};

struct BridgedWorkspace::App {
    RunningApp app;
    std::vector<QString> windows;
};

BridgedWorkspace::BridgedWorkspace(WindowBridge& bridge, const xdg::XdgApplicationCatalog& catalog,
                                   Scheduler& scheduler, QString stateFile, QObject* parent)
    : Workspace(parent)
    , m_bridge(bridge)
    , m_catalog(catalog)
    , m_scheduler(scheduler)
    , m_stateFile(std::move(stateFile))
    , m_opens(scheduler, *this) {
    rebuildMatcher();
    connect(&catalog, &ApplicationCatalog::changed, this, [this] {
        rebuildMatcher();
        regroup();
    });
    connect(&m_bridge, &WindowBridge::listed, this, &BridgedWorkspace::onListed);
    connect(&m_bridge, &WindowBridge::added, this, &BridgedWorkspace::onAdded);
    connect(&m_bridge, &WindowBridge::changed, this, &BridgedWorkspace::onChanged);
    connect(&m_bridge, &WindowBridge::removed, this, &BridgedWorkspace::onRemoved);
    connect(&m_bridge, &WindowBridge::activated, this, &BridgedWorkspace::onActivated);
    connect(&m_bridge, &WindowBridge::desktopChanged, this,
            [this](int desktop) { m_desktop = desktop; });
    connect(&m_bridge, &WindowBridge::done, this, &BridgedWorkspace::onDone);
    connect(&m_bridge, &WindowBridge::availabilityChanged, this, &Workspace::windowManagerChanged);
    // A window minimised before Corvane noted it would look like the user's own after a
    // crash, and never come back.
    connect(&m_bridge, &WindowBridge::aboutToSend, this, [this] {
        if (m_saveQueued)
            save();
    });

    QFile file(m_stateFile);
    if (m_stateFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    if (const QByteArray format = file.readLine().trimmed();
        format != kStateFormat && format != kKWinStateFormat)
        return;
    m_switchCutShort = file.readLine().trimmed() == "switching";
    while (!file.atEnd()) {
        const QString id = QString::fromUtf8(file.readLine().trimmed());
        if (!id.isEmpty())
            m_hiddenByCorvane.insert(id);
    }
}

BridgedWorkspace::~BridgedWorkspace() {
    if (m_saveQueued)
        save();
}

QString BridgedWorkspace::defaultStateFile(const QString& desktop) {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    return xdg::stateHome() + QLatin1String("/corvane/") + desktop + QLatin1String("-hidden-") +
           display;
}

void BridgedWorkspace::readRunningApplications() {
    // Nothing comes from a component that is not serving Corvane.
    if (m_listed || !m_bridge.unavailable().isEmpty())
        return;
    // The first list is on its way from the compositor; a start that went on without it would take
    // every running application for launched later, after its first switch.
    QEventLoop loop;
    const auto listed =
        connect(&m_bridge, &WindowBridge::listed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(kFirstListWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(listed);
    if (!m_listed)
        qWarning("corvane: %s has not listed the windows yet", qPrintable(m_bridge.compositor()));
}

void BridgedWorkspace::rebuildMatcher() {
    m_matcher = std::make_unique<xdg::WindowMatcher>(m_catalog.entries());
    for (auto& [id, window] : m_windows)
        match(window);
}

void BridgedWorkspace::match(Window& window) {
    const BridgeWindow& facts = window.facts;
    // The compositor knows the desktop file a client named (a Wayland app ID, or the X11
    // hints).
    const std::string named = facts.desktopFile.toStdString();
    if (!named.empty() && m_catalog.entry(named)) {
        window.match = {named, xdg::MatchRule::ApplicationId};
        return;
    }
    xdg::WindowFacts windowFacts;
    windowFacts.instance = facts.instance;
    windowFacts.windowClass = facts.windowClass;
    xdg::ProcessFacts process;
    if (facts.pid > 0) {
        process = xdg::readProcessFacts(facts.pid);
        process.launchedAs = m_opens.launchedAs(facts.pid);
    }
    window.match = m_matcher->match(windowFacts, process);
}

void BridgedWorkspace::store(const BridgeWindow& facts) {
    auto [it, added] = m_windows.try_emplace(facts.id);
    Window& window = it->second;
    const bool rematch = added || window.facts.desktopFile != facts.desktopFile ||
                         window.facts.windowClass != facts.windowClass;
    window.facts = facts;
    if (added)
        window.seen = ++m_windowsSeen;
    if (rematch)
        match(window);
    if (facts.id == m_activeWindow && window.lastActive == 0)
        window.lastActive = ++m_activationCounter;
}

void BridgedWorkspace::onListed(const std::vector<BridgeWindow>& windows, const QString& active,
                                int desktop) {
    std::set<QString> listed;
    for (const BridgeWindow& facts : windows) {
        if (xdg::isCorvane(facts.pid))
            continue;
        listed.insert(facts.id);
        store(facts);
    }
    std::erase_if(m_windows, [&](const auto& entry) { return listed.count(entry.first) == 0; });
    m_desktop = desktop;
    m_activeWindow = active;
    if (const auto it = m_windows.find(active); it != m_windows.end())
        it->second.lastActive = ++m_activationCounter;
    // Kept only for windows that still exist and are still minimised, or that Corvane's
    // minimise has yet to reach (a script loaded again lists the windows before it takes
    // the orders its predecessor left): a window the user brought back while Corvane was
    // away is the user's again, and another compositor's IDs name nothing here.
    const std::size_t before = m_hiddenByCorvane.size();
    std::erase_if(m_hiddenByCorvane, [&](const QString& id) {
        const auto it = m_windows.find(id);
        return it == m_windows.end() || (!it->second.facts.minimised && !minimiseOnItsWay(id));
    });
    if (m_hiddenByCorvane.size() != before)
        saveSoon();
    m_listed = true;
    regroup();
    finishRestores();
}

void BridgedWorkspace::onAdded(const BridgeWindow& facts) {
    if (xdg::isCorvane(facts.pid))
        return;
    store(facts);
    regroup();
    if (facts.id == m_activeWindow)
        onActivated(facts.id);
}

void BridgedWorkspace::onChanged(const BridgeWindow& facts) {
    const auto it = m_windows.find(facts.id);
    if (it == m_windows.end())
        return;
    const bool regular = it->second.normal();
    store(facts);
    if (!facts.minimised)
        seenBack(facts.id);
    if (it->second.normal() != regular)
        regroup();
}

void BridgedWorkspace::onRemoved(const QString& id) {
    if (m_windows.erase(id) == 0)
        return;
    if (m_hiddenByCorvane.erase(id) != 0)
        saveSoon();
    m_restoring.erase(id);
    regroup();
    finishRestores();
}

void BridgedWorkspace::onActivated(const QString& id) {
    // The compositor may name a new window active before it announces the window.
    m_activeWindow = id;
    const auto window = m_windows.find(id);
    if (window == m_windows.end())
        return;
    window->second.lastActive = ++m_activationCounter;
    const auto app = m_apps.find(window->second.app);
    if (app == m_apps.end())
        return;
    emit applicationActivated(app->second.app);
    m_opens.arrived(app->second.app);
}

void BridgedWorkspace::onDone() {
    // The bridge reports every change before it says a batch is done: a restore that did not
    // change a window found it on screen already (its minimise was cancelled in time).
    for (auto it = m_restoring.begin(); it != m_restoring.end();) {
        const auto window = m_windows.find(*it);
        if (window == m_windows.end() || !window->second.facts.minimised) {
            if (!minimiseOnItsWay(*it) && m_hiddenByCorvane.erase(*it) != 0)
                saveSoon();
            it = m_restoring.erase(it);
        } else {
            ++it;
        }
    }
    finishRestores();
}

bool BridgedWorkspace::minimiseOnItsWay(const QString& id) const {
    return m_bridge.minimiseOnItsWay(id);
}

void BridgedWorkspace::minimise(const QString& id) {
    m_bridge.minimise(id);
}

void BridgedWorkspace::seenBack(const QString& id) {
    // Back on screen, whoever brought it: should the user minimise it later, that is the
    // user's own. Unless Corvane's newer minimise is still to come.
    if (!minimiseOnItsWay(id) && m_hiddenByCorvane.erase(id) != 0)
        saveSoon();
    if (m_restoring.erase(id) != 0)
        finishRestores();
}

void BridgedWorkspace::finishRestores() {
    if (!m_restoring.empty() || m_whenRestored.empty())
        return;
    for (Completion& done : std::exchange(m_whenRestored, {}))
        m_scheduler.soon(this, std::move(done));
}

void BridgedWorkspace::regroup() {
    std::map<quint64, App> apps;
    std::map<std::pair<std::string, qint64>, quint64> handles;
    std::vector<Window*> byAppearance;
    byAppearance.reserve(m_windows.size());
    for (auto& [id, window] : m_windows)
        byAppearance.push_back(&window);
    // Applications are listed in the order they started, not by the compositor's IDs.
    std::sort(byAppearance.begin(), byAppearance.end(),
              [](const Window* a, const Window* b) { return a->seen < b->seen; });
    for (Window* window : byAppearance) {
        const auto key =
            std::make_pair(window->match.id.value_or(std::string()), window->facts.pid);
        quint64 handle = 0;
        if (const auto known = handles.find(key); known != handles.end())
            handle = known->second;
        else if (const auto old = m_appHandles.find(key); old != m_appHandles.end())
            handle = old->second;
        else
            handle = m_nextHandle++;
        handles[key] = handle;

        App& app = apps[handle];
        app.app.handle = handle;
        app.app.id = window->match.id;
        app.app.pid = window->facts.pid;
        if (window->normal())
            app.app.policy = ActivationPolicy::Regular;
        else if (app.windows.empty())
            app.app.policy = ActivationPolicy::Accessory;
        app.windows.push_back(window->facts.id);
        window->app = handle;
    }

    std::vector<RunningApp> launched, terminated;
    for (const auto& [handle, app] : apps)
        if (m_apps.count(handle) == 0)
            launched.push_back(app.app);
    for (const auto& [handle, app] : m_apps)
        if (apps.count(handle) == 0)
            terminated.push_back(app.app);
    m_apps = std::move(apps);
    m_appHandles = std::move(handles);
    for (const RunningApp& app : terminated) {
        m_opens.terminated(app);
        emit applicationTerminated(app);
    }
    for (const RunningApp& app : launched) {
        emit applicationLaunched(app);
        m_opens.arrived(app);
    }
}

std::vector<RunningApp> BridgedWorkspace::runningApplications() const {
    std::vector<RunningApp> result;
    result.reserve(m_apps.size());
    for (const auto& [handle, app] : m_apps)
        result.push_back(app.app);
    return result;
}

std::vector<const BridgedWorkspace::Window*> BridgedWorkspace::windowsOf(const RunningApp& app,
                                                                         bool normalOnly) const {
    std::vector<const Window*> result;
    const auto it = m_apps.find(app.handle);
    if (it == m_apps.end())
        return result;
    for (const QString& id : it->second.windows) {
        const Window& window = m_windows.at(id);
        if (!normalOnly || window.normal())
            result.push_back(&window);
    }
    return result;
}

bool BridgedWorkspace::isOnScreen(const Window& window) const {
    return !window.facts.minimised &&
           (window.facts.desktop == -1 || window.facts.desktop == m_desktop);
}

bool BridgedWorkspace::hide(const RunningApp& app) {
    if (m_apps.count(app.handle) == 0)
        return false;
    for (const Window* window : windowsOf(app, true)) {
        const QString& id = window->facts.id;
        // A window the user minimised stays the user's: it stays down when its group
        // comes back. One of Corvane's own whose minimise is still on its way is asked again.
        if (window->facts.minimised && m_hiddenByCorvane.count(id) == 0)
            continue;
        if (m_hiddenByCorvane.insert(id).second)
            saveSoon();
        // Minimised as far as Corvane knows, but a restore is on its way (or waits to be
        // sent): the minimise goes after it.
        const bool restoring = m_restoring.erase(id) != 0;
        if (!window->facts.minimised || restoring)
            minimise(id);
    }
    finishRestores();
    return true;
}

void BridgedWorkspace::forceHide(const RunningApp& app) {
    for (const Window* window : windowsOf(app, true)) {
        if (!window->facts.minimised && m_hiddenByCorvane.count(window->facts.id) != 0)
            minimise(window->facts.id);
    }
}

void BridgedWorkspace::unhide(const RunningApp& app) {
    for (const Window* window : windowsOf(app, false)) {
        const QString& id = window->facts.id;
        if (m_hiddenByCorvane.count(id) == 0)
            continue;
        // Cancels a minimise not sent yet; one on its way is undone by this restore.
        m_bridge.restore(id);
        m_restoring.insert(id);
    }
}

void BridgedWorkspace::whenUnhidden(Completion done) {
    m_whenRestored.push_back(std::move(done));
    finishRestores();
}

bool BridgedWorkspace::isHidden(const RunningApp& app) const {
    const auto windows = windowsOf(app, true);
    return !windows.empty() && std::all_of(windows.begin(), windows.end(),
                                           [](const Window* w) { return w->facts.minimised; });
}

bool BridgedWorkspace::isTerminated(const RunningApp& app) const {
    return m_apps.count(app.handle) == 0;
}

void BridgedWorkspace::setSwitching(bool switching) {
    if (m_switching == switching)
        return;
    m_switching = switching;
    // Written now, not later: a crash right after this call must find it.
    save();
}

std::set<qint64> BridgedWorkspace::pidsWithWindowsOnScreen() const {
    std::set<qint64> pids;
    for (const auto& [id, window] : m_windows)
        if (window.normal() && window.facts.pid > 0 && isOnScreen(window))
            pids.insert(window.facts.pid);
    return pids;
}

void BridgedWorkspace::open(const InstalledApp& app, Completion completion) {
    // The most recently active window on screen of all the application's instances (two
    // terminals of one entry are two), so a window the user minimised stays minimised;
    // else the most recently active normal window; else any.
    const App* running = nullptr;
    const Window* target = nullptr;
    const auto rank = [&](const App& owner, const Window& window) {
        return std::tuple(owner.app.policy == ActivationPolicy::Regular, isOnScreen(window),
                          window.normal(), window.lastActive);
    };
    for (const auto& [handle, candidate] : m_apps) {
        if (candidate.app.id != app.id)
            continue;
        if (!running)
            running = &candidate;
        for (const QString& id : candidate.windows) {
            const Window& window = m_windows.at(id);
            if (!target || rank(candidate, window) > rank(*running, *target)) {
                target = &window;
                running = &candidate;
            }
        }
    }
    if (!running) {
        launch(app, std::move(completion));
        return;
    }
    // Already in front: no activation will be reported, so there is nothing to wait for.
    if (!target || (target->facts.id == m_activeWindow && isOnScreen(*target))) {
        m_opens.finishSoon(std::move(completion));
        return;
    }
    m_opens.activating(running->app.handle, app.id, std::move(completion));
    m_bridge.activate(target->facts.id);
}

std::optional<Workspace::FrontWindow> BridgedWorkspace::frontWindow() const {
    const auto window = m_windows.find(m_activeWindow);
    if (window == m_windows.end() || !isOnScreen(window->second))
        return std::nullopt;
    const auto app = m_apps.find(window->second.app);
    if (app == m_apps.end())
        return std::nullopt;
    return FrontWindow{app->second.app, m_activeWindow};
}

bool BridgedWorkspace::activateWindow(const QString& id, Completion completion) {
    // A window Corvane is bringing back counts as on screen: the compositor carries out
    // the activation after the restore sent before it.
    const auto window = m_windows.find(id);
    if (window == m_windows.end() || (!isOnScreen(window->second) && m_restoring.count(id) == 0))
        return false;
    const auto app = m_apps.find(window->second.app);
    if (app == m_apps.end())
        return false;
    if (id == m_activeWindow) {
        m_opens.finishSoon(std::move(completion));
        return true;
    }
    m_opens.activating(app->second.app.handle, app->second.app.id.value_or(std::string()),
                       std::move(completion));
    m_bridge.activate(id);
    return true;
}

void BridgedWorkspace::launch(const InstalledApp& app, Completion completion) {
    const xdg::DesktopEntry* entry = m_catalog.entry(app.id);
    QString error = QStringLiteral("no desktop entry");
    const std::optional<qint64> pid = entry ? xdg::launch(*entry, error) : std::nullopt;
    if (!pid) {
        qWarning("corvane: cannot launch %s: %s", app.id.c_str(), qPrintable(error));
        m_opens.finishSoon(std::move(completion));
        return;
    }
    m_opens.launching(*pid, app.id, std::move(completion));
}

Workspace::WindowManager BridgedWorkspace::windowManager() const {
    WindowManager manager{m_bridge.compositor(), true};
    manager.unavailable = m_bridge.unavailable();
    manager.remedy = m_bridge.remedy();
    if (!manager.unavailable.isEmpty())
        manager.honoursRequests = false;
    return manager;
}

void BridgedWorkspace::saveSoon() {
    if (m_stateFile.isEmpty() || m_saveQueued)
        return;
    m_saveQueued = true;
    m_scheduler.soon(this, [this] {
        if (m_saveQueued)
            save();
    });
}

void BridgedWorkspace::save() {
    m_saveQueued = false;
    if (m_stateFile.isEmpty())
        return;
    QByteArray text = kStateFormat + '\n' + (m_switching ? "switching\n" : "idle\n");
    for (const QString& id : m_hiddenByCorvane)
        text += id.toUtf8() + '\n';
    QDir().mkpath(QFileInfo(m_stateFile).path());
    QSaveFile file(m_stateFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        qWarning("corvane: cannot keep the hidden windows in %s: %s", qPrintable(m_stateFile),
                 qPrintable(file.errorString()));
}

std::vector<BridgedWorkspace::AppReport> BridgedWorkspace::report() const {
    std::vector<AppReport> reports;
    for (const auto& [handle, app] : m_apps) {
        AppReport entry;
        entry.app = app.app;
        if (app.app.id) {
            if (const auto installed = m_catalog.application(*app.app.id))
                entry.name = installed->displayName;
        }
        entry.hidden = isHidden(app.app);
        for (const QString& id : app.windows) {
            const Window& window = m_windows.at(id);
            entry.windows.push_back({window.facts, window.match.rule});
        }
        reports.push_back(std::move(entry));
    }
    return reports;
}

} // namespace corvane::bridge
