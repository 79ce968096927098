#include "platform/x11/WindowManagerProbe.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace corvane::x11 {

namespace {

using namespace std::chrono_literals;

// Generous: a loaded machine's window manager may take a while to manage a window.
constexpr Scheduler::Duration kStepWait = 3s;
// A window manager that honours the request restores at once; one that ignores it says
// nothing, so this is how long the answer "ignored" takes. Not less: a window manager
// busy with the first windows of a new session can take a few hundred milliseconds, and
// an answer taken for "ignored" would have Corvane map windows where mapping also
// activates them (openbox), wresting the front from the application the user chose.
constexpr Scheduler::Duration kRestoreWait = 1s;

void putProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                 quint8 format, quint32 count, const void* data) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, format, count, data);
}

} // namespace

WindowManagerProbe::WindowManagerProbe(X11Connection& connection, Scheduler& scheduler,
                                       QObject* parent)
    : QObject(parent)
    , m_x(connection)
    , m_scheduler(scheduler) {
    xcb_connection_t* c = m_x.get();
    const Atoms& atoms = m_x.atoms();
    m_window = xcb_generate_id(c);
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_x.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &mask);

    // Corvane's own (the workspace leaves its windows out), out of taskbars and pagers,
    // without decorations, and not focused on map (user time 0). It takes input as an
    // ordinary window does: KWin will not minimise a window that does not.
    static constexpr char kClass[] = "corvane\0Corvane";
    putProperty(c, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass, kClass);
    static constexpr char kName[] = "Corvane";
    putProperty(c, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, std::strlen(kName), kName);
    const auto pid = static_cast<quint32>(QCoreApplication::applicationPid());
    putProperty(c, m_window, atoms.netWmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
    putProperty(c, m_window, atoms.netWmWindowType, XCB_ATOM_ATOM, 32, 1,
                &atoms.netWmWindowTypeNormal);
    const xcb_atom_t states[] = {atoms.netWmStateSkipTaskbar, atoms.netWmStateSkipPager};
    putProperty(c, m_window, atoms.netWmState, XCB_ATOM_ATOM, 32, 2, states);
    const quint32 userTime = 0;
    putProperty(c, m_window, atoms.netWmUserTime, XCB_ATOM_CARDINAL, 32, 1, &userTime);
    // WM_HINTS: flags InputHint | StateHint, input true, initial state normal.
    const quint32 hints[9] = {1 | 2, 1, kNormalState, 0, 0, 0, 0, 0, 0};
    putProperty(c, m_window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    // _MOTIF_WM_HINTS: flags "decorations", decorations none.
    const xcb_atom_t motif = atoms.motifWmHints;
    const quint32 motifHints[5] = {2, 0, 0, 0, 0};
    putProperty(c, m_window, motif, motif, 32, 5, motifHints);

    connect(&m_x, &X11Connection::event, this, &WindowManagerProbe::onEvent);
    xcb_map_window(c, m_window);
    m_x.flush();
    giveUpAfter(kStepWait, Step::Managing);
}

WindowManagerProbe::~WindowManagerProbe() {
    if (m_window != 0) {
        xcb_destroy_window(m_x.get(), m_window);
        m_x.flush();
    }
}

void WindowManagerProbe::onEvent(const xcb_generic_event_t* event) {
    if (m_step == Step::Done || event->response_type != XCB_PROPERTY_NOTIFY)
        return;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->window == m_window &&
        (notify->atom == m_x.atoms().wmState || notify->atom == m_x.atoms().netWmState))
        readState();
}

void WindowManagerProbe::readState() {
    const Atoms& atoms = m_x.atoms();
    const auto wmState = m_x.cardinals(m_window, atoms.wmState, atoms.wmState);
    const auto netState = m_x.cardinals(m_window, atoms.netWmState, XCB_ATOM_ATOM);
    m_x.processEventsSoon();
    const bool managed = !wmState.empty() && wmState.front() != 0;
    const bool minimised =
        std::find(netState.begin(), netState.end(), atoms.netWmStateHidden) != netState.end();

    switch (m_step) {
    case Step::Managing:
        if (!managed || wmState.front() != kNormalState)
            return;
        m_step = Step::Minimising;
        m_x.sendToRoot(m_window, atoms.wmChangeState, {kIconicState, 0, 0, 0, 0});
        m_x.flush();
        giveUpAfter(kStepWait, Step::Minimising);
        return;
    case Step::Minimising:
        if (!minimised)
            return;
        m_step = Step::Restoring;
        m_x.sendToRoot(m_window, atoms.netWmState,
                       {kStateRemove, atoms.netWmStateHidden, 0, kSourcePager, 0});
        m_x.flush();
        // No answer in time: the request was ignored; mapping is the next way.
        m_scheduler.after(kRestoreWait, this, [this] {
            if (m_step != Step::Restoring)
                return;
            m_step = Step::Mapping;
            xcb_map_window(m_x.get(), m_window);
            m_x.flush();
            // Ignored too (mutter keeps a minimised window mapped): the switch finds out
            // what this window manager does honour.
            giveUpAfter(kRestoreWait, Step::Mapping);
        });
        return;
    case Step::Restoring:
        if (!minimised)
            finish(RestoreMethod::DropHiddenState);
        return;
    case Step::Mapping:
        if (!minimised)
            finish(RestoreMethod::Map);
        return;
    case Step::Done:
        return;
    }
}

void WindowManagerProbe::giveUpAfter(Scheduler::Duration wait, Step step) {
    m_scheduler.after(wait, this, [this, step] {
        if (m_step == step)
            finish(std::nullopt);
    });
}

void WindowManagerProbe::finish(std::optional<RestoreMethod> method) {
    m_step = Step::Done;
    xcb_destroy_window(m_x.get(), m_window);
    m_x.flush();
    m_window = 0;
    if (method)
        emit learned(*method);
    else
        emit gaveUp();
}

} // namespace corvane::x11
