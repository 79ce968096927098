#include "platform/x11/WindowVisibility.h"

#include "platform/x11/I3Scratchpad.h"
#include "platform/x11/WithdrawnWindowJournal.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"

#include <QStringList>

#include <algorithm>

namespace corvane::x11 {

namespace {

using namespace std::chrono_literals;

// How long a request of Corvane's counts as on its way. Until then a window's state may
// be older than the request, and a restore insists: an iconify that lands after it (or a
// map that found the window still mapped) is undone. After it, a change Corvane did not
// ask for is the user's.
constexpr Scheduler::Duration kRequestWait = 1s;

// Withdrawing is the last resort, for a window the window manager has been asked to
// minimise this many times and still shows: a request may be dropped now and then (openbox
// drops one that arrives while it animates the window).
constexpr int kIconifiesBeforeWithdrawing = 3;
// How long after answering an iconify the window manager counts as still working through
// Corvane's requests: about the time between two attempts at hiding.
constexpr Scheduler::Duration kBusyWindowManager = 250ms;

// How long a restore may take to land before the next way is tried. Window managers
// answer within milliseconds; the switch waits for its restores before it brings its
// front application forward (at most for its settle delay), so even a restore that needed
// the last resort should land within that. A way the window manager was seen to honour
// gets nearly as long as a request counts as on its way: one that animates (Window Maker)
// may take a few hundred milliseconds, and a second request on top of the first is what
// can confuse it.
constexpr Scheduler::Duration kRestoreConfirmWait = 80ms;
constexpr Scheduler::Duration kConfirmedRestoreWait = 900ms;

// Whether an event was generated after the server handled request `request` of ours:
// an event carries the 16-bit sequence number of the last request handled.
bool generatedAfter(quint16 eventSequence, unsigned request) {
    return static_cast<qint16>(static_cast<quint16>(eventSequence - request)) >= 0;
}

} // namespace

const char* restoreMethodName(RestoreMethod method) {
    switch (method) {
    case RestoreMethod::DropHiddenState:
        return "dropping the hidden state";
    case RestoreMethod::Map:
        return "mapping";
    case RestoreMethod::Activate:
        return "activating";
    }
    return "";
}

struct WindowVisibility::State {
    // What the window manager shows.
    bool hiddenState = false; // _NET_WM_STATE_HIDDEN
    quint32 wmState = 0;      // WM_STATE: 1 normal, 3 iconic, 0 none
    std::optional<quint32> desktop;
    bool mapped = false;
    // Corvane minimised it and has not restored it since (mirrors the window's mark).
    bool marked = false;
    // When Corvane last asked the window manager to minimise or restore it.
    std::optional<Scheduler::Duration> lastRequest;
    // A restore asked for and not yet seen to land.
    bool restoreSent = false;
    // How that restore was last asked for (none: the first two ways at once), and when.
    std::optional<RestoreMethod> restoreTried;
    Scheduler::Duration restoreTriedAt{};
    // The last request was an iconify.
    bool iconifySent = false;
    // Iconify requests sent since the window was last seen minimised or restored.
    int iconifiesUnanswered = 0;
    // The last request was a restore: seen minimised while it is recent, restore again.
    bool insistOnRestore = false;
    // Restore once the user goes to the window's desktop.
    bool restoreOnItsDesktop = false;
    // In the window manager's client list (withdrawn windows leave it).
    bool managed = true;
    // Withdrawn, and to be mapped again once the window manager has let go of it.
    bool mapWhenUnmanaged = false;
    // Withdrawn and mapped again, not yet back in the client list: still its
    // application's window meanwhile.
    bool rejoining = false;
    // When Corvane mapped it again: a restore that lands once the window manager has
    // managed it anew.
    std::optional<Scheduler::Duration> remappedAt;
    unsigned withdrawRequest = 0;
};

WindowVisibility::WindowVisibility(X11Connection& connection, Scheduler& scheduler,
                                   const QString& journalPath, QObject* parent)
    : QObject(parent)
    , m_x(connection)
    , m_scheduler(scheduler)
    , m_journal(std::make_unique<WithdrawnWindowJournal>(journalPath)) {
    const Atoms& atoms = m_x.atoms();
    const auto supported = m_x.cardinals(m_x.root(), atoms.netSupported, XCB_ATOM_ATOM);
    const auto lists = [&](xcb_atom_t atom) {
        return std::find(supported.begin(), supported.end(), atom) != supported.end();
    };
    m_hiddenStateKept = supported.empty() || lists(atoms.netWmStateHidden);
    // Without any list nothing is known, and iconifying is what ICCCM offers.
    if (!supported.empty() && !lists(atoms.netWmActionMinimize))
        m_hideMethod =
            lists(atoms.netWmStateHidden) ? HideMethod::HiddenState : HideMethod::Withdraw;
    if (const auto current = m_x.cardinals(m_x.root(), atoms.netCurrentDesktop, XCB_ATOM_CARDINAL);
        !current.empty())
        m_currentDesktop = current.front();
    connect(&m_x, &X11Connection::event, this, &WindowVisibility::onEvent);
    connect(&m_x, &X11Connection::drained, this, &WindowVisibility::readDirtyStates);
    restoreJournaled();
}

WindowVisibility::~WindowVisibility() {
    for (const auto& [window, wmClass] : m_journal->windows())
        xcb_map_window(m_x.get(), window);
    m_x.flush();
    m_journal->clear();
}

void WindowVisibility::restoreJournaled() {
    const auto journaled = m_journal->windows();
    for (const auto& [window, wmClass] : journaled) {
        // After an X server restart the ID may name someone else's window.
        auto property = reply(xcb_get_property_reply(
            m_x.get(),
            xcb_get_property(m_x.get(), 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024),
            nullptr));
        if (property && wmClassNames(property.get()).second == wmClass)
            xcb_map_window(m_x.get(), window);
    }
    m_journal->clear();
    m_x.flush();
}

void WindowVisibility::hideInScratchpad(std::unique_ptr<I3Scratchpad> scratchpad) {
    m_scratchpad = std::move(scratchpad);
}

void WindowVisibility::flushScratchpadSoon() {
    // Together, once every restore of a switch is asked for: the scratchpad puts them
    // back in the reverse order of their hiding.
    if (m_scratchpadFlushPosted)
        return;
    m_scratchpadFlushPosted = true;
    m_scheduler.soon(this, [this] {
        m_scratchpadFlushPosted = false;
        m_scratchpad->flush();
    });
}

void WindowVisibility::setRestoreMethod(std::optional<RestoreMethod> method, bool confirmed) {
    m_methodConfirmed = method && confirmed;
    if (method == m_method)
        return;
    m_method = method;
    // Restores asked for the other way may never land: ask again.
    for (auto& [window, state] : m_states)
        if (state.restoreSent && minimised(state))
            sendRestore(window, state);
    m_x.flush();
}

void WindowVisibility::follow(const std::vector<xcb_window_t>& windows) {
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Events first, then the state: nothing that changes in between is missed.
    for (const xcb_window_t window : windows)
        xcb_change_window_attributes(m_x.get(), window, XCB_CW_EVENT_MASK, &mask);
    readStates(windows, true);
}

bool WindowVisibility::forget(xcb_window_t window, const QString& windowClass) {
    const auto it = m_states.find(window);
    // Journaled like a window Corvane withdrew, so that it comes back with its group, when
    // Corvane quits, or at the next start. However long after the iconify: Window Maker may
    // come to it only seconds later, while it animates a burst of them.
    if (it != m_states.end() && it->second.marked && it->second.iconifySent && !it->second.mapped &&
        !isWithdrawn(window))
        m_journal->add(window, windowClass);
    if (isWithdrawn(window)) {
        if (it != m_states.end()) {
            it->second.managed = false;
            if (std::exchange(it->second.mapWhenUnmanaged, false))
                mapWithdrawn(window);
        }
        return true;
    }
    if (it != m_states.end() && it->second.rejoining) {
        it->second.managed = false;
        // Mapped again, then dropped by a window manager that came to Corvane's withdrawal
        // only now (Window Maker, while it animates a burst of iconifies): nothing would
        // ever map it again.
        if (!it->second.mapped)
            mapWithdrawn(window);
        return true;
    }
    m_states.erase(window);
    runWaitersIfRestored();
    return false;
}

void WindowVisibility::listed(xcb_window_t window) {
    if (const auto it = m_states.find(window); it != m_states.end() && !it->second.managed) {
        it->second.managed = true;
        it->second.rejoining = false;
        it->second.remappedAt.reset();
        runWaitersIfRestored();
    }
}

void WindowVisibility::mapWithdrawn(xcb_window_t window) {
    xcb_map_window(m_x.get(), window);
    m_x.flush();
    rejoin(window);
    if (const auto it = m_states.find(window); it != m_states.end()) {
        it->second.remappedAt = m_scheduler.now();
        expireLater();
    }
}

void WindowVisibility::rejoin(xcb_window_t window) {
    m_journal->remove(window);
    if (const auto it = m_states.find(window); it != m_states.end())
        it->second.rejoining = true;
}

void WindowVisibility::readStates(const std::vector<xcb_window_t>& windows, bool first) {
    if (windows.empty())
        return;
    xcb_connection_t* c = m_x.get();
    const Atoms& atoms = m_x.atoms();
    struct Cookies {
        xcb_get_property_cookie_t netState, wmState, desktop, mark;
        xcb_get_window_attributes_cookie_t attributes;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (const xcb_window_t window : windows) {
        Cookies k{};
        k.netState = xcb_get_property(c, 0, window, atoms.netWmState, XCB_ATOM_ATOM, 0, 64);
        k.wmState = xcb_get_property(c, 0, window, atoms.wmState, atoms.wmState, 0, 2);
        k.desktop = xcb_get_property(c, 0, window, atoms.netWmDesktop, XCB_ATOM_CARDINAL, 0, 1);
        k.attributes = xcb_get_window_attributes(c, window);
        if (first)
            k.mark = xcb_get_property(c, 0, window, atoms.corvaneHidden, XCB_ATOM_CARDINAL, 0, 1);
        cookies.push_back(k);
    }
    std::vector<xcb_window_t> read;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const Cookies& k = cookies[i];
        const auto fetch = [c](xcb_get_property_cookie_t cookie) {
            return reply(xcb_get_property_reply(c, cookie, nullptr));
        };
        auto netState = fetch(k.netState);
        auto wmState = fetch(k.wmState);
        auto desktop = fetch(k.desktop);
        auto attributes = reply(xcb_get_window_attributes_reply(c, k.attributes, nullptr));
        Reply<xcb_get_property_reply_t> mark(nullptr, &std::free);
        if (first)
            mark = fetch(k.mark);
        const auto existing = m_states.find(windows[i]);
        // A window that vanished meanwhile answers with errors.
        if (!attributes || (!first && existing == m_states.end()))
            continue;
        State& state = first ? m_states[windows[i]] : existing->second;
        const auto states = values32(netState.get());
        state.hiddenState =
            std::find(states.begin(), states.end(), atoms.netWmStateHidden) != states.end();
        const auto wm = values32(wmState.get());
        state.wmState = wm.empty() ? 0 : wm.front();
        const auto onDesktop = values32(desktop.get());
        state.desktop = onDesktop.empty() ? std::nullopt : std::optional(onDesktop.front());
        state.mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
        if (first)
            state.marked = !values32(mark.get()).empty();
        read.push_back(windows[i]);
    }
    for (const xcb_window_t window : read)
        settle(window, m_states.at(window));
    m_x.flush();
    m_x.processEventsSoon();
    runWaitersIfRestored();
}

void WindowVisibility::readDirtyStates() {
    if (m_dirty.empty())
        return;
    std::vector<xcb_window_t> dirty = std::move(m_dirty);
    m_dirty.clear();
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
    readStates(dirty, false);
}

void WindowVisibility::onEvent(const xcb_generic_event_t* event) {
    const Atoms& atoms = m_x.atoms();
    switch (event->response_type) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == m_x.root()) {
            if (notify->atom != atoms.netCurrentDesktop)
                return;
            const auto current =
                m_x.cardinals(m_x.root(), atoms.netCurrentDesktop, XCB_ATOM_CARDINAL);
            m_currentDesktop = current.empty() ? std::nullopt : std::optional(current.front());
            m_x.processEventsSoon();
            restoreOnCurrentDesktop();
            return;
        }
        if (m_states.count(notify->window) == 0 ||
            (notify->atom != atoms.netWmState && notify->atom != atoms.wmState &&
             notify->atom != atoms.netWmDesktop))
            return;
        // Read once for a burst of changes (an iconify changes two properties), before
        // anything that the same burst set off looks at them.
        m_dirty.push_back(notify->window);
        return;
    }
    case XCB_MAP_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        const auto it = m_states.find(notify->window);
        if (it == m_states.end())
            return;
        it->second.mapped = true;
        // Mapped again after Corvane withdrew it (by the application itself): on screen,
        // so no longer Corvane's to bring back.
        if (isWithdrawn(notify->window) &&
            generatedAfter(notify->sequence, it->second.withdrawRequest))
            rejoin(notify->window);
        return;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        if (const auto it = m_states.find(notify->window); it != m_states.end())
            it->second.mapped = false;
        return;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        const auto it = m_states.find(notify->window);
        const bool followed = it != m_states.end() || isWithdrawn(notify->window);
        m_journal->remove(notify->window);
        if (m_scratchpad)
            m_scratchpad->forget(notify->window, true);
        if (m_states.erase(notify->window) != 0)
            runWaitersIfRestored();
        if (followed)
            emit windowDestroyed(notify->window);
        return;
    }
    default:
        return;
    }
}

void WindowVisibility::settle(xcb_window_t window, State& state) {
    if (minimised(state)) {
        if (std::exchange(state.iconifiesUnanswered, 0) > 0)
            m_iconifyAnsweredAt = m_scheduler.now();
        // An iconify of Corvane's that the window manager handled after the restore, or
        // a window waiting for its desktop that was moved to the current one.
        const bool insisting = state.insistOnRestore && recent(state);
        if (insisting || (state.restoreOnItsDesktop && onCurrentDesktop(state))) {
            sendRestore(window, state);
            // The iconify may not even have landed yet (this state may predate it).
            state.insistOnRestore = state.insistOnRestore || insisting;
        }
        return;
    }
    // On screen, by Corvane's restore or the user's hand: Corvane's hide is over. (While
    // an iconify of Corvane's is on its way, the window is not back: it is not gone yet.)
    if (state.restoreSent || !recent(state)) {
        if (state.restoreSent)
            restoreLanded(state.restoreTried);
        state.restoreSent = false;
        setMark(window, state, false);
    }
}

void WindowVisibility::sendRestore(xcb_window_t window, State& state) {
    // A window of another desktop comes back once the user goes there: until then
    // nobody sees it either way, and window managers differ wildly in what they do with
    // a restore there (pull it to the current desktop, flash its frame, ignore it, or
    // never let it be restored again).
    if (!onCurrentDesktop(state)) {
        state.restoreOnItsDesktop = true;
        return;
    }
    requestRestore(window, state, m_method);
    state.restoreSent = true;
    // Only an iconify of Corvane's sent a moment ago can still land after this restore.
    // (A window long minimised that the user minimises again right after it came back
    // stays minimised.)
    state.insistOnRestore = state.iconifySent && recent(state);
    state.iconifySent = false;
    state.iconifiesUnanswered = 0;
    state.lastRequest = m_scheduler.now();
    expireLater();
}

void WindowVisibility::requestRestore(xcb_window_t window, State& state,
                                      std::optional<RestoreMethod> method) {
    if (m_scratchpad) {
        m_scratchpad->restore(window);
        flushScratchpadSoon();
        state.restoreTried = std::nullopt;
        state.restoreTriedAt = m_scheduler.now();
        return;
    }
    const Atoms& atoms = m_x.atoms();
    // Until the window manager is known (the first moments after start), both gentle ways.
    if (!method || method == RestoreMethod::DropHiddenState)
        m_x.sendToRoot(window, atoms.netWmState,
                       {kStateRemove, atoms.netWmStateHidden, 0, kSourcePager, 0});
    if (!method || method == RestoreMethod::Map)
        xcb_map_window(m_x.get(), window);
    if (method == RestoreMethod::Activate) {
        // With the server's time, as a pager acting for the user: focus-stealing prevention
        // lets it through. One time for a whole batch of restores.
        if (!m_activationTime) {
            m_activationTime = m_x.serverTime();
            m_scheduler.soon(this, [this] { m_activationTime.reset(); });
        }
        m_x.sendToRoot(window, atoms.netActiveWindow, {kSourcePager, *m_activationTime, 0, 0, 0});
    }
    state.restoreTried = method;
    state.restoreTriedAt = m_scheduler.now();
    escalateLater();
}

void WindowVisibility::escalateLater() {
    if (m_escalationPosted)
        return;
    m_escalationPosted = true;
    m_scheduler.after(kRestoreConfirmWait, this, [this] { escalateRestores(); });
}

void WindowVisibility::escalateRestores() {
    m_escalationPosted = false;
    const Scheduler::Duration now = m_scheduler.now();
    // One log line for all the windows of a switch that went on the same way.
    std::map<RestoreMethod, QStringList> escalated;
    for (auto& [window, state] : m_states) {
        if (!state.restoreSent || !minimised(state) || !onCurrentDesktop(state) ||
            state.restoreTried == RestoreMethod::Activate)
            continue;
        const bool proven = m_methodConfirmed && state.restoreTried == m_method;
        if (now - state.restoreTriedAt < (proven ? kConfirmedRestoreWait : kRestoreConfirmWait)) {
            escalateLater();
            continue;
        }
        const RestoreMethod next = state.restoreTried == RestoreMethod::DropHiddenState
                                       ? RestoreMethod::Map
                                       : RestoreMethod::Activate;
        escalated[next] << QStringLiteral("0x%1").arg(window, 0, 16);
        requestRestore(window, state, next);
        state.lastRequest = now;
        expireLater();
    }
    m_x.flush();
    for (const auto& [method, windows] : escalated)
        qWarning("corvane: the window manager did not restore %s in time: restoring by %s",
                 qPrintable(windows.join(QStringLiteral(", "))), restoreMethodName(method));
}

void WindowVisibility::restoreLanded(std::optional<RestoreMethod> method) {
    m_restoreLanded = true;
    // A way the window manager was seen to honour is kept; only while none is, the way
    // that worked becomes the first one tried, for the rest of the session.
    if (!method || m_methodConfirmed)
        return;
    m_methodConfirmed = true;
    if (method == m_method)
        return;
    m_method = method;
    qInfo("corvane: the window manager restores windows by %s: Corvane does so from now on",
          restoreMethodName(*method));
}

void WindowVisibility::expireLater() {
    if (m_expiryPosted)
        return;
    m_expiryPosted = true;
    m_scheduler.after(kRequestWait, this, [this] { expireRequests(); });
}

void WindowVisibility::setMark(xcb_window_t window, State& state, bool marked) {
    if (state.marked == marked)
        return;
    state.marked = marked;
    if (marked) {
        const quint32 one = 1;
        xcb_change_property(m_x.get(), XCB_PROP_MODE_REPLACE, window, m_x.atoms().corvaneHidden,
                            XCB_ATOM_CARDINAL, 32, 1, &one);
    } else {
        xcb_delete_property(m_x.get(), window, m_x.atoms().corvaneHidden);
        if (m_scratchpad)
            m_scratchpad->forget(window, false);
    }
}

bool WindowVisibility::minimised(const State& state) const {
    // i3 marks a scratchpad window withdrawn and on every desktop (a window of another
    // workspace is withdrawn on its own desktop).
    if (m_scratchpad)
        return state.desktop == kAllDesktops && state.wmState != kNormalState;
    // Either mark will do: Window Maker leaves some iconified windows without the hidden
    // state. Iconic alone counts only on the current desktop, as openbox and fluxbox mark
    // every window of another desktop Iconic.
    const bool iconic = state.wmState == kIconicState;
    if (!m_hiddenStateKept)
        return iconic;
    return state.hiddenState || (iconic && onCurrentDesktop(state));
}

bool WindowVisibility::recent(const State& state) const {
    return state.lastRequest && m_scheduler.now() - *state.lastRequest < kRequestWait;
}

bool WindowVisibility::onCurrentDesktop(const State& state) const {
    return !state.desktop || !m_currentDesktop || *state.desktop == kAllDesktops ||
           *state.desktop == *m_currentDesktop;
}

bool WindowVisibility::isMinimised(xcb_window_t window) const {
    const auto it = m_states.find(window);
    return it != m_states.end() && minimised(it->second);
}

bool WindowVisibility::isWithdrawn(xcb_window_t window) const {
    return m_journal->windows().count(window) != 0;
}

bool WindowVisibility::isHidden(xcb_window_t window) const {
    const auto it = m_states.find(window);
    if (it == m_states.end())
        return false;
    // A window Corvane withdrew is hidden while it stays unmapped; any other by what the
    // window manager says (mutter keeps minimised windows mapped).
    if (isWithdrawn(window))
        return !it->second.mapped;
    return minimised(it->second);
}

bool WindowVisibility::isOnScreen(xcb_window_t window) const {
    const auto it = m_states.find(window);
    return it != m_states.end() && !isWithdrawn(window) && it->second.mapped &&
           !minimised(it->second) && onCurrentDesktop(it->second);
}

void WindowVisibility::minimise(const std::vector<xcb_window_t>& windows) {
    std::vector<xcb_window_t> toScratchpad;
    for (const xcb_window_t window : windows) {
        const auto it = m_states.find(window);
        if (it == m_states.end() || isWithdrawn(window))
            continue;
        State& state = it->second;
        state.restoreOnItsDesktop = false;
        // Minimised already, and no restore of Corvane's on its way: hidden by Corvane,
        // or by the user (it stays unmarked then, and so minimised when its group shows).
        if (minimised(state) && !state.restoreSent && (state.marked || !recent(state)))
            continue;
        state.restoreSent = false;
        state.insistOnRestore = false;
        setMark(window, state, true);
        state.lastRequest = m_scheduler.now();
        state.iconifySent = true;
        ++state.iconifiesUnanswered;
        if (m_scratchpad) {
            toScratchpad.push_back(window);
            continue;
        }
        m_x.sendToRoot(window, m_x.atoms().wmChangeState, {kIconicState, 0, 0, 0, 0});
        // Some window managers ignore the ICCCM request for a window on another desktop
        // (it is Iconic in WM_STATE already there), or for any window (bspwm); they take
        // EWMH's instead, and the others ignore that one.
        if (!onCurrentDesktop(state) || m_hideMethod == HideMethod::HiddenState)
            m_x.sendToRoot(window, m_x.atoms().netWmState,
                           {kStateAdd, m_x.atoms().netWmStateHidden, 0, kSourcePager, 0});
    }
    m_x.flush();
    if (m_scratchpad)
        m_scratchpad->hide(toScratchpad);
    runWaitersIfRestored();
}

void WindowVisibility::restore(const std::vector<xcb_window_t>& windows) {
    for (const xcb_window_t window : windows) {
        const auto it = m_states.find(window);
        if (it == m_states.end())
            continue;
        State& state = it->second;
        if (isWithdrawn(window)) {
            // Mapped while the window manager is still letting go of it, the window
            // would end up on screen but unmanaged (ICCCM: wait for the withdrawal).
            if (state.managed) {
                state.mapWhenUnmanaged = true;
                state.lastRequest = m_scheduler.now();
                expireLater();
            } else {
                mapWithdrawn(window);
            }
            continue;
        }
        // Neither Corvane's to restore nor on its way to being hidden: on screen, or
        // minimised by the user.
        if (!state.marked && !recent(state))
            continue;
        if (!minimised(state) && !recent(state)) {
            setMark(window, state, false); // the iconify never landed
            continue;
        }
        sendRestore(window, state);
    }
    m_x.flush();
}

bool WindowVisibility::withdraw(xcb_window_t window, const QString& windowClass,
                                WithdrawWhen when) {
    const auto it = m_states.find(window);
    // A tiling layout never gets an unmapped window back where it was.
    if (m_scratchpad)
        return false;
    if (it == m_states.end() || isWithdrawn(window) || !it->second.mapped ||
        minimised(it->second) || !onCurrentDesktop(it->second))
        return false;
    // A window manager still answering iconifies is busy, not ignoring this one: Window
    // Maker animates each iconify, and takes a second or more for a switch's worth.
    if (when == WithdrawWhen::IgnoringIconify &&
        (it->second.iconifiesUnanswered < kIconifiesBeforeWithdrawing ||
         (m_iconifyAnsweredAt && m_scheduler.now() - *m_iconifyAnsweredAt < kBusyWindowManager)))
        return false;
    // Journal first: should Corvane die right after the unmap, the next start still
    // knows to bring the window back. No journal, no withdrawing.
    if (!m_journal->add(window, windowClass))
        return false;
    it->second.withdrawRequest = xcb_unmap_window(m_x.get(), window).sequence;
    // ICCCM's withdrawal: the unmap, and a synthetic UnmapNotify for the window manager.
    xcb_unmap_notify_event_t notify{};
    notify.response_type = XCB_UNMAP_NOTIFY;
    notify.event = m_x.root();
    notify.window = window;
    xcb_send_event(m_x.get(), 0, m_x.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&notify));
    m_x.flush();
    return true;
}

void WindowVisibility::whenRestored(Completion done) {
    m_waiters.push_back(std::move(done));
    runWaitersIfRestored();
}

void WindowVisibility::runWaitersIfRestored() {
    if (m_waiters.empty())
        return;
    // A window mapped again counts once the window manager has it back: those that focus
    // each window they manage (dwm, bspwm) must be done with it before the front step.
    const Scheduler::Duration now = m_scheduler.now();
    if (std::any_of(m_states.begin(), m_states.end(), [now](const auto& entry) {
            const State& state = entry.second;
            return state.restoreSent || state.mapWhenUnmanaged ||
                   (state.rejoining && state.remappedAt && now - *state.remappedAt < kRequestWait);
        }))
        return;
    for (Completion& done : std::exchange(m_waiters, {}))
        m_scheduler.soon(this, std::move(done));
}

void WindowVisibility::expireRequests() {
    m_expiryPosted = false;
    bool waiting = false;
    QStringList unrestored;
    for (auto& [window, state] : m_states) {
        if (!recent(state)) {
            // Not confirmed: the window manager said nothing.
            if (state.restoreSent && state.restoreTried == RestoreMethod::Activate &&
                minimised(state))
                unrestored << QStringLiteral("0x%1").arg(window, 0, 16);
            state.restoreSent = false;
            if (std::exchange(state.mapWhenUnmanaged, false))
                mapWithdrawn(window);
        }
        waiting = waiting || state.restoreSent || state.mapWhenUnmanaged ||
                  (state.rejoining && state.remappedAt &&
                   m_scheduler.now() - *state.remappedAt < kRequestWait);
    }
    if (!unrestored.isEmpty()) {
        m_restoreFailed = true;
        qWarning("corvane: the window manager restored none of %s, even when activating",
                 qPrintable(unrestored.join(QStringLiteral(", "))));
    }
    if (waiting)
        expireLater();
    runWaitersIfRestored();
}

void WindowVisibility::restoreOnCurrentDesktop() {
    for (auto& [window, state] : m_states) {
        if (!state.restoreOnItsDesktop || !onCurrentDesktop(state))
            continue;
        state.restoreOnItsDesktop = false;
        if (minimised(state) && state.marked)
            sendRestore(window, state);
    }
    m_x.flush();
    runWaitersIfRestored();
}

} // namespace corvane::x11
