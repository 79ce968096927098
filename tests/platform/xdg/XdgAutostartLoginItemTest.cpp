/*
 * Checks that a login item turns starting at login on by writing a desktop entry, turns it off by
 * deleting that file, and reads its status back from it. The fixture gives each test a fresh
 * temporary directory, and the entry's path lies inside it. A test makes the item from that path,
 * the running program and, in one case, the data folders to search for an installed entry. It then
 * looks at the file itself, as text, as a parsed entry or through desktop-file-validate, so the
 * written form is checked and not just the item's own answer.
 */
#include "platform/xdg/XdgAutostartLoginItem.h"

#include "platform/xdg/DesktopEntry.h"
#include "platform/xdg/ExecCommand.h"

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
        return m_home.filePath(QStringLiteral("config/autostart/io.corvane.Corvane.desktop"));
    }
    // Without a path the contents go to the autostart entry itself. The folder is made first
    // because QFile::open creates no folders. The file is closed when out leaves scope, so the
    // next read sees everything.
    void write(const QByteArray& contents, const QString& path = {}) {
        const QString target = path.isEmpty() ? file() : path;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
    }
    // A missing file reads as empty bytes, the same as an empty one, so removal is checked with
    // QFile::exists instead.
    QByteArray written() const {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Needs the desktop-file-validate tool on the machine. The exit code means something only
    // after the process has finished, hence the wait before it is read; the tool's output becomes
    // the failure message.
    static void expectValid(const QString& path) {
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {path});
        ASSERT_TRUE(validate.waitForStarted()) << "desktop-file-validate is not installed";
        validate.waitForFinished();
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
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
    // Reading the file back tests the quoting in both directions: the space must not split the
    // path, and the quotes, dollar sign and backslash must come back as one unchanged argument.
    const auto entry = parseDesktopEntry(written(), "autostart", file(), {});
    ASSERT_TRUE(entry);
    // The program does not exist here, so the line is read as written.
    EXPECT_EQ(ExecCommand::commandLine(*entry), QStringList{executable});
    // Nothing is installed: Corvane's own copy of its entry gives the rest.
    EXPECT_EQ(entry->icon, QStringLiteral("io.corvane.Corvane"));
    expectValid(file());

    EXPECT_EQ(item.setEnabled(false), std::nullopt);
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(item.status(), Status::NotRegistered);
    // Turning off what is off already is no error.
    EXPECT_EQ(item.setEnabled(false), std::nullopt);
}

TEST_F(XdgAutostartLoginItemTest, TheEntryIsTheInstalledOneStartingTheRunningProgram) {
    // An installed program, and the same program run from a build folder.
    const QString installed = m_home.filePath(QStringLiteral("usr/bin/corvane"));
    const QString built = m_home.filePath(QStringLiteral("build/corvane"));
    for (const QString& program : {installed, built}) {
        write("#!/bin/sh\n", program);
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString data = m_home.filePath(QStringLiteral("share"));
    // One arg() call fills all three places of %1, so TryExec, Exec and the action's Exec name the
    // installed program.
    write(QStringLiteral("[Desktop Entry]\n"
                         "Type=Application\n"
                         "Name=Corvane\n"
                         "Name[de]=Corvane (de)\n"
                         "Icon=io.corvane.Corvane\n"
                         "TryExec=%1\n"
                         "Exec=%1\n"
                         "Actions=settings;\n"
                         "\n"
                         "[Desktop Action settings]\n"
                         "Name=Settings\n"
                         "Exec=%1 --settings\n")
              .arg(installed)
              .toUtf8(),
          data + QStringLiteral("/applications/io.corvane.Corvane.desktop"));

    struct Case {
        QString running;
        QString exec; // the Exec line expected
        bool tryExec;
    };
    // Running the installed program keeps TryExec. Running the build drops it, since it would tie
    // the build's start to another program being there. The second round writes over the entry the
    // first one left.
    for (const Case& c : {Case{installed, installed, true}, Case{built, built, false}}) {
        // The first data folder is never created, so the search has to go on to the second.
        XdgAutostartLoginItem item(file(), c.running,
                                   {m_home.filePath(QStringLiteral("empty")), data});
        ASSERT_EQ(item.setEnabled(true), std::nullopt);
        const QString text = QString::fromUtf8(written());
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("\nName[de]=Corvane (de)\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("\nExec=") + c.exec + QLatin1Char('\n')));
        EXPECT_EQ(text.contains(QStringLiteral("TryExec=")), c.tryExec);
        // "Exec=" is also found inside "TryExec=", so an entry with both lines counts 2 and one
        // without TryExec counts 1. An Exec line left over from the action would raise either
        // number.
        EXPECT_EQ(text.count(QStringLiteral("Exec=")), c.tryExec ? 2 : 1);
        EXPECT_FALSE(text.contains(QStringLiteral("Action")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("\nX-GNOME-Autostart-enabled=true\n")));
        EXPECT_FALSE(text.contains(QStringLiteral("\n\n")));
        expectValid(file());
    }
}

TEST_F(XdgAutostartLoginItemTest, AnEntryTurnedOffElsewhereIsNotEnabled) {
    XdgAutostartLoginItem item(file(), QStringLiteral("/usr/bin/corvane"));
    // The same item sees both versions, so status() must read the file at each call. An entry with
    // Hidden=true counts as deleted, and the Exec line need not match the item's own path for the
    // entry to count as enabled.
    write("[Desktop Entry]\nType=Application\nName=Corvane\nExec=corvane\nHidden=true\n");
    EXPECT_EQ(item.status(), Status::NotRegistered);
    write("[Desktop Entry]\nType=Application\nName=Corvane\nExec=corvane\n");
    EXPECT_EQ(item.status(), Status::Enabled);
}

TEST_F(XdgAutostartLoginItemTest, AFailedWriteSaysWhyAndLeavesItOff) {
    // The autostart folder's place is taken by a file: nothing can be written there.
    QDir().mkpath(m_home.filePath(QStringLiteral("config")));
    // Opening for writing creates an empty regular file, which keeps a folder of that name from
    // being made.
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
