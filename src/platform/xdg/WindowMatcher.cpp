/*
 * Finds the desktop entry a window belongs to by trying evidence from strongest to weakest and
 * stopping at the first that names an entry. The constructor builds lookup tables from the
 * entries, and matching only reads them. Facts about the process are gathered separately from
 * /proc, and whatever could not be read stays empty and is passed over. Systemd and Snap unit
 * names are cut into candidate IDs, which count only if an entry has that ID. When nothing fits,
 * the window's class becomes a pseudo ID.
 */
#include "platform/xdg/WindowMatcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace corvane::xdg {

namespace {

QString lastDotComponent(const QString& id) {
    return id.section(QLatin1Char('.'), -1);
}

// "-" is escaped as \x2d inside systemd unit names.
QString unescapeUnit(QString text) {
    return text.replace(QLatin1String("\\x2d"), QLatin1String("-"));
}

QString programOf(qint64 pid) {
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

} // namespace

bool isCorvane(qint64 pid) {
    // Both statics are worked out once, on the first call. An unreadable exe link gives an empty
    // string, so the emptiness check keeps two unreadable programs from comparing as equal.
    static const qint64 ownPid = QCoreApplication::applicationPid();
    static const QString ownProgram = programOf(ownPid);
    return pid == ownPid || (pid > 0 && !ownProgram.isEmpty() && programOf(pid) == ownProgram);
}

ProcessFacts readProcessFacts(qint64 pid) {
    ProcessFacts facts;
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    QFile environ(proc + QLatin1String("environ"));
    if (environ.open(QIODevice::ReadOnly)) {
        QString desktopFile;
        qint64 desktopFilePid = 0;
        // Variables are separated by NUL bytes, and at most 1 MiB is read. The "=" in the first
        // prefix keeps it from also matching the _PID variable; 26 and 30 are the prefix lengths.
        for (const QByteArray& variable : environ.read(1 << 20).split('\0')) {
            if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE="))
                desktopFile = QString::fromUtf8(variable.mid(26));
            else if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID="))
                desktopFilePid = variable.mid(30).toLongLong();
        }
        // Children inherit the variable; only the process it was set for is evidence.
        if (desktopFilePid == pid)
            facts.launchedDesktopFile = desktopFile;
    }
    QFile cgroup(proc + QLatin1String("cgroup"));
    if (cgroup.open(QIODevice::ReadOnly)) {
        const QByteArray line = cgroup.readLine(4096).trimmed();
        facts.systemdUnit = QString::fromUtf8(line.mid(line.lastIndexOf('/') + 1));
    }
    // Seen through the process's own root: the file exists only inside the sandbox.
    QFile flatpakInfo(proc + QLatin1String("root/.flatpak-info"));
    if (flatpakInfo.open(QIODevice::ReadOnly))
        facts.flatpakId = WindowMatcher::flatpakAppId(flatpakInfo.read(1 << 16));
    return facts;
}

const char* matchRuleName(MatchRule rule) {
    switch (rule) {
    case MatchRule::StartupWMClass:
        return "startup-wm-class";
    case MatchRule::ApplicationId:
        return "application-id";
    case MatchRule::ClassName:
        return "class-name";
    case MatchRule::Sandbox:
        return "sandbox";
    case MatchRule::Process:
        return "process";
    case MatchRule::PseudoId:
        return "wm-class-only";
    case MatchRule::None:
        break;
    }
    return "none";
}

WindowMatcher::WindowMatcher(const std::vector<DesktopEntry>& entries) {
    for (const auto& entry : entries) {
        const QString id = QString::fromStdString(entry.id);
        m_ids.insert(entry.id);
        // emplace keeps the existing value, so of two IDs differing only in case the earlier entry
        // answers for the lower-case form.
        m_lowerCaseIds.emplace(id.toLower().toStdString(), entry.id);
        if (!entry.startupWMClass.isEmpty()) {
            // Entries come in priority order: the first claim of a class wins.
            m_startupWMClass.emplace(entry.startupWMClass, entry.id);
            m_startupWMClassFolded.emplace(entry.startupWMClass.toCaseFolded(), entry.id);
        }
        // "org.gnome.Terminal" is filed under "terminal". All IDs sharing a suffix are collected,
        // so that byName can tell a unique one from an ambiguous one.
        if (id.contains(QLatin1Char('.')))
            m_reverseDnsSuffix[lastDotComponent(id).toLower()].push_back(entry.id);
    }
}

Match WindowMatcher::match(const WindowFacts& window, const ProcessFacts& process) const {
    // Instance comes before class in each loop below, so the more specific name wins when both
    // would match.
    const QString* names[] = {&window.instance, &window.windowClass};
    for (const QString* name : names) {
        if (name->isEmpty())
            continue;
        if (const auto it = m_startupWMClass.find(*name); it != m_startupWMClass.end())
            return {it->second, MatchRule::StartupWMClass};
    }

    if (auto id = known(window.gtkApplicationId))
        return {id, MatchRule::ApplicationId};
    if (auto id = byDesktopFile(window.kdeDesktopFile))
        return {id, MatchRule::ApplicationId};

    for (const QString* name : names)
        if (auto id = byName(*name))
            return {id, MatchRule::ClassName};

    // Last of the window's own evidence: a generic program name as instance ("xterm")
    // must not take a window whose class names an entry of its own.
    for (const QString* name : names) {
        if (name->isEmpty())
            continue;
        if (const auto it = m_startupWMClassFolded.find(name->toCaseFolded());
            it != m_startupWMClassFolded.end())
            return {it->second, MatchRule::StartupWMClass};
    }

    if (auto id = known(process.flatpakId))
        return {id, MatchRule::Sandbox};
    // Tested ahead of the general unit rule below, so that a Flatpak unit is reported as Sandbox
    // and not as Process.
    if (process.systemdUnit.startsWith(QLatin1String("app-flatpak-")))
        if (auto id = idFromSystemdUnit(process.systemdUnit))
            return {id, MatchRule::Sandbox};
    if (auto id = idFromSnapUnit(process.systemdUnit))
        return {id, MatchRule::Sandbox};

    // The recorded ID counts only while an entry still has it; otherwise the weaker evidence below
    // gets its turn.
    if (process.launchedAs && m_ids.count(*process.launchedAs) != 0)
        return {process.launchedAs, MatchRule::Process};
    if (auto id = byDesktopFile(process.launchedDesktopFile))
        return {id, MatchRule::Process};
    if (auto id = idFromSystemdUnit(process.systemdUnit))
        return {id, MatchRule::Process};

    const QString& className = window.windowClass.isEmpty() ? window.instance : window.windowClass;
    if (className.isEmpty())
        return {};
    // The prefix keeps windows of one unknown class together under an ID such as "wmclass:XTerm",
    // apart from plain desktop-file IDs.
    return {"wmclass:" + className.toStdString(), MatchRule::PseudoId};
}

// "app-gnome-org.gnome.Terminal-4242.scope" loses its prefix, ".scope" and "-4242", leaving
// "gnome-org.gnome.Terminal". That is tried first, then "org.gnome.Terminal".
std::optional<std::string> WindowMatcher::idFromSystemdUnit(const QString& unit) const {
    if (!unit.startsWith(QLatin1String("app-")))
        return std::nullopt;
    QString name = unit.mid(4);
    if (name.endsWith(QLatin1String(".service"))) {
        name.chop(8);
        name = name.section(QLatin1Char('@'), 0, 0);
    } else if (name.endsWith(QLatin1String(".scope"))) {
        name.chop(6);
        // Scopes end in a random or numeric part after the last dash.
        name = name.section(QLatin1Char('-'), 0, -2);
    } else {
        return std::nullopt;
    }
    // "app-<launcher>-<id>": the launcher part is optional, and IDs may contain dashes,
    // so try the whole rest, then without its first component.
    const QStringList parts = name.split(QLatin1Char('-'));
    for (qsizetype skip = 0; skip < std::min<qsizetype>(parts.size(), 2); ++skip) {
        // Unescaping comes after the split, so an escaped dash never separates components: a
        // launcher written "my\x2dlauncher" is dropped as one piece.
        const QString candidate = unescapeUnit(parts.mid(skip).join(QLatin1Char('-')));
        if (auto id = known(candidate))
            return id;
    }
    return std::nullopt;
}

QString WindowMatcher::flatpakAppId(const QByteArray& flatpakInfo) {
    bool inApplication = false;
    for (const QByteArray& raw : flatpakInfo.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Each group header switches the flag on or off, so a "name=" line in another group is
        // ignored.
        if (line.startsWith('['))
            inApplication = line == "[Application]";
        else if (inApplication && line.startsWith("name="))
            return QString::fromUtf8(line.mid(5).trimmed());
    }
    return {};
}

std::optional<std::string> WindowMatcher::idFromSnapUnit(const QString& unit) const {
    if (!unit.startsWith(QLatin1String("snap.")))
        return std::nullopt;
    QString name = unit.mid(5);
    if (name.endsWith(QLatin1String(".scope")))
        name.chop(6);
    else if (name.endsWith(QLatin1String(".service")))
        name.chop(8);
    else
        return std::nullopt;
    const QString snap = name.section(QLatin1Char('.'), 0, 0);
    // With no app part the split gives one empty string, which ends the loop below before any
    // lookup. For "firefox-4c2f" of snap "firefox" the loop tries "firefox_firefox-4c2f", then
    // "firefox_firefox".
    QStringList app = name.section(QLatin1Char('.'), 1).split(QLatin1Char('-'));
    // A scope's app part ends in a UUID ("firefox-4c2f…"); app names may hold dashes too,
    // so drop one trailing part at a time until an entry is found.
    while (!snap.isEmpty() && !app.isEmpty() && !app.front().isEmpty()) {
        if (auto id = known(snap + QLatin1Char('_') + app.join(QLatin1Char('-'))))
            return id;
        app.removeLast();
    }
    return std::nullopt;
}

// Exact and case-sensitive. Empty input gives nothing, which lets callers pass facts that were
// never set.
std::optional<std::string> WindowMatcher::known(const QString& id) const {
    if (id.isEmpty())
        return std::nullopt;
    if (const auto it = m_ids.find(id.toStdString()); it != m_ids.end())
        return *it;
    return std::nullopt;
}

std::optional<std::string> WindowMatcher::byName(const QString& name) const {
    if (name.isEmpty())
        return std::nullopt;
    if (auto id = known(name))
        return id;
    // "Visual Studio" is looked up as "visual-studio". The exact ID was tried above, so folding
    // cannot override an entry spelled just like the name.
    QString lower = name.toLower();
    lower.replace(QLatin1Char(' '), QLatin1Char('-'));
    if (const auto it = m_lowerCaseIds.find(lower.toStdString()); it != m_lowerCaseIds.end())
        return it->second;
    // A suffix shared by several entries matches none of them, since picking one would be a guess.
    if (const auto it = m_reverseDnsSuffix.find(lower);
        it != m_reverseDnsSuffix.end() && it->second.size() == 1)
        return it->second.front();
    return std::nullopt;
}

std::optional<std::string> WindowMatcher::byDesktopFile(const QString& path) const {
    if (path.isEmpty())
        return std::nullopt;
    // Takes a full path or a bare name, with or without ".desktop":
    // "/usr/share/applications/firefox.desktop" and "firefox" both look up "firefox".
    QString base = QFileInfo(path).fileName();
    if (base.endsWith(QLatin1String(".desktop")))
        base.chop(8);
    return known(base);
}

} // namespace corvane::xdg
