#include "platform/x11/I3Scratchpad.h"

#include "platform/x11/I3Ipc.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"

#include <QStringList>

#include <algorithm>

namespace corvane::x11 {

std::unique_ptr<I3Scratchpad> I3Scratchpad::connect(X11Connection& connection) {
    const QString path = I3Ipc::socketPath(connection);
    if (path.isEmpty())
        return nullptr;
    auto ipc = std::make_unique<I3Ipc>(path);
    if (!ipc->tree()) {
        qWarning("corvane: i3 runs but does not answer on %s: hiding by minimising",
                 qPrintable(path));
        return nullptr;
    }
    return std::make_unique<I3Scratchpad>(connection, std::move(ipc));
}

I3Scratchpad::I3Scratchpad(X11Connection& connection, std::unique_ptr<I3Ipc> ipc)
    : m_x(connection)
    , m_ipc(std::move(ipc))
    , m_placeProperty(connection.atoms().corvanePlace) {}

I3Scratchpad::~I3Scratchpad() = default;

std::optional<I3Tree> I3Scratchpad::readTree() {
    const auto json = m_ipc->tree();
    auto tree = json ? I3Tree::parse(*json) : std::nullopt;
    if (!tree)
        qWarning("corvane: could not read i3's layout");
    return tree;
}

void I3Scratchpad::hide(const std::vector<xcb_window_t>& windows) {
    if (windows.empty())
        return;
    auto tree = readTree();
    if (!tree)
        return;
    QStringList commands;
    for (const xcb_window_t window : windows) {
        const auto place = tree->takeOut(window);
        if (!place)
            continue;
        m_hidden[window] = {*place, ++m_hides};
        const QByteArray text = place->toString().toUtf8();
        xcb_change_property(m_x.get(), XCB_PROP_MODE_REPLACE, window, m_placeProperty,
                            m_x.atoms().utf8String, 8, static_cast<quint32>(text.size()),
                            text.constData());
        commands << i3HideCommands(window);
    }
    m_x.flush();
    if (!commands.isEmpty())
        m_ipc->run(commands.join(QStringLiteral("; ")));
}

void I3Scratchpad::restore(xcb_window_t window) {
    if (std::find(m_restores.begin(), m_restores.end(), window) == m_restores.end())
        m_restores.push_back(window);
}

void I3Scratchpad::flush() {
    if (m_restores.empty())
        return;
    std::vector<xcb_window_t> windows = std::exchange(m_restores, {});
    auto tree = readTree();
    if (!tree)
        return;
    const auto order = [this](xcb_window_t window) {
        const auto it = m_hidden.find(window);
        return it == m_hidden.end() ? 0 : it->second.order;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&](xcb_window_t a, xcb_window_t b) { return order(a) > order(b); });

    QStringList commands;
    std::vector<std::pair<xcb_window_t, I3Place>> restored;
    for (const xcb_window_t window : windows) {
        const auto container = tree->containerOf(window);
        // Back already (the user took it out of the scratchpad), or gone.
        if (!container || !tree->inScratchpad(*container))
            continue;
        const I3Place place = placeOf(window).value_or(I3Place{});
        const I3Place to = resolvePlace(
            place, *tree, [this](xcb_window_t neighbour) { return placeOf(neighbour); });
        commands << i3RestoreCommands(window, to);
        tree->putBack(window);
        restored.emplace_back(window, place);
    }
    // Each place is forgotten once its window is seen back (WindowVisibility unmarks it);
    // a window still away keeps it.
    if (commands.isEmpty() || m_ipc->run(commands.join(QStringLiteral("; "))))
        return;
    // A neighbour may have closed between the reading and the moving: whatever is still
    // in the scratchpad goes back to its workspace at least.
    tree = readTree();
    QStringList fallbacks;
    for (const auto& [window, place] : restored) {
        const auto container = tree ? tree->containerOf(window) : std::nullopt;
        if (container && tree->inScratchpad(*container))
            fallbacks << i3RestoreCommands(window,
                                           {I3Place::Kind::OnWorkspace, 0, place.workspace});
    }
    if (!fallbacks.isEmpty())
        m_ipc->run(fallbacks.join(QStringLiteral("; ")));
}

void I3Scratchpad::forget(xcb_window_t window, bool destroyed) {
    std::erase(m_restores, window);
    m_hidden.erase(window);
    if (!destroyed) {
        xcb_delete_property(m_x.get(), window, m_placeProperty);
        m_x.flush();
    }
}

std::optional<I3Place> I3Scratchpad::placeOf(xcb_window_t window) {
    if (const auto it = m_hidden.find(window); it != m_hidden.end())
        return it->second.place;
    // Hidden by an earlier run of Corvane.
    auto property = reply(xcb_get_property_reply(
        m_x.get(),
        xcb_get_property(m_x.get(), 0, window, m_placeProperty, m_x.atoms().utf8String, 0, 1024),
        nullptr));
    auto place = I3Place::parse(text8(property.get()));
    if (place)
        m_hidden[window] = {*place, 0};
    return place;
}

} // namespace corvane::x11
