#include "platform/x11/X11Workspace.h"

#include "platform/x11/I3Scratchpad.h"
#include "platform/x11/WindowManagerProbe.h"
#include "platform/x11/WithdrawnWindowJournal.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"
#include "platform/xdg/XdgApplicationCatalog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <xcb/res.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace corvane::x11 {

using xdg::isCorvane;
using xdg::Match;
using xdg::MatchRule;
using xdg::ProcessFacts;
using xdg::readProcessFacts;
using xdg::WindowFacts;
using xdg::WindowMatcher;

namespace {

// Following transient-for and group-leader links stops after this many steps (cycles).
constexpr int kMaxOwnerDepth = 8;

// When a process started, in clock ticks since boot (/proc/PID/stat, field 22), if it can
// be read: a process of another host or one already gone has none.
std::optional<quint64> processStartTime(qint64 pid) {
    if (pid <= 0)
        return std::nullopt;
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.readAll();
    // The command name in parentheses may hold spaces and parentheses of its own.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    // After the name come the fields from the third (the state) on.
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    constexpr qsizetype kStartTime = 22 - 3;
    if (fields.size() <= kStartTime)
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields[kStartTime].toULongLong(&ok);
    return ok ? std::optional(ticks) : std::nullopt;
}

} // namespace

struct X11Workspace::Window {
    xcb_window_t id = 0;
    WindowFacts facts;
    qint64 pid = 0;
    xcb_window_t transientFor = 0;
    xcb_window_t leader = 0;
    // Normal or dialog, and shown in taskbars: what makes its application "regular".
    bool normal = false;
    Match match;
    quint64 lastActive = 0;
    // When it was first seen: the client list holds windows in the order they were mapped.
    quint64 seen = 0;
    quint64 app = 0;
};

struct X11Workspace::App {
    RunningApp app;
    std::vector<xcb_window_t> windows;
};

X11Workspace::X11Workspace(X11Connection& connection, const xdg::XdgApplicationCatalog& catalog,
                           Scheduler& scheduler, Role role, FirstRead firstRead, QObject* parent)
    : Workspace(parent)
    , m_x(connection)
    , m_catalog(catalog)
    , m_scheduler(scheduler)
    // Without a journal an observer neither maps journaled windows nor withdraws any.
    , m_visibility(std::make_unique<WindowVisibility>(
          connection, scheduler,
          role == Role::Switcher
              ? WithdrawnWindowJournal::takeOver(QString::fromStdString(connection.displayName()))
              : QString()))
    , m_opens(scheduler, *this) {
    const auto* extension = xcb_get_extension_data(m_x.get(), &xcb_res_id);
    m_hasXRes = extension && extension->present;

    rebuildMatcher();
    connect(&catalog, &ApplicationCatalog::changed, this, [this] {
        rebuildMatcher();
        regroup();
    });
    connect(&m_x, &X11Connection::event, this, &X11Workspace::onEvent);
    // A window that dies leaves its application, even while withdrawn or still listed (and
    // its ID may soon name someone else's window).
    connect(m_visibility.get(), &WindowVisibility::windowDestroyed, this,
            [this](xcb_window_t window) {
                if (m_windows.erase(window) != 0)
                    regroup();
            });

    // Left on the root window by a run that died in the middle of a switch.
    if (role == Role::Switcher) {
        m_switchingProperty = m_x.atoms().corvaneSwitching;
        m_switchCutShort =
            !m_x.cardinals(m_x.root(), m_switchingProperty, XCB_ATOM_CARDINAL).empty();
    }
    // i3 never minimises: there is nothing to probe, windows go to its scratchpad.
    if (auto scratchpad = I3Scratchpad::connect(m_x)) {
        m_visibility->hideInScratchpad(std::move(scratchpad));
        m_windowManagerAnswered = true;
    } else if (m_visibility->hideMethod() == HideMethod::Withdraw) {
        // Nothing to ask of a window manager that cannot hide a window (dwm): Corvane
        // withdraws them itself.
        m_windowManagerAnswered = true;
    } else if (m_visibility->hideMethod() == HideMethod::HiddenState) {
        // A tiler that hides windows when asked (bspwm) shows them again when asked:
        // the switches confirm it.
        m_windowManagerAnswered = false;
        m_visibility->setRestoreMethod(RestoreMethod::DropHiddenState);
    }
    // Once the start is over: the probe's window keeps the window manager busy while it
    // should be putting Corvane's bar on screen. Where the window manager has no
    // minimising there is nothing to learn, and a tiler would give the window a tile (and
    // the focus) for the seconds it takes.
    if (role == Role::Switcher && !m_visibility->hidesInScratchpad() &&
        m_visibility->hideMethod() == HideMethod::Iconify)
        m_scheduler.soon(this, [this] { probeWindowManager(); });
    m_firstReadPending = true;
    if (firstRead == FirstRead::AtConstruction)
        readRunningApplications();
}

void X11Workspace::readRunningApplications() {
    if (!m_firstReadPending)
        return;
    m_firstReadPending = false;
    refreshClientList();
    refreshActiveWindow();
}

void X11Workspace::probeWindowManager() {
    m_probe = std::make_unique<WindowManagerProbe>(m_x, m_scheduler);
    connect(m_probe.get(), &WindowManagerProbe::learned, this, [this](RestoreMethod method) {
        m_windowManagerAnswered = true;
        m_visibility->setRestoreMethod(method, true);
        dropProbe();
    });
    connect(m_probe.get(), &WindowManagerProbe::gaveUp, this, [this] {
        // The switches find out: the first two ways at once, then activating.
        m_windowManagerAnswered = false;
        dropProbe();
    });
}

void X11Workspace::dropProbe() {
    // With its answer given, the probe's give-up timers would only wake an idle Corvane;
    // they go with it. Later, as the probe is still in the middle of telling.
    m_probe.release()->deleteLater();
}

X11Workspace::~X11Workspace() = default;

Workspace::WindowManager X11Workspace::windowManager() const {
    // EWMH: the window manager names itself on a window of its own that root points to.
    const auto check = m_x.cardinals(m_x.root(), m_x.atoms().netSupportingWmCheck, XCB_ATOM_WINDOW);
    QString name;
    if (!check.empty()) {
        auto property = reply(xcb_get_property_reply(
            m_x.get(),
            xcb_get_property(m_x.get(), 0, check.front(), m_x.atoms().netWmName,
                             m_x.atoms().utf8String, 0, 64),
            nullptr));
        name = text8(property.get());
    }
    m_x.processEventsSoon();
    // A window manager that ignored the probe (mutter) may still restore the user's
    // windows: the first switches tell. Without a window manager there is nothing to wait for.
    std::optional<bool> honours = m_windowManagerAnswered;
    if (honours == false && !name.isEmpty())
        honours = m_visibility->restoresLand();
    auto hiding = WindowManager::Hiding::Minimising;
    if (m_visibility->hidesInScratchpad())
        hiding = WindowManager::Hiding::Scratchpad;
    else if (m_visibility->hideMethod() == HideMethod::HiddenState)
        hiding = WindowManager::Hiding::HiddenState;
    else if (m_visibility->hideMethod() == HideMethod::Withdraw)
        hiding = WindowManager::Hiding::Withdrawing;
    return {name, honours, hiding};
}

void X11Workspace::rebuildMatcher() {
    m_matcher = std::make_unique<WindowMatcher>(m_catalog.entries());
    std::vector<xcb_window_t> all;
    for (const auto& [id, window] : m_windows)
        all.push_back(id);
    matchWindows(all);
}

void X11Workspace::onEvent(const xcb_generic_event_t* event) {
    // Before anything else can act on it (a shortcut's switch, a window's change), the
    // state the event changes must be known.
    readRunningApplications();
    if (event->response_type != XCB_PROPERTY_NOTIFY)
        return;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->window != m_x.root())
        return;
    if (notify->atom == m_x.atoms().netClientList)
        refreshClientList();
    else if (notify->atom == m_x.atoms().netActiveWindow)
        refreshActiveWindow();
}

void X11Workspace::refreshClientList() {
    const auto list = m_x.cardinals(m_x.root(), m_x.atoms().netClientList, XCB_ATOM_WINDOW);
    const std::set<xcb_window_t> listed(list.begin(), list.end());

    std::vector<xcb_window_t> added;
    for (const xcb_window_t window : list) {
        if (m_windows.count(window) == 0)
            added.push_back(window);
        else
            m_visibility->listed(window);
    }
    // Withdrawn windows leave the list but still belong to their application.
    std::erase_if(m_windows, [&](const auto& entry) {
        return listed.count(entry.first) == 0 &&
               !m_visibility->forget(entry.first, entry.second.facts.windowClass);
    });
    readNewWindows(added);
    regroup();
    m_x.processEventsSoon();
}

void X11Workspace::readNewWindows(const std::vector<xcb_window_t>& windows) {
    if (windows.empty())
        return;
    xcb_connection_t* c = m_x.get();
    const Atoms& atoms = m_x.atoms();
    struct Cookies {
        xcb_get_property_cookie_t wmClass, transientFor, leader, type, state, pid, gtkId, kdeFile;
        xcb_res_query_client_ids_cookie_t xres;
    };
    const auto get = [c](xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        return xcb_get_property(c, 0, window, property, type, 0, 1024);
    };
    // All requests first, then all replies: one round trip however many windows appeared.
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (const xcb_window_t window : windows) {
        Cookies k{};
        k.wmClass = get(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        k.transientFor = get(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        k.leader = get(window, atoms.wmClientLeader, XCB_ATOM_WINDOW);
        k.type = get(window, atoms.netWmWindowType, XCB_ATOM_ATOM);
        k.state = get(window, atoms.netWmState, XCB_ATOM_ATOM);
        k.pid = get(window, atoms.netWmPid, XCB_ATOM_CARDINAL);
        k.gtkId = get(window, atoms.gtkApplicationId, XCB_GET_PROPERTY_TYPE_ANY);
        k.kdeFile = get(window, atoms.kdeNetWmDesktopFile, XCB_GET_PROPERTY_TYPE_ANY);
        if (m_hasXRes) {
            xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            k.xres = xcb_res_query_client_ids(c, 1, &spec);
        }
        cookies.push_back(k);
    }

    std::vector<xcb_window_t> followed;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const Cookies& k = cookies[i];
        // A window that vanished meanwhile answers with errors: it is simply not added.
        const auto fetch = [c](xcb_get_property_cookie_t cookie) {
            return reply(xcb_get_property_reply(c, cookie, nullptr));
        };
        auto wmClass = fetch(k.wmClass);
        auto transientFor = fetch(k.transientFor);
        auto leader = fetch(k.leader);
        auto type = fetch(k.type);
        auto state = fetch(k.state);
        auto pid = fetch(k.pid);
        auto gtkId = fetch(k.gtkId);
        auto kdeFile = fetch(k.kdeFile);
        qint64 xresPid = 0;
        if (m_hasXRes) {
            auto ids = reply(xcb_res_query_client_ids_reply(c, k.xres, nullptr));
            if (ids) {
                for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem > 0;
                     xcb_res_client_id_value_next(&it)) {
                    if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                        xcb_res_client_id_value_value_length(it.data) >= 1)
                        xresPid = *xcb_res_client_id_value_value(it.data);
                }
            }
        }
        if (!wmClass && !type && !pid)
            continue;

        Window window;
        window.id = windows[i];
        std::tie(window.facts.instance, window.facts.windowClass) = wmClassNames(wmClass.get());
        window.facts.gtkApplicationId = text8(gtkId.get());
        window.facts.kdeDesktopFile = text8(kdeFile.get());
        const auto pidValues = values32(pid.get());
        window.pid = xresPid > 0 ? xresPid : (pidValues.empty() ? 0 : pidValues.front());
        if (isCorvane(window.pid))
            continue;
        const auto transient = values32(transientFor.get());
        window.transientFor = transient.empty() ? 0 : transient.front();
        const auto leaders = values32(leader.get());
        window.leader = leaders.empty() ? 0 : leaders.front();

        // The first type the window names that we know decides; none means normal
        // (or dialog, for a transient), per EWMH.
        bool normalType = true;
        for (const quint32 atom : values32(type.get())) {
            if (atom == atoms.netWmWindowTypeNormal || atom == atoms.netWmWindowTypeDialog)
                break;
            if (atom == atoms.netWmWindowTypeDock || atom == atoms.netWmWindowTypeDesktop ||
                atom == atoms.netWmWindowTypeSplash || atom == atoms.netWmWindowTypeUtility ||
                atom == atoms.netWmWindowTypeToolbar || atom == atoms.netWmWindowTypeMenu) {
                normalType = false;
                break;
            }
        }
        const auto states = values32(state.get());
        const bool skipTaskbar =
            std::find(states.begin(), states.end(), atoms.netWmStateSkipTaskbar) != states.end();
        window.normal = normalType && !skipTaskbar;
        followed.push_back(window.id);
        m_windows.emplace(window.id, std::move(window));
    }
    // Windows that appear one by one are seen in the order they appeared. Those read
    // together (at start) come in the client list's order, which is not the order they
    // were mapped everywhere (Window Maker keeps it in focus order): their processes' start
    // decides first, and windows of one process, or of processes that cannot be read, keep
    // the list's order.
    std::vector<std::pair<quint64, xcb_window_t>> byStart;
    byStart.reserve(followed.size());
    std::map<qint64, std::optional<quint64>> started;
    for (const xcb_window_t id : followed) {
        const qint64 pid = m_windows.at(id).pid;
        auto known = started.find(pid);
        if (known == started.end())
            known = started.emplace(pid, processStartTime(pid)).first;
        byStart.emplace_back(known->second.value_or(std::numeric_limits<quint64>::max()), id);
    }
    std::stable_sort(byStart.begin(), byStart.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [start, id] : byStart)
        m_windows.at(id).seen = ++m_windowsSeen;
    m_visibility->follow(followed);
    // Matching may read /proc: once per new window, after the round trip.
    matchWindows(windows);
}

void X11Workspace::matchWindows(const std::vector<xcb_window_t>& windows) {
    // Read once per process: an application's windows often come in numbers.
    std::map<qint64, ProcessFacts> processes;
    for (const xcb_window_t id : windows) {
        const auto it = m_windows.find(id);
        if (it == m_windows.end())
            continue;
        Window& window = it->second;
        window.match = m_matcher->match(window.facts, {});
        if (window.match.rule == MatchRule::PseudoId || window.match.rule == MatchRule::None) {
            ProcessFacts process;
            if (window.pid > 0) {
                auto known = processes.find(window.pid);
                if (known == processes.end())
                    known = processes.emplace(window.pid, readProcessFacts(window.pid)).first;
                process = known->second;
            }
            if (const auto launched = m_opens.launchedAs(window.pid))
                process.launchedAs = *launched;
            window.match = m_matcher->match(window.facts, process);
        }
    }
}

const X11Workspace::Window* X11Workspace::ownerOf(const Window& window) const {
    const Window* current = &window;
    for (int depth = 0; depth < kMaxOwnerDepth; ++depth) {
        const Window* next = nullptr;
        for (const xcb_window_t link : {current->transientFor, current->leader}) {
            if (link == 0 || link == current->id)
                continue;
            if (const auto it = m_windows.find(link); it != m_windows.end()) {
                next = &it->second;
                break;
            }
        }
        if (!next || next == &window)
            break;
        current = next;
    }
    return current == &window ? nullptr : current;
}

void X11Workspace::regroup() {
    std::map<quint64, App> apps;
    std::map<std::pair<std::string, qint64>, quint64> handles;
    // New applications get their handles in the order their windows appeared, so the
    // running applications are listed in the order they started, not by window ID.
    std::vector<Window*> byAppearance;
    byAppearance.reserve(m_windows.size());
    for (auto& [id, window] : m_windows)
        byAppearance.push_back(&window);
    std::sort(byAppearance.begin(), byAppearance.end(),
              [](const Window* a, const Window* b) { return a->seen < b->seen; });
    for (Window* each : byAppearance) {
        Window& window = *each;
        const xcb_window_t id = window.id;
        const Window* owner = ownerOf(window);
        const Window& decisive = owner ? *owner : window;
        const std::optional<std::string>& appId = decisive.match.id;
        const qint64 pid = decisive.pid != 0 ? decisive.pid : window.pid;
        // Windows we cannot name still form an application (without ID), one per process.
        const auto key = std::make_pair(appId.value_or(std::string()), pid);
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
        app.app.id = appId;
        app.app.pid = pid;
        if (window.normal)
            app.app.policy = ActivationPolicy::Regular;
        else if (app.windows.empty())
            app.app.policy = ActivationPolicy::Accessory;
        app.windows.push_back(id);
        window.app = handle;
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

void X11Workspace::refreshActiveWindow() {
    const auto active = m_x.cardinals(m_x.root(), m_x.atoms().netActiveWindow, XCB_ATOM_WINDOW);
    const xcb_window_t window = active.empty() ? 0 : active.front();
    if (window == m_activeWindow)
        return;
    m_activeWindow = window;
    const auto it = m_windows.find(window);
    if (it == m_windows.end())
        return;
    it->second.lastActive = ++m_activationCounter;
    const auto app = m_apps.find(it->second.app);
    if (app == m_apps.end())
        return;
    const bool opened = m_opens.activating(app->first);
    if (opened)
        focusIfNobodyHas(window);
    emit applicationActivated(app->second.app);
    m_opens.arrived(app->second.app);
}

void X11Workspace::focusIfNobodyHas(xcb_window_t window) {
    // Some window managers (jwm) mark the window active and leave the keyboard on the
    // root window: the user's typing would go nowhere.
    xcb_connection_t* c = m_x.get();
    auto focus = reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || (focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT &&
                   focus->focus != m_x.root()))
        return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, m_x.serverTime());
    m_x.flush();
}

std::vector<RunningApp> X11Workspace::runningApplications() const {
    std::vector<RunningApp> result;
    result.reserve(m_apps.size());
    for (const auto& [handle, app] : m_apps)
        result.push_back(app.app);
    return result;
}

std::vector<xcb_window_t> X11Workspace::windowsOf(const RunningApp& app, bool normalOnly) const {
    const auto it = m_apps.find(app.handle);
    if (it == m_apps.end())
        return {};
    std::vector<xcb_window_t> result;
    for (const xcb_window_t id : it->second.windows)
        if (!normalOnly || m_windows.at(id).normal)
            result.push_back(id);
    return result;
}

bool X11Workspace::hide(const RunningApp& app) {
    if (m_apps.count(app.handle) == 0)
        return false;
    if (m_visibility->hideMethod() == HideMethod::Withdraw)
        withdraw(app);
    else
        m_visibility->minimise(windowsOf(app, true));
    return true;
}

void X11Workspace::unhide(const RunningApp& app) {
    m_visibility->restore(windowsOf(app, false));
}

void X11Workspace::whenUnhidden(Completion done) {
    m_visibility->whenRestored(std::move(done));
}

bool X11Workspace::isHidden(const RunningApp& app) const {
    const auto windows = windowsOf(app, true);
    return !windows.empty() && std::all_of(windows.begin(), windows.end(), [&](xcb_window_t id) {
        return m_visibility->isHidden(id);
    });
}

void X11Workspace::setSwitching(bool switching) {
    if (m_switchingProperty == XCB_ATOM_NONE)
        return;
    if (switching) {
        const quint32 one = 1;
        xcb_change_property(m_x.get(), XCB_PROP_MODE_REPLACE, m_x.root(), m_switchingProperty,
                            XCB_ATOM_CARDINAL, 32, 1, &one);
    } else {
        xcb_delete_property(m_x.get(), m_x.root(), m_switchingProperty);
    }
    m_x.flush();
}

bool X11Workspace::isTerminated(const RunningApp& app) const {
    return m_apps.count(app.handle) == 0;
}

std::set<qint64> X11Workspace::pidsWithWindowsOnScreen() const {
    std::set<qint64> pids;
    for (const auto& [id, window] : m_windows)
        if (window.normal && window.pid > 0 && m_visibility->isOnScreen(id))
            pids.insert(window.pid);
    return pids;
}

void X11Workspace::open(const InstalledApp& app, Completion completion) {
    // Of several instances (two terminals of one entry), a regular one with a window on
    // screen, the most recently active: opening must not bring back a window the user
    // minimised while another instance is there to come forward. The client list does
    // not say which came first (Window Maker keeps it in focus order).
    const auto rank = [&](const App& candidate) {
        bool onScreen = false;
        quint64 lastActive = 0;
        for (const xcb_window_t id : candidate.windows) {
            onScreen = onScreen || m_visibility->isOnScreen(id);
            lastActive = std::max(lastActive, m_windows.at(id).lastActive);
        }
        return std::tuple(candidate.app.policy == ActivationPolicy::Regular, onScreen, lastActive);
    };
    const App* running = nullptr;
    for (const auto& [handle, candidate] : m_apps)
        if (candidate.app.id == app.id && (!running || rank(candidate) > rank(*running)))
            running = &candidate;
    if (!running) {
        launch(app, std::move(completion));
        return;
    }
    // Already in front: no activation will be reported, so there is nothing to wait for.
    // (A window manager may leave an iconified window marked active.) Asked afresh: one
    // that focuses each window it manages (dwm) may have moved the focus on to the next
    // window mapped with the same flush that listed it, and that change may not have
    // arrived yet.
    refreshActiveWindow();
    if (const auto active = m_windows.find(m_activeWindow);
        active != m_windows.end() && active->second.app == running->app.handle &&
        !m_visibility->isMinimised(m_activeWindow)) {
        if (completion)
            m_scheduler.soon(this, std::move(completion));
        return;
    }
    m_opens.activating(running->app.handle, app.id, std::move(completion));
    activate(*running);
}

void X11Workspace::activate(const App& app) {
    // The most recently active of its windows on screen, so a window the user minimised
    // stays minimised; else the most recently active normal window; else any.
    const auto rank = [&](const Window& window) {
        return std::tuple(m_visibility->isOnScreen(window.id), window.normal, window.lastActive);
    };
    xcb_window_t target = 0;
    for (const xcb_window_t id : app.windows)
        if (target == 0 || rank(m_windows.at(id)) > rank(m_windows.at(target)))
            target = id;
    if (target != 0)
        activate(target);
}

std::optional<Workspace::FrontWindow> X11Workspace::frontWindow() const {
    const auto window = m_windows.find(m_activeWindow);
    if (window == m_windows.end() || !m_visibility->isOnScreen(m_activeWindow))
        return std::nullopt;
    const auto app = m_apps.find(window->second.app);
    if (app == m_apps.end())
        return std::nullopt;
    return FrontWindow{app->second.app, QString::number(m_activeWindow)};
}

bool X11Workspace::activateWindow(const QString& name, Completion completion) {
    bool valid = false;
    const xcb_window_t target = name.toUInt(&valid);
    const auto window = valid ? m_windows.find(target) : m_windows.end();
    if (window == m_windows.end() || !m_visibility->isOnScreen(target))
        return false;
    const auto app = m_apps.find(window->second.app);
    if (app == m_apps.end())
        return false;
    refreshActiveWindow();
    if (m_activeWindow == target) {
        if (completion)
            m_scheduler.soon(this, std::move(completion));
        return true;
    }
    m_opens.activating(app->second.app.handle, app->second.app.id.value_or(std::string()),
                       std::move(completion));
    activate(target);
    return true;
}

void X11Workspace::activate(xcb_window_t target) {
    if (m_visibility->hideMethod() == HideMethod::Withdraw) {
        // Such a window manager (dwm) takes no activation request (it marks the window
        // urgent instead) and focuses the window it manages last: the window is mapped
        // once more, after every other window of the switch.
        const Window& window = m_windows.at(target);
        if (!m_visibility->isWithdrawn(target))
            m_visibility->withdraw(target, window.facts.windowClass,
                                   WindowVisibility::WithdrawWhen::Always);
        m_visibility->restore({target});
        return;
    }
    if (m_visibility->isWithdrawn(target))
        m_visibility->restore({target});
    // Source 2: the request comes from the user through a pager-like tool, with the
    // server's current time, so focus-stealing prevention lets it through.
    m_x.sendToRoot(target, m_x.atoms().netActiveWindow,
                   {2, m_x.serverTime(), m_activeWindow, 0, 0});
    m_x.flush();
}

void X11Workspace::launch(const InstalledApp& app, Completion completion) {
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

void X11Workspace::forceHide(const RunningApp& app) {
    for (const xcb_window_t window : windowsOf(app, true))
        m_visibility->withdraw(window, m_windows.at(window).facts.windowClass,
                               WindowVisibility::WithdrawWhen::IgnoringIconify);
}

void X11Workspace::withdraw(const RunningApp& app) {
    for (const xcb_window_t window : windowsOf(app, true))
        m_visibility->withdraw(window, m_windows.at(window).facts.windowClass,
                               WindowVisibility::WithdrawWhen::Always);
}

QString X11Workspace::windowTitle(xcb_window_t window) const {
    // Older clients (xterm among them) set only the ICCCM name.
    for (const auto& [property, type] :
         {std::pair(m_x.atoms().netWmName, m_x.atoms().utf8String),
          std::pair(xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING))}) {
        auto answer = reply(xcb_get_property_reply(
            m_x.get(), xcb_get_property(m_x.get(), 0, window, property, type, 0, 256), nullptr));
        if (QString title = text8(answer.get()); !title.isEmpty())
            return title;
    }
    return {};
}

std::vector<X11Workspace::AppReport> X11Workspace::report() {
    std::vector<AppReport> reports;
    for (const auto& [handle, app] : m_apps) {
        AppReport entry;
        entry.app = app.app;
        if (app.app.id) {
            if (const auto installed = m_catalog.application(*app.app.id))
                entry.name = installed->displayName;
        }
        entry.hidden = isHidden(app.app);
        for (std::size_t i = 0; i < app.windows.size(); ++i) {
            const Window& window = m_windows.at(app.windows[i]);
            const Window* owner = ownerOf(window);
            WindowReport line;
            line.window = window.id;
            line.instance = window.facts.instance;
            line.windowClass = window.facts.windowClass;
            line.title = windowTitle(window.id);
            line.rule = (owner ? *owner : window).match.rule;
            line.owner = owner ? owner->id : 0;
            line.normal = window.normal;
            line.iconic = m_visibility->isMinimised(window.id);
            entry.windows.push_back(line);
        }
        reports.push_back(std::move(entry));
    }
    return reports;
}

} // namespace corvane::x11
