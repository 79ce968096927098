#include "platform/x11/X11WorkArea.h"

#include "X11Session.h"

#include <QSignalSpy>

#include <ostream>

namespace corvane::x11 {

void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace {

using X11WorkAreaTest = X11Session;

// A panel on the right half of the top edge, as a panel on the right one of two screens
// side by side would be: the window manager's work area loses the strip on both halves,
// the screen under the panel alone does here.
TEST_F(X11WorkAreaTest, APanelKeepsItsStripOfItsOwnScreenAsItComesChangesAndGoes) {
    if (underI3())
        GTEST_SKIP() << "i3 gives docks a strip of its own, out of its client list, and "
                        "publishes no work area";
    X11WorkArea area(*m_x);
    QSignalSpy changed(&area, &X11WorkArea::changed);
    const QSize root = rootSize();
    const QRect left(0, 0, root.width() / 2, root.height());
    const QRect right(root.width() / 2, 0, root.width() - root.width() / 2, root.height());
    // What the desktop keeps of its own (the Shell's top bar: 32 pixels).
    const int own = area.available(left).top();
    const int panel = own + 24;
    const auto top = [&](const QRect& screen) { return area.available(screen).top(); };

    const xcb_window_t window = openTopPanel(panel, right.x());
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitFor([&] { return top(right) == panel; })) << top(right);
    EXPECT_EQ(area.available(right), right.adjusted(0, panel, 0, 0));
    EXPECT_GE(changed.count(), 1);
    // mutter tells the work area of each of its monitors itself, and here both halves are
    // one monitor.
    const bool perMonitor =
        !m_x->cardinals(m_x->root(), m_x->intern("_GTK_WORKAREAS_D0"), XCB_ATOM_CARDINAL).empty();
    const int leftTop = perMonitor ? panel : own;
    EXPECT_EQ(top(left), leftTop);

    setTopPanelStrut(window, panel + 10, right.x());
    EXPECT_TRUE(waitFor([&] { return top(right) == panel + 10; })) << top(right);
    EXPECT_EQ(top(left), perMonitor ? panel + 10 : own);

    closePanels();
    // icewm keeps the strip of a panel whose strut changed in its work area after the panel
    // is gone, a room no one keeps any more.
    if (windowManagerName().startsWith(QLatin1String("IceWM")))
        return;
    EXPECT_TRUE(waitFor([&] { return top(right) == own; })) << top(right);
    EXPECT_EQ(top(left), own);
}

} // namespace
} // namespace corvane::x11
