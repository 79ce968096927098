#include "platform/linux/WithdrawnWindowJournal.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace corvane::x11 {
namespace {

TEST(WithdrawnWindowJournal, OneScreenOfOneServerIsOneJournalHoweverDisplayNamesIt) {
    const std::pair<const char*, const char*> cases[] = {
        {":1", ":1.0"},
        {":1.0", ":1.0"},
        {":1.2", ":1.2"},
        {"localhost:10.0", "localhost:10.0"},
        {"localhost:10", "localhost:10.0"},
        {"unix:0", "unix:0.0"},
        {"not a display", "not a display"},
        {":x", ":x"},
    };
    for (const auto& [display, canonical] : cases)
        EXPECT_EQ(WithdrawnWindowJournal::canonicalDisplay(display), canonical) << display;
    EXPECT_EQ(WithdrawnWindowJournal::defaultPath(":1"),
              WithdrawnWindowJournal::defaultPath(":1.0"));
}

TEST(WithdrawnWindowJournal, ReadsBackExactlyTheClassesItWrote) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal"));
    {
        WithdrawnWindowJournal journal(path);
        ASSERT_TRUE(journal.add(0x400001, QStringLiteral("Trailing ")));
        ASSERT_TRUE(journal.add(0x400002, QStringLiteral(" Leading and inner space")));
        ASSERT_TRUE(journal.add(0x400003, QString()));
    }
    const WithdrawnWindowJournal reread(path);
    const std::map<quint32, QString> expected{
        {0x400001, "Trailing "}, {0x400002, " Leading and inner space"}, {0x400003, ""}};
    EXPECT_EQ(reread.windows(), expected);
}

} // namespace
} // namespace corvane::x11
