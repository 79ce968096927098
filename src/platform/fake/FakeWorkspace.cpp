#include "platform/fake/FakeWorkspace.h"

namespace corvane {

RunningApp FakeWorkspace::launch(std::optional<std::string> id, ActivationPolicy policy) {
    State state;
    state.app.handle = m_nextHandle++;
    state.app.id = std::move(id);
    state.app.pid = static_cast<qint64>(1000 + state.app.handle);
    state.app.policy = policy;
    const RunningApp app = state.app;
    m_apps.emplace(app.handle, std::move(state));
    emit applicationLaunched(app);
    return app;
}

void FakeWorkspace::terminate(const RunningApp& app) {
    if (State* state = find(app); state && !state->terminated) {
        state->terminated = true;
        emit applicationTerminated(state->app);
    }
}

void FakeWorkspace::activate(const RunningApp& app) {
    if (State* state = find(app); state && !state->terminated) {
        state->hidden = false;
        state->onScreen = true;
        m_front = app.handle;
        emit applicationActivated(state->app);
    }
}

void FakeWorkspace::setRefusesHide(const RunningApp& app, bool refuses) {
    if (State* state = find(app))
        state->refusesHide = refuses;
}

void FakeWorkspace::setOnScreen(const RunningApp& app, bool onScreen) {
    if (State* state = find(app))
        state->onScreen = onScreen;
}

void FakeWorkspace::completePendingOpens() {
    auto pending = std::move(m_pendingOpens);
    m_pendingOpens.clear();
    for (auto& [id, instance, completion] : pending) {
        RunningApp target;
        bool running = false;
        for (const auto& [handle, state] : m_apps) {
            if (!state.terminated && state.app.id == id && (!instance || handle == *instance)) {
                target = state.app;
                running = true;
                break;
            }
        }
        if (running)
            activate(target);
        else
            activate(launch(id));
        if (completion)
            completion();
    }
}

void FakeWorkspace::confirmUnhides() {
    auto waiters = std::move(m_unhideWaiters);
    m_unhideWaiters.clear();
    for (auto& done : waiters)
        done();
}

void FakeWorkspace::whenUnhidden(Completion done) {
    m_unhideWaiters.push_back(std::move(done));
}

void FakeWorkspace::forceHide(const RunningApp& app) {
    requests.push_back({Request::Kind::ForceHide, app.id.value_or("")});
    if (State* state = find(app); state && !state->terminated) {
        state->hidden = true;
        state->onScreen = false;
    }
}

std::vector<RunningApp> FakeWorkspace::runningApplications() const {
    std::vector<RunningApp> result;
    for (const auto& [handle, state] : m_apps)
        if (!state.terminated)
            result.push_back(state.app);
    return result;
}

bool FakeWorkspace::hide(const RunningApp& app) {
    requests.push_back({Request::Kind::Hide, app.id.value_or("")});
    State* state = find(app);
    if (!state || state->terminated)
        return false;
    if (!state->refusesHide) {
        state->hidden = true;
        state->onScreen = false;
    }
    return true;
}

void FakeWorkspace::unhide(const RunningApp& app) {
    requests.push_back({Request::Kind::Unhide, app.id.value_or("")});
    if (State* state = find(app); state && !state->terminated && state->hidden) {
        state->hidden = false;
        state->onScreen = true;
    }
}

bool FakeWorkspace::isHidden(const RunningApp& app) const {
    const State* state = find(app);
    return state && state->hidden;
}

bool FakeWorkspace::isTerminated(const RunningApp& app) const {
    const State* state = find(app);
    return !state || state->terminated;
}

std::set<qint64> FakeWorkspace::pidsWithWindowsOnScreen() const {
    std::set<qint64> pids;
    for (const auto& [handle, state] : m_apps)
        if (!state.terminated && state.onScreen && !state.hidden)
            pids.insert(state.app.pid);
    return pids;
}

void FakeWorkspace::open(const InstalledApp& app, Completion completion) {
    requests.push_back({Request::Kind::Open, app.id});
    m_pendingOpens.push_back({app.id, std::nullopt, std::move(completion)});
}

std::optional<Workspace::FrontWindow> FakeWorkspace::frontWindow() const {
    const auto it = m_apps.find(m_front);
    if (it == m_apps.end() || it->second.terminated || !it->second.onScreen || it->second.hidden)
        return std::nullopt;
    return FrontWindow{it->second.app, QStringLiteral("w%1").arg(m_front)};
}

bool FakeWorkspace::activateWindow(const QString& window, Completion completion) {
    const auto it =
        window.startsWith(u'w') ? m_apps.find(window.mid(1).toULongLong()) : m_apps.end();
    if (it == m_apps.end() || it->second.terminated || !it->second.onScreen || it->second.hidden)
        return false;
    requests.push_back({Request::Kind::ActivateWindow, it->second.app.id.value_or("")});
    m_pendingOpens.push_back({it->second.app.id.value_or(""), it->first, std::move(completion)});
    return true;
}

FakeWorkspace::State* FakeWorkspace::find(const RunningApp& app) {
    const auto it = m_apps.find(app.handle);
    return it == m_apps.end() ? nullptr : &it->second;
}

const FakeWorkspace::State* FakeWorkspace::find(const RunningApp& app) const {
    const auto it = m_apps.find(app.handle);
    return it == m_apps.end() ? nullptr : &it->second;
}

} // namespace corvane
