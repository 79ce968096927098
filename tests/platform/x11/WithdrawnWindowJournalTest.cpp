#include "platform/x11/WithdrawnWindowJournal.h"

#include <QDir>
#include <QFile>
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

// A class is whatever bytes the window carries: a line break or thousands of bytes in it
// must not cost the window its way back after a crash.
TEST(WithdrawnWindowJournal, AnyClassSurvivesAndAnEarlierVersionsJournalStillReads) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal"));
    const std::map<quint32, QString> classes{
        {0x400001, "Line\nBreak"},
        {0x400002, QString(5000, u'x')},
        {0x400003, "100% \"quoted\" \\ %41"},
        {0x400004, QString::fromUtf8("Ünïcode ✓")},
        {0x400005, "\r\t\x01 control"},
    };
    {
        WithdrawnWindowJournal journal(path);
        for (const auto& [window, wmClass] : classes)
            ASSERT_TRUE(journal.add(window, wmClass));
    }
    EXPECT_EQ(WithdrawnWindowJournal(path).windows(), classes);

    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    earlier.write("400001 Plain Class\n400002 100%41 \n");
    earlier.close();
    const std::map<quint32, QString> kept{{0x400001, "Plain Class"}, {0x400002, "100%41 "}};
    EXPECT_EQ(WithdrawnWindowJournal(path).windows(), kept);
}

TEST(WithdrawnWindowJournal, ARelativeStateHomeIsIgnored) {
    const QByteArray before = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "relative/state");
    const QString path = WithdrawnWindowJournal::defaultPath(":1");
    qputenv("XDG_STATE_HOME", before);
    EXPECT_TRUE(path.startsWith(QDir::homePath() + "/.local/state/corvane/")) << path.toStdString();
}

} // namespace
} // namespace corvane::x11
