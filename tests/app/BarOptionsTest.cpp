#include "app/BarOptions.h"

#include "bar/DockStyle.h"
#include "platform/fake/FakeScreenService.h"
#include "platform/fake/MemoryPreferencesStore.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// `corvane --set`: a choice the running Corvane cannot save is in effect, but it is no
// success, and the command says so (and exits with failure).
TEST(BarOptions, AChoiceThatCannotBeSavedIsAppliedAndReportedAsNotSaved) {
    MemoryPreferencesStore store;
    FakeScreenService screens;
    DockStyle style(store, screens, true);
    QString error;
    ASSERT_TRUE(BarOptions::apply(style, "edge", "left", error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());

    store.failSaves = true;
    EXPECT_FALSE(BarOptions::apply(style, "edge", "bottom", error));
    EXPECT_EQ(style.edge(), DockEdge::Bottom);
    EXPECT_TRUE(error.contains("could not be saved")) << error.toStdString();

    error.clear();
    EXPECT_FALSE(BarOptions::apply(style, "edge", "sideways", error));
    EXPECT_TRUE(error.contains("edge is one of")) << error.toStdString();
}

} // namespace
} // namespace corvane
