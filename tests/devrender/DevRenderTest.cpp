#include "devrender/DevRender.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(DevRender, SnapshotsAreTwiceTheViewsSize) {
    QTemporaryDir dir;
    QWidget view;
    view.resize(300, 40);
    const QString file = dir.filePath(QStringLiteral("view.png"));
    ASSERT_TRUE(DevRender::snapshot(view, file));
    EXPECT_EQ(QImageReader(file).size(), QSize(600, 80));
    // Rendering again replaces the file.
    view.resize(10, 10);
    ASSERT_TRUE(DevRender::snapshot(view, file));
    EXPECT_EQ(QImageReader(file).size(), QSize(20, 20));
}

// The real program, with no display, writing into a directory that does not exist yet;
// the user's preferences (a fresh, empty home here) must stay untouched.
struct RenderRun {
    int exitCode = -1;
    QString errors;
};

// Runs `corvane --render out` with no display, in a fresh home under `home`, from `home`.
RenderRun render(const QTemporaryDir& home, const QString& out) {
    QProcess corvane;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    corvane.setProcessEnvironment(env);
    corvane.setWorkingDirectory(home.path());
    corvane.start(QStringLiteral(CORVANE_BINARY), {QStringLiteral("--render"), out});
    if (!corvane.waitForFinished(60000) || corvane.exitStatus() != QProcess::NormalExit)
        return {};
    return {corvane.exitCode(), QString::fromUtf8(corvane.readAllStandardError())};
}

void renderInto(const QTemporaryDir& home, const QString& out) {
    const RenderRun run = render(home, out);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
}

TEST(DevRender, TheRenderSwitchWritesEveryViewAndEnds) {
    QTemporaryDir home;
    const QString out = home.filePath(QStringLiteral("images/bar"));
    renderInto(home, out);

    const QStringList expected{
        "dock-bottom-compact.png", "dock-bottom.png",         "dock-left-names.png",
        "dock-left.png",           "dock-menubar-folded.png", "dock-menubar.png",
        "onboarding-1.png",        "onboarding-2.png",        "onboarding-3.png",
        "settings-general.png",    "settings-groups.png",     "settings-permissions.png"};
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), expected);
    const QStringList tabs{"settings-general.png", "settings-groups.png",
                           "settings-permissions.png"};
    EXPECT_EQ(QDir(out).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"general-bottom", "general-hidden", "general-menubar"}));
    for (const char* folder : {"general-bottom", "general-hidden", "general-menubar"})
        EXPECT_EQ(QDir(QDir(out).filePath(folder)).entryList(QDir::Files, QDir::Name), tabs);
    for (const QString& name : expected) {
        const QImage image(QDir(out).filePath(name));
        EXPECT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.width() % 2, 0);
    }
    // Every settings tab is the same window, the toolbar over 680 × 520 points, at 2×;
    // the General form, which scrolls on screen, is drawn whole in a taller one.
    const QImage groups(QDir(out).filePath("settings-groups.png"));
    EXPECT_EQ(groups.width(), 2 * 680);
    EXPECT_GT(groups.height(), 2 * 520);
    EXPECT_EQ(QImage(QDir(out).filePath("settings-permissions.png")).size(), groups.size());
    const QImage general(QDir(out).filePath("settings-general.png"));
    EXPECT_EQ(general.width(), groups.width());
    EXPECT_GT(general.height(), groups.height());
    // Compact is smaller than the full bar; the folded menu bar narrower than the open one.
    EXPECT_LT(QImage(QDir(out).filePath("dock-bottom-compact.png")).height(),
              QImage(QDir(out).filePath("dock-bottom.png")).height());
    EXPECT_LT(QImage(QDir(out).filePath("dock-menubar-folded.png")).width(),
              QImage(QDir(out).filePath("dock-menubar.png")).width());
    // The onboarding is its fixed 640 × 520 window.
    for (const char* step : {"onboarding-1.png", "onboarding-2.png", "onboarding-3.png"})
        EXPECT_EQ(QImage(QDir(out).filePath(step)).size(), QSize(2 * 640, 2 * 520)) << step;
    EXPECT_FALSE(QDir(home.filePath(QStringLiteral("config/corvane"))).exists())
        << "rendering wrote the user's preferences";

    // A second run replaces the images, whatever is in the files now.
    QFile spoiled(QDir(out).filePath("onboarding-2.png"));
    ASSERT_TRUE(spoiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
    spoiled.write("not an image");
    spoiled.close();
    renderInto(home, out);
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_FALSE(QImage(QDir(out).filePath("onboarding-2.png")).isNull());
}

TEST(DevRender, AFolderItCannotWriteIsReportedAndEndsInFailure) {
    QTemporaryDir home;
    QFile blocker(home.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const RenderRun blocked = render(home, blocker.fileName() + QStringLiteral("/images"));
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_TRUE(blocked.errors.contains(QStringLiteral("could not make the folder")))
        << blocked.errors.toStdString();

    // An empty folder name is not the current folder.
    const QStringList before = QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    const RenderRun empty = render(home, QString());
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_TRUE(empty.errors.contains(QStringLiteral("--render needs")))
        << empty.errors.toStdString();
    EXPECT_EQ(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
}

// Images that cannot be written make the run fail, even when the others were; a link in
// the folder is replaced by the image, and what it pointed to is left alone.
TEST(DevRender, AnyImageNotWrittenEndsInFailureAndLinksAreReplacedNotFollowed) {
    QTemporaryDir home;
    const QString out = home.filePath(QStringLiteral("images"));
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/dock-left.png")));
    QFile precious(home.filePath(QStringLiteral("precious.txt")));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    const QString link = QDir(out).filePath(QStringLiteral("onboarding-1.png"));
    ASSERT_TRUE(QFile::link(precious.fileName(), link));

    const RenderRun run = render(home, out);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("dock-left.png"))) << run.errors.toStdString();
    ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
    EXPECT_EQ(precious.readAll(), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QImage(link).isNull());
}

} // namespace
} // namespace corvane
