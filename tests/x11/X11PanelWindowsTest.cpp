/*
 * Checks that translucency is reported on and off as the compositor selection gains and loses an
 * owner, with a second X connection playing the compositor and waitFor delivering the changes to
 * the watching one.
 */
#include "platform/x11/X11PanelWindows.h"

#include "X11Session.h"

#include <QSignalSpy>

namespace corvane::x11 {
namespace {

using X11PanelWindowsTest = X11Session;

TEST_F(X11PanelWindowsTest, FollowsACompositorStartingAndStopping) {
    X11PanelWindows panels(*m_x);
    if (panels.translucencyAvailable())
        GTEST_SKIP() << "the window manager composites: no compositor can come and go";
    QSignalSpy changed(&panels, &PanelWindows::translucencyChanged);

    // A stand-in compositor: another client taking the screen's compositor selection.
    auto compositor = X11Connection::open();
    ASSERT_TRUE(compositor);
    // A selection is owned by a window, so an unmapped 1x1 input-only one is enough.
    const xcb_window_t owner = xcb_generate_id(compositor->get());
    xcb_create_window(compositor->get(), XCB_COPY_FROM_PARENT, owner, compositor->root(), 0, 0, 1,
                      1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(compositor->get(), owner, compositor->atoms().netWmCmScreen,
                            XCB_CURRENT_TIME);
    compositor->flush();
    ASSERT_TRUE(waitFor([&] { return changed.count() == 1; }));
    EXPECT_TRUE(panels.translucencyAvailable());

    // Its client gone, the selection has no owner any more.
    compositor.reset();
    // The spy is not cleared in between: 2 is the signal for the start plus one for the stop.
    ASSERT_TRUE(waitFor([&] { return changed.count() == 2; }));
    EXPECT_FALSE(panels.translucencyAvailable());
}

} // namespace
} // namespace corvane::x11
