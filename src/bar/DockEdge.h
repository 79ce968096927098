#pragma once

#include "platform/PlatformTexts.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace corvane {

// Where the group bar is shown: an edge bar along the bottom, left or right of the
// screen, or (Top) the two halves in the menu bar beside the notch.
enum class DockEdge { Bottom, Left, Right, Top };

// In the order the settings' position picker lists them.
inline constexpr std::array<DockEdge, 4> allDockEdges{DockEdge::Bottom, DockEdge::Left,
                                                      DockEdge::Right, DockEdge::Top};

// The stored form under "dockEdge".
inline QString rawValue(DockEdge edge) {
    switch (edge) {
    case DockEdge::Bottom:
        return QStringLiteral("bottom");
    case DockEdge::Left:
        return QStringLiteral("left");
    case DockEdge::Right:
        return QStringLiteral("right");
    case DockEdge::Top:
        return QStringLiteral("top");
    }
    return {};
}

// Nothing for any text other than the exact raw values: a hand-edited or newer
// preferences file must not turn into some arbitrary edge.
inline std::optional<DockEdge> dockEdgeFromRawValue(QStringView raw) {
    for (const DockEdge edge : allDockEdges) {
        if (raw == rawValue(edge))
            return edge;
    }
    return std::nullopt;
}

inline QString shortTitle(DockEdge edge) {
    switch (edge) {
    case DockEdge::Bottom:
        return QStringLiteral("Bottom");
    case DockEdge::Left:
        return QStringLiteral("Left");
    case DockEdge::Right:
        return QStringLiteral("Right");
    case DockEdge::Top:
        return PlatformTexts::topPositionTitle();
    }
    return {};
}

// The edge bar and its items lay themselves out in a column.
constexpr bool isVertical(DockEdge edge) {
    return edge == DockEdge::Left || edge == DockEdge::Right;
}

} // namespace corvane
