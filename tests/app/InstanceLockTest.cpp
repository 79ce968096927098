#include "app/InstanceLock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// One holder per display at a time; the next start gets the lock once the holder is gone,
// and another display has a lock of its own.
TEST(InstanceLock, OneHolderPerDisplay) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("WAYLAND_DISPLAY", "");
    qputenv("DISPLAY", ":7");
    QString error;
    auto first = InstanceLock::take(error);
    ASSERT_TRUE(first) << error.toStdString();
    EXPECT_FALSE(InstanceLock::take(error));
    EXPECT_TRUE(error.isEmpty()) << "held by another is no error: " << error.toStdString();

    qputenv("DISPLAY", ":8");
    EXPECT_TRUE(InstanceLock::take(error));

    qputenv("DISPLAY", ":7");
    first.reset();
    EXPECT_TRUE(InstanceLock::take(error));
}

} // namespace
} // namespace corvane
