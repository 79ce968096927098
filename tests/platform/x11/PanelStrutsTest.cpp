#include "platform/x11/PanelStruts.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvane::x11 {

void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace {

PanelStrut partial(std::vector<quint32> values, const QSize& root) {
    const auto strut = PanelStrut::fromProperty(values, root);
    EXPECT_TRUE(strut);
    return strut.value_or(PanelStrut{});
}

TEST(PanelStrut, ReadsPartialAndWholeEdgeStrutsAndNothingElse) {
    const QSize root(1280, 800);
    // A 30-pixel panel along the top edge's first 600 pixels.
    EXPECT_EQ(partial({0, 0, 30, 0, 0, 0, 0, 0, 0, 599, 0, 0}, root).top, QRect(0, 0, 600, 30));
    // The older form keeps each whole edge.
    const PanelStrut whole = partial({10, 20, 0, 40}, root);
    EXPECT_EQ(whole.left, QRect(0, 0, 10, 800));
    EXPECT_EQ(whole.right, QRect(1260, 0, 20, 800));
    EXPECT_TRUE(whole.top.isEmpty());
    EXPECT_EQ(whole.bottom, QRect(0, 760, 1280, 40));
    // A range that ends before it starts keeps nothing.
    EXPECT_TRUE(partial({0, 0, 30, 0, 0, 0, 0, 0, 600, 10, 0, 0}, root).top.isEmpty());
    for (const std::vector<quint32>& values :
         {std::vector<quint32>{}, {1, 2, 3}, {0, 0, 30, 0, 0, 0, 0, 0, 0, 599, 0}})
        EXPECT_FALSE(PanelStrut::fromProperty(values, root)) << values.size() << " values";
}

struct Case {
    const char* what;
    QSize root;
    QRect screen;
    std::optional<QRect> workArea;
    std::vector<std::vector<quint32>> struts;
    QRect available;
    std::vector<QRect> screenWorkAreas = {};
};

TEST(PanelStruts, EachScreenKeepsWhatItsOwnPanelsAndTheDesktopsLeave) {
    // One 1280 × 800 screen, or that one and a 1920 × 1080 one to its right.
    const QRect one(0, 0, 1280, 800), left(0, 0, 1280, 800), right(1280, 0, 1920, 1080);
    const QSize single(1280, 800), pair(3200, 1080);
    const std::vector<quint32> topOfRight{0, 0, 30, 0, 0, 0, 0, 0, 1280, 3199, 0, 0};
    // At the bottom of the left screen, 280 pixels above the root window's bottom edge.
    const std::vector<quint32> bottomOfLeft{0, 0, 0, 320, 0, 0, 0, 0, 0, 0, 0, 1279};
    const std::vector<quint32> leftDock{48, 0, 0, 0, 0, 799, 0, 0, 0, 0, 0, 0};
    const std::vector<Case> cases{
        {"nothing published", single, one, std::nullopt, {}, one},
        {"a work area of the whole screen", single, one, one, {}, one},
        {"the Shell's top bar, a panel of the desktop's own",
         single,
         one,
         QRect(0, 32, 1280, 768),
         {},
         QRect(0, 32, 1280, 768)},
        {"a top panel and the work area it makes",
         single,
         one,
         QRect(0, 30, 1280, 770),
         {{0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0}},
         QRect(0, 30, 1280, 770)},
        {"a panel the window manager has not counted yet",
         single,
         one,
         one,
         {{0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0}},
         QRect(0, 30, 1280, 770)},
        {"a top panel on the right screen, seen from the left one",
         pair,
         left,
         QRect(0, 30, 3200, 1050),
         {topOfRight},
         left},
        {"a top panel on the right screen, seen from it",
         pair,
         right,
         QRect(0, 30, 3200, 1050),
         {topOfRight},
         QRect(1280, 30, 1920, 1050)},
        {"a bottom panel on the shorter left screen",
         pair,
         left,
         QRect(0, 0, 3200, 760),
         {bottomOfLeft},
         QRect(0, 0, 1280, 760)},
        {"a bottom panel on the shorter left screen, seen from the right one",
         pair,
         right,
         QRect(0, 0, 3200, 760),
         {bottomOfLeft},
         right},
        {"the Shell's top bar and a dock of a client's on the left",
         single,
         one,
         QRect(48, 32, 1232, 768),
         {leftDock},
         QRect(48, 32, 1232, 768)},
        {"struts that would leave nothing",
         single,
         one,
         std::nullopt,
         {{700, 700, 0, 0, 0, 799, 0, 799, 0, 0, 0, 0}},
         one},
        // mutter tells each screen's own, the Shell's top bar on the primary one alone.
        {"the Shell's top bar on the left screen, with a taller panel on the right",
         pair,
         left,
         QRect(0, 56, 3200, 744),
         {topOfRight},
         QRect(0, 32, 1280, 768),
         {QRect(0, 32, 1280, 768), QRect(1280, 56, 1920, 1024)}},
        {"the Shell's top bar seen from the right screen",
         pair,
         right,
         QRect(0, 32, 3200, 768),
         {},
         right,
         {QRect(0, 32, 1280, 768), QRect(1280, 0, 1920, 1080)}},
    };
    for (const Case& c : cases) {
        std::vector<PanelStrut> struts;
        for (const auto& values : c.struts)
            struts.push_back(partial(values, c.root));
        EXPECT_EQ(availableArea(c.screen, c.root, c.workArea, struts, c.screenWorkAreas),
                  c.available)
            << c.what;
    }
}

} // namespace
} // namespace corvane::x11
