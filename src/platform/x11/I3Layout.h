#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace corvane::x11 {

// Where a window sat in i3's layout before it went to the scratchpad: next to a
// container that stayed (so interleaved columns come back interleaved, in the same
// split), else alone on its workspace, or floating there.
struct I3Place {
    enum class Kind { After, Before, OnWorkspace, Floating };
    Kind kind = Kind::OnWorkspace;
    // The container it sat after or before (i3's container ID).
    qint64 anchor = 0;
    // Empty when not known: it then comes back on the workspace in view.
    QString workspace;

    // As kept on the window, so that a restarted Corvane still knows.
    QString toString() const;
    static std::optional<I3Place> parse(const QString& text);
    bool operator==(const I3Place&) const = default;
};

// i3's layout tree, as far as putting windows away and back depends on it.
class I3Tree {
public:
    static std::optional<I3Tree> parse(const QByteArray& json);

    // The container holding the window; none when i3 does not manage it.
    std::optional<qint64> containerOf(xcb_window_t window) const;
    // The window a container holds; 0 for a split container or none.
    xcb_window_t windowOf(qint64 container) const;
    bool contains(qint64 container) const { return m_nodes.count(container) != 0; }
    bool inScratchpad(qint64 container) const;

    // Where the window sits now; then takes it out of this tree as i3 will when it goes
    // to the scratchpad, so that the next window of the same batch is placed against what
    // stays. None when it is in the scratchpad already or i3 does not manage it.
    std::optional<I3Place> takeOut(xcb_window_t window);
    // Counts the window's container as back in the layout (for the next window of the
    // same batch, which may sit next to it).
    void putBack(xcb_window_t window);

private:
    struct Node {
        qint64 parent = 0;
        xcb_window_t window = 0;
        bool workspace = false;
        bool floating = false;
        bool scratchpad = false;
        QString workspaceName;
        std::vector<qint64> tiled;
    };
    // The container's ID; 0 for one without an ID, or seen already.
    qint64 add(const QJsonObject& object, qint64 parent, bool floating, QString workspace);

    std::map<qint64, Node> m_nodes;
    std::map<xcb_window_t, qint64> m_containers;
};

// Where a window goes back to: its own place when what it sat next to is still in the
// layout; when that was put away too, where that one sat (`placeOf` tells, for the
// windows Corvane put away); else its workspace.
I3Place resolvePlace(const I3Place& place, const I3Tree& tree,
                     const std::function<std::optional<I3Place>(xcb_window_t)>& placeOf);

// The i3 commands that put a window in the scratchpad, and that bring it back to a
// (resolved) place without focusing it or changing the workspace in view.
QString i3HideCommands(xcb_window_t window);
QString i3RestoreCommands(xcb_window_t window, const I3Place& place);

} // namespace corvane::x11
