#include "analytics/AnalyticsSettings.h"
#include "app/AppDelegate.h"
#include "app/AppsReport.h"
#include "app/InstanceBus.h"
#include "app/InstanceLock.h"
#include "app/InstanceService.h"
#include "app/LinuxPlatform.h"
#include "app/QuitOnSignals.h"
#include "app/WindowBaseSize.h"
#include "devrender/DevRender.h"
#include "platform/SystemLog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFontMetricsF>
#include <QTextStream>

#include <cstring>
#include <memory>
#include <optional>
#include <thread>

namespace {

// `--render DIR` draws the views into DIR and ends; a trailing "--render" with nothing
// after it is ignored, and Corvane starts as usual. Looked for before anything else, so
// that rendering never needs a display.
struct RenderRequest {
    std::optional<QString> directory;
    bool trailing = false;
};

RenderRequest renderRequest(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--render") != 0)
            continue;
        if (i + 1 < argc)
            return {QString::fromLocal8Bit(argv[i + 1]), false};
        return {std::nullopt, true};
    }
    return {};
}

// The command-line uses (help, listing, scripting) answer without a display, so they
// get a core application; only running Corvane itself needs the GUI one.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"--help", "-h", "--help-all", "--version", "-v", "--apps",
                                   "--groups", "--select", "--set", "--quit"}) {
            if (std::strncmp(argv[i], option, std::strlen(option)) == 0)
                return std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[]) {
    const RenderRequest render = renderRequest(argc, argv);
    if (render.directory) {
        // Off-screen: the images are the same with or without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const QApplication renderer(argc, argv);
        QTextStream err(stderr);
        // An empty argument would be the current folder: almost surely a script's empty
        // variable, not a wish to fill the folder one stands in with images.
        if (render.directory->isEmpty()) {
            err << "corvane: --render needs the folder to write the images into\n";
            return 2;
        }
        const auto platform = corvane::LinuxPlatform::createForRendering();
        const corvane::DevRender::Outcome outcome = corvane::DevRender::renderAll(
            QDir(*render.directory).absolutePath(), platform->services());
        for (const QString& failure : outcome.failures)
            err << "corvane: " << failure << '\n';
        return outcome.written > 0 && outcome.failures.isEmpty() ? 0 : 1;
    }
    corvane::LinuxPlatform::chooseQtPlatform();
    const auto application = makeApplication(argc, argv);
    corvane::WindowBaseSize baseSize;
    application->installEventFilter(&baseSize);
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    QApplication::setDesktopFileName(QString::fromLatin1(corvane::kOwnBundleID));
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
    const QCommandLineOption set(
        QStringLiteral("set"),
        QStringLiteral("Change one of the running Corvane's bar choices: edge=bottom|left|right|"
                       "top, fold=never|withNotch|always, compact=on|off, names=on|off, "
                       "shortcuts=on|off, hidden=on|off."),
        QStringLiteral("name=value"));
    const QCommandLineOption quit(
        QStringLiteral("quit"),
        QStringLiteral("Quit the running Corvane; the windows it hid come back first."));
    const QCommandLineOption renderOption(
        QStringLiteral("render"), QStringLiteral("Draw the views into PNG files in <directory>."),
        QStringLiteral("directory"));
    parser.addOptions({apps, json, groups, select, set, quit, renderOption});
    QStringList arguments = QCoreApplication::arguments();
    if (render.trailing)
        arguments.removeLast();
    parser.process(arguments);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.isSet(apps))
        return corvane::printRunningApps(out, err, parser.isSet(json));
    if (parser.isSet(groups))
        return corvane::InstanceBus::printGroups(out, err);
    if (parser.isSet(select))
        return corvane::InstanceBus::select(parser.value(select), err);
    if (parser.isSet(set))
        return corvane::InstanceBus::setBarOption(parser.value(set), err);
    if (parser.isSet(quit))
        return corvane::InstanceBus::quit(err);

    // Two things the bar waits for are done on other cores while the main thread claims the
    // session and reads the windows: the installed applications are read, and the font
    // database fills (slow the first time; the bar's first text needs it).
    std::optional<corvane::LinuxPlatform::HeadStart> headStart;
    std::jthread fonts;
    const auto beginHelpers = [&] {
        headStart = corvane::LinuxPlatform::beginStart();
        fonts = std::jthread(
            [] { QFontMetricsF(QFont()).horizontalAdvance(QStringLiteral("Corvane")); });
    };
    // With no session bus named, the bus library would fork a helper that starts a bus of
    // its own and outlives Corvane (and a child forked while other threads hold locks can
    // hang): the user's bus is named, or an address no bus answers at.
    corvane::nameSessionBus();
    beginHelpers();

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
    // And one per display without a bus too: two would put up two bars and restore each
    // other's hidden windows.
    QString lockError;
    const auto lock = corvane::InstanceLock::take(lockError);
    if (!lock && lockError.isEmpty()) {
        out << "Corvane is already running on this display.\n";
        return 0;
    }
    if (!lock)
        err << "corvane: " << lockError << "; going on without a lock\n";

    QString message;
    const auto platform = corvane::LinuxPlatform::create(message, std::move(*headStart));
    if (!platform) {
        err << "corvane: " << message << '\n';
        return 1;
    }
    const corvane::Platform services = platform->services();
    if (!message.isEmpty())
        services.log.write(corvane::SystemLog::Level::Error, QStringLiteral("desktop"), message);
    corvane::AppDelegate delegate(services,
                                  corvane::AnalyticsSettings::fromBuild(services.preferences));
    corvane::InstanceService service(
        delegate.model(), delegate.style(),
        {[&delegate] { delegate.reopen(); }, [&delegate] { delegate.quit(); }});
    if (claim == corvane::InstanceBus::Claim::Claimed)
        corvane::InstanceBus::publish(service);
    delegate.applicationDidFinishLaunching();
    corvane::QuitOnSignals quitOnSignals([&delegate] { delegate.quit(); });
    return QCoreApplication::exec();
}
