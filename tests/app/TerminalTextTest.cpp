#include "app/TerminalText.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// What `--apps` and `--groups` print of a title, class or group name: never a control
// character that the terminal would act on, never a line break that fakes a line.
TEST(TerminalText, ControlCharactersArePrintedAsEscapes) {
    const std::pair<QString, QString> cases[] = {
        {"Work", "Work"},
        {QString::fromUtf8("Ünïcode ✓ مرحبا"), QString::fromUtf8("Ünïcode ✓ مرحبا")},
        {"Line1\nLine2\t(active)\n9\tFake", "Line1\\nLine2\\t(active)\\n9\\tFake"},
        {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
        {"back\\slash \\n", "back\\\\slash \\\\n"},
        {QString(QChar(0x9b)) + "31m", "\\x9b31m"},
        {"\r\x7f", "\\r\\x7f"},
    };
    for (const auto& [text, printed] : cases)
        EXPECT_EQ(terminalSafe(text), printed) << text.toStdString();
}

} // namespace
} // namespace corvane
