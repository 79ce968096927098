#include "analytics/AnalyticsSettings.h"
#include "app/AppDelegate.h"
#include "app/AppsReport.h"
#include "app/InstanceBus.h"
#include "app/InstanceService.h"
#include "app/LinuxPlatform.h"
#include "app/QuitOnSignals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <cstring>
#include <memory>

namespace {

// The command-line uses (help, listing, scripting) answer without a display, so they
// get a core application; only running Corvane itself needs the GUI one.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option :
             {"--help", "-h", "--help-all", "--version", "-v", "--apps", "--groups", "--select"}) {
            if (std::strncmp(argv[i], option, std::strlen(option)) == 0)
                return std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[]) {
    const auto application = makeApplication(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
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
    const QCommandLineOption groups(
        QStringLiteral("groups"),
        QStringLiteral("Print the running Corvane's groups, one a line, by position."));
    const QCommandLineOption select(
        QStringLiteral("select"),
        QStringLiteral("Switch the running Corvane to the group at <position> (1 = Alt+1) or "
                       "with that name."),
        QStringLiteral("position-or-name"));
    parser.addOptions({apps, json, groups, select});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.isSet(apps))
        return corvane::printRunningApps(out, err, parser.isSet(json));
    if (parser.isSet(groups))
        return corvane::InstanceBus::printGroups(out, err);
    if (parser.isSet(select))
        return corvane::InstanceBus::select(parser.value(select), err);

    // One Corvane per session: a second start hands over to the first and ends, before
    // it touches any window.
    const auto claim = corvane::InstanceBus::claim();
    if (claim == corvane::InstanceBus::Claim::Taken) {
        if (corvane::InstanceBus::reopenRunning()) {
            out << "Corvane is already running.\n";
            return 0;
        }
        err << "corvane: another Corvane holds the session bus name but does not answer\n";
        return 1;
    }

    QString error;
    const auto platform = corvane::LinuxPlatform::create(error);
    if (!platform) {
        err << "corvane: " << error << '\n';
        return 1;
    }
    const corvane::Platform services = platform->services();
    corvane::AppDelegate delegate(services,
                                  corvane::AnalyticsSettings::fromBuild(services.preferences));
    corvane::InstanceService service(delegate.model(), [&delegate] { delegate.reopen(); });
    if (claim == corvane::InstanceBus::Claim::Claimed)
        corvane::InstanceBus::publish(service);
    delegate.applicationDidFinishLaunching();
    corvane::QuitOnSignals quitOnSignals;
    return QCoreApplication::exec();
}
