#include "platform/linux/XdgAutostartLoginItem.h"

#include "platform/linux/DesktopEntry.h"
#include "platform/linux/ExecCommand.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace corvane::xdg {
namespace {

using Status = LoginItem::Status;

class XdgAutostartLoginItemTest : public testing::Test {
protected:
    QString file() const {
        return m_home.filePath(QStringLiteral("config/autostart/corvane.desktop"));
    }
    void write(const QByteArray& contents) {
        QDir().mkpath(QFileInfo(file()).absolutePath());
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
    }

    QTemporaryDir m_home;
};

TEST_F(XdgAutostartLoginItemTest, TurningOnWritesAValidEntryThatStartsThisExecutable) {
    // A build folder's path with the characters the Exec key must quote or escape.
    const QString executable = QStringLiteral("/home/a user/$builds/\"x\"\\y/corvane");
    XdgAutostartLoginItem item(file(), executable);
    EXPECT_EQ(item.status(), Status::NotRegistered);

    EXPECT_EQ(item.setEnabled(true), std::nullopt);
    EXPECT_EQ(item.status(), Status::Enabled);
    QFile written(file());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto entry = parseDesktopEntry(written.readAll(), "corvane", file(), {});
    ASSERT_TRUE(entry);
    // The program does not exist here, so the line is read as written.
    EXPECT_EQ(ExecCommand::commandLine(*entry), QStringList{executable});

    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {file()});
    if (!validate.waitForStarted())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    validate.waitForFinished();
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    EXPECT_EQ(item.setEnabled(false), std::nullopt);
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(item.status(), Status::NotRegistered);
    // Turning off what is off already is no error.
    EXPECT_EQ(item.setEnabled(false), std::nullopt);
}

TEST_F(XdgAutostartLoginItemTest, AnEntryTurnedOffElsewhereIsNotEnabled) {
    XdgAutostartLoginItem item(file(), QStringLiteral("/usr/bin/corvane"));
    write("[Desktop Entry]\nType=Application\nName=Corvane\nExec=corvane\nHidden=true\n");
    EXPECT_EQ(item.status(), Status::NotRegistered);
    write("[Desktop Entry]\nType=Application\nName=Corvane\nExec=corvane\n");
    EXPECT_EQ(item.status(), Status::Enabled);
}

TEST_F(XdgAutostartLoginItemTest, AFailedWriteSaysWhyAndLeavesItOff) {
    // The autostart folder's place is taken by a file: nothing can be written there.
    QDir().mkpath(m_home.filePath(QStringLiteral("config")));
    QFile blocker(m_home.filePath(QStringLiteral("config/autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostartLoginItem item(file(), QStringLiteral("/usr/bin/corvane"));
    const auto error = item.setEnabled(true);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QStringLiteral("autostart"))) << error->toStdString();
    EXPECT_EQ(item.status(), Status::NotRegistered);
}

} // namespace
} // namespace corvane::xdg
