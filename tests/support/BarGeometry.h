#pragma once

#include <QRect>

namespace corvane {

// Where the end-to-end tests click: the centre x of the groups half's pill `fromCentre`
// places from the screen's centre (0 = the last group). Pills are as wide as the top
// bar's 24 points less 6, plus 4, 4 apart, and the groups half keeps 8 points on its
// centre side.
inline int pillCentre(const QRect& groupsHalf, int fromCentre) {
    constexpr int kPillWidth = (24 - 6) + 4;
    return groupsHalf.right() - 8 - kPillWidth / 2 - fromCentre * (kPillWidth + 4);
}

} // namespace corvane
