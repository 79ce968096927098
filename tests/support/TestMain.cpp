#include <QApplication>
#include <gtest/gtest.h>

// Widget tests draw without a display: the offscreen platform is the default, and
// tests that need a real X server set QT_QPA_PLATFORM=xcb themselves.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
