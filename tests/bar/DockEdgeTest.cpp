#include "bar/DockEdge.h"

#include "bar/MenuBarFold.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(DockEdge, EveryCaseHasItsOwnRawValueAndTitle) {
    struct Case {
        DockEdge edge;
        const char* raw;
        const char* title;
        bool vertical;
    };
    const std::vector<Case> cases{
        {DockEdge::Bottom, "bottom", "Bottom", false},
        {DockEdge::Left, "left", "Left", true},
        {DockEdge::Right, "right", "Right", true},
        {DockEdge::Top, "top", "Top", false},
    };
    ASSERT_EQ(allDockEdges.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(allDockEdges[i], c.edge) << "picker order at " << i;
        EXPECT_EQ(rawValue(c.edge), QString(c.raw));
        EXPECT_EQ(dockEdgeFromRawValue(QString(c.raw)), c.edge) << c.raw;
        EXPECT_EQ(shortTitle(c.edge), QString(c.title)) << c.raw;
        EXPECT_EQ(isVertical(c.edge), c.vertical) << c.raw;
    }
}

TEST(MenuBarFold, EveryCaseRoundTripsThroughItsRawValue) {
    const std::vector<std::pair<MenuBarFold, const char*>> cases{
        {MenuBarFold::Never, "never"},
        {MenuBarFold::WithNotch, "withNotch"},
        {MenuBarFold::Always, "always"},
    };
    ASSERT_EQ(allMenuBarFolds.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [fold, raw] = cases[i];
        EXPECT_EQ(allMenuBarFolds[i], fold);
        EXPECT_EQ(rawValue(fold), QString(raw));
        EXPECT_EQ(menuBarFoldFromRawValue(QString(raw)), fold) << raw;
    }
}

TEST(DockEdge, OnlyExactRawValuesParse) {
    // Titles, other cases and padding are what a hand-edited file would hold.
    for (const char* raw : {"", "Top", "TOP", " top", "top ", "Menu Bar", "menuBar", "center"})
        EXPECT_EQ(dockEdgeFromRawValue(QString(raw)), std::nullopt) << '"' << raw << '"';
    for (const char* raw : {"", "withnotch", "WithNotch", "Always", "true", "1", "notch"})
        EXPECT_EQ(menuBarFoldFromRawValue(QString(raw)), std::nullopt) << '"' << raw << '"';
}

} // namespace
} // namespace corvane
