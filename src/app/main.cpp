#include "analytics/AnalyticsSettings.h"
#include "app/AppDelegate.h"
#include "app/AppsReport.h"
#include "app/LinuxPlatform.h"
#include "app/QuitOnSignals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    QApplication::setDesktopFileName(QString::fromLatin1(corvane::AppDelegate::kOwnBundleID));
    // Corvane lives in the background: closing any window of it never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sorts your applications into groups and keeps one group on screen."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption apps(
        QStringLiteral("apps"),
        QStringLiteral("List the running applications and how each window was recognised."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("With --apps: print JSON instead of text."));
    parser.addOptions({apps, json});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.isSet(apps))
        return corvane::printRunningApps(out, err, parser.isSet(json));

    QString error;
    const auto platform = corvane::LinuxPlatform::create(error);
    if (!platform) {
        err << "corvane: " << error << '\n';
        return 1;
    }
    const corvane::Platform services = platform->services();
    corvane::AppDelegate delegate(services,
                                  corvane::AnalyticsSettings::fromBuild(services.preferences));
    delegate.applicationDidFinishLaunching();
    corvane::QuitOnSignals quitOnSignals;
    return QApplication::exec();
}
