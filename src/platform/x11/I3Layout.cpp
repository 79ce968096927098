#include "platform/x11/I3Layout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace corvane::x11 {

namespace {

// The workspace i3 keeps its scratchpad in.
const QString kScratchpadWorkspace = QStringLiteral("__i3_scratch");
// The mark that names, for a moment, the container a window goes back next to; i3 does
// not show marks that start with an underscore.
const QString kPlaceMark = QStringLiteral("_corvane_place");
// Far more than any chain of windows put away next to each other; it only guards
// against a loop in places written by someone else.
constexpr int kLongestChain = 64;

QString quoted(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString windowCriteria(xcb_window_t window) {
    return QStringLiteral("[id=0x%1]").arg(window, 0, 16);
}

const char* kindName(I3Place::Kind kind) {
    switch (kind) {
    case I3Place::Kind::After:
        return "after";
    case I3Place::Kind::Before:
        return "before";
    case I3Place::Kind::OnWorkspace:
        return "workspace";
    case I3Place::Kind::Floating:
        return "floating";
    }
    return "";
}

} // namespace

QString I3Place::toString() const {
    // The workspace last: its name may hold spaces.
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(kindName(kind))).arg(anchor).arg(workspace);
}

std::optional<I3Place> I3Place::parse(const QString& text) {
    const int first = text.indexOf(QLatin1Char(' '));
    const int second = first < 0 ? -1 : text.indexOf(QLatin1Char(' '), first + 1);
    if (second < 0)
        return std::nullopt;
    I3Place place;
    const QString kind = text.left(first);
    const auto known = {Kind::After, Kind::Before, Kind::OnWorkspace, Kind::Floating};
    const auto it = std::find_if(known.begin(), known.end(),
                                 [&](Kind candidate) { return kind == kindName(candidate); });
    if (it == known.end())
        return std::nullopt;
    place.kind = *it;
    bool number = false;
    place.anchor = text.mid(first + 1, second - first - 1).toLongLong(&number);
    if (!number)
        return std::nullopt;
    place.workspace = text.mid(second + 1);
    return place;
}

std::optional<I3Tree> I3Tree::parse(const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    I3Tree tree;
    tree.add(document.object(), 0, false, {});
    return tree;
}

qint64 I3Tree::add(const QJsonObject& object, qint64 parent, bool floating, QString workspace) {
    const qint64 id = object.value(QStringLiteral("id")).toInteger();
    if (id == 0 || m_nodes.count(id) != 0)
        return 0;
    Node node;
    node.parent = parent;
    node.floating = floating;
    node.workspace = object.value(QStringLiteral("type")).toString() == QLatin1String("workspace");
    if (node.workspace)
        workspace = object.value(QStringLiteral("name")).toString();
    node.workspaceName = workspace;
    node.scratchpad = workspace == kScratchpadWorkspace;
    node.window = static_cast<xcb_window_t>(object.value(QStringLiteral("window")).toInteger());
    if (node.window != 0)
        m_containers[node.window] = id;
    m_nodes[id] = node;
    for (const QJsonValue child : object.value(QStringLiteral("nodes")).toArray())
        if (const qint64 added = add(child.toObject(), id, floating, workspace))
            m_nodes.at(id).tiled.push_back(added);
    // A floating container sits beside the layout, never in it.
    for (const QJsonValue child : object.value(QStringLiteral("floating_nodes")).toArray())
        add(child.toObject(), id, true, workspace);
    return id;
}

std::optional<qint64> I3Tree::containerOf(xcb_window_t window) const {
    const auto it = m_containers.find(window);
    if (it == m_containers.end())
        return std::nullopt;
    return it->second;
}

xcb_window_t I3Tree::windowOf(qint64 container) const {
    const auto it = m_nodes.find(container);
    return it == m_nodes.end() ? 0 : it->second.window;
}

bool I3Tree::inScratchpad(qint64 container) const {
    const auto it = m_nodes.find(container);
    return it != m_nodes.end() && it->second.scratchpad;
}

std::optional<I3Place> I3Tree::takeOut(xcb_window_t window) {
    const auto container = containerOf(window);
    if (!container)
        return std::nullopt;
    Node& node = m_nodes.at(*container);
    if (node.scratchpad)
        return std::nullopt;
    I3Place place{I3Place::Kind::OnWorkspace, 0, node.workspaceName};
    if (node.floating) {
        place.kind = I3Place::Kind::Floating;
        node.scratchpad = true;
        return place;
    }
    // Next to the nearest container that stays: a sibling, else (when it was alone in
    // its split, which i3 then removes) a sibling of the split.
    for (qint64 at = *container; m_nodes.count(at) != 0;) {
        const Node& self = m_nodes.at(at);
        const auto parent = m_nodes.find(self.parent);
        if (self.workspace || parent == m_nodes.end())
            break;
        const auto& siblings = parent->second.tiled;
        const auto position = std::find(siblings.begin(), siblings.end(), at);
        if (position == siblings.end())
            break;
        if (position != siblings.begin()) {
            place = {I3Place::Kind::After, *(position - 1), node.workspaceName};
            break;
        }
        if (position + 1 != siblings.end()) {
            place = {I3Place::Kind::Before, *(position + 1), node.workspaceName};
            break;
        }
        at = self.parent;
    }

    // Out of the layout, with every split container it leaves empty (i3 removes those).
    node.scratchpad = true;
    for (qint64 leaving = *container;;) {
        const qint64 parentID = std::exchange(m_nodes.at(leaving).parent, 0);
        const auto parent = m_nodes.find(parentID);
        if (parent == m_nodes.end())
            break;
        std::erase(parent->second.tiled, leaving);
        if (leaving != *container)
            m_nodes.erase(leaving);
        if (!parent->second.tiled.empty() || parent->second.workspace)
            break;
        leaving = parentID;
    }
    return place;
}

void I3Tree::putBack(xcb_window_t window) {
    if (const auto container = containerOf(window))
        m_nodes.at(*container).scratchpad = false;
}

I3Place resolvePlace(const I3Place& place, const I3Tree& tree,
                     const std::function<std::optional<I3Place>(xcb_window_t)>& placeOf) {
    I3Place resolved = place;
    for (int step = 0; step < kLongestChain; ++step) {
        if (resolved.kind != I3Place::Kind::After && resolved.kind != I3Place::Kind::Before)
            return resolved;
        if (!tree.contains(resolved.anchor))
            break;
        if (!tree.inScratchpad(resolved.anchor))
            return resolved;
        // Put away too: the window takes that one's place.
        const xcb_window_t neighbour = tree.windowOf(resolved.anchor);
        const auto next = neighbour != 0 ? placeOf(neighbour) : std::nullopt;
        if (!next || next->kind == I3Place::Kind::Floating)
            break;
        resolved.kind = next->kind;
        resolved.anchor = next->anchor;
    }
    return {I3Place::Kind::OnWorkspace, 0, place.workspace};
}

QString i3HideCommands(xcb_window_t window) {
    return windowCriteria(window) + QStringLiteral(" move scratchpad");
}

QString i3RestoreCommands(xcb_window_t window, const I3Place& place) {
    const QString self = windowCriteria(window);
    QStringList commands;
    if (place.workspace.isEmpty()) {
        // Where it was is not known: on the workspace in view, as i3 itself would.
        commands << self + QStringLiteral(" scratchpad show");
        if (place.kind != I3Place::Kind::Floating)
            commands << self + QStringLiteral(" floating disable");
        return commands.join(QStringLiteral("; "));
    }
    switch (place.kind) {
    case I3Place::Kind::After:
    case I3Place::Kind::Before: {
        // A scratchpad window is floating, and i3 tiles a floating window next to the
        // focus of the workspace it is on: first over to the neighbour's workspace, then
        // tiled, then next to the neighbour (i3 moves it after the mark; swapping puts it
        // before).
        const QString mark = quoted(kPlaceMark);
        commands << QStringLiteral("[con_id=%1] mark --add %2").arg(place.anchor).arg(mark)
                 << self + QStringLiteral(" move window to mark ") + mark
                 << self + QStringLiteral(" floating disable")
                 << self + QStringLiteral(" move window to mark ") + mark;
        if (place.kind == I3Place::Kind::Before)
            commands << self + QStringLiteral(" swap container with mark ") + mark;
        commands << QStringLiteral("unmark ") + mark;
        break;
    }
    case I3Place::Kind::OnWorkspace:
        commands << self + QStringLiteral(" move window to workspace ") + quoted(place.workspace)
                 << self + QStringLiteral(" floating disable");
        break;
    case I3Place::Kind::Floating:
        commands << self + QStringLiteral(" move window to workspace ") + quoted(place.workspace);
        break;
    }
    return commands.join(QStringLiteral("; "));
}

} // namespace corvane::x11
