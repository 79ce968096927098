#include "platform/xdg/XdgAutostartLoginItem.h"

#include "platform/xdg/DesktopEntry.h"
#include "platform/xdg/ExecCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

// Named so the linker keeps the static library's resources; a global function, as the
// macro needs.
static void initDataResources() {
    Q_INIT_RESOURCE(data);
}

namespace corvane::xdg {

namespace {

// An Exec argument as the Desktop Entry specification asks: quoted when it holds a
// reserved character, with `"`, `` ` ``, `$` and `\` escaped inside the quotes; a `%`
// doubled so it is no field code.
QString execArgument(const QString& argument) {
    static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString text = argument;
    text.replace(QLatin1Char('%'), QLatin1String("%%"));
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return kReserved.contains(c); }))
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The value itself is a string of the file format, where a backslash is escaped once more.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return quoted;
}

// Whether the entry's Exec line starts the very program file `executable`.
bool startsExecutable(const QByteArray& desktopEntry, const QString& executable) {
    const auto entry = parseDesktopEntry(desktopEntry, "autostart", {}, {});
    const auto command = entry ? ExecCommand::parse(*entry) : std::nullopt;
    if (!command)
        return false;
    const QString target = QFileInfo(executable).canonicalFilePath();
    return !target.isEmpty() && QFileInfo(command->program).canonicalFilePath() == target;
}

// Keys that make no sense in an autostart entry, or that it sets itself.
bool droppedKey(const QByteArray& line, bool replacingExec) {
    static const QByteArrayList kAlways{"Actions", "DBusActivatable", "Hidden",
                                        "X-GNOME-Autostart-enabled"};
    static const QByteArrayList kWithExec{"Exec", "TryExec"};
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return false;
    QByteArray key = line.left(equals).trimmed();
    // Localised variants go with their key.
    if (const qsizetype bracket = key.indexOf('['); bracket >= 0)
        key.truncate(bracket);
    return kAlways.contains(key) || (replacingExec && kWithExec.contains(key));
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(QString file, QString executable, QStringList dataDirs)
    : m_file(std::move(file))
    , m_executable(std::move(executable))
    , m_dataDirs(std::move(dataDirs)) {}

QString XdgAutostartLoginItem::defaultFilePath(const QString& id) {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QLatin1String("/.config");
    return config + QLatin1String("/autostart/") + id + QLatin1String(".desktop");
}

QByteArray XdgAutostartLoginItem::entryText(const QByteArray& desktopEntry,
                                            const QString& executable) {
    const bool replacingExec = !startsExecutable(desktopEntry, executable);
    QByteArray text;
    bool inMainGroup = false;
    for (const QByteArray& line : desktopEntry.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            // Actions and other groups start nothing at login.
            inMainGroup = trimmed == "[Desktop Entry]";
            if (!inMainGroup)
                continue;
        }
        if (!inMainGroup || droppedKey(trimmed, replacingExec))
            continue;
        text += line + '\n';
        if (trimmed == "[Desktop Entry]" && replacingExec)
            text += "Exec=" + execArgument(executable).toUtf8() + '\n';
    }
    // The blank lines that ended the group (or the file) would now stand before this key.
    while (text.endsWith("\n\n"))
        text.chop(1);
    return text + "X-GNOME-Autostart-enabled=true\n";
}

QByteArray XdgAutostartLoginItem::desktopEntry() const {
    const QString name = QFileInfo(m_file).fileName();
    for (const QString& dir : m_dataDirs) {
        QFile installed(dir + QLatin1String("/applications/") + name);
        if (installed.open(QIODevice::ReadOnly)) {
            const QByteArray contents = installed.read(64 * 1024);
            if (parseDesktopEntry(contents, "autostart", installed.fileName(), {}))
                return contents;
        }
    }
    initDataResources();
    QFile own(QStringLiteral(":/data/corvane.desktop"));
    return own.open(QIODevice::ReadOnly) ? own.readAll() : QByteArray();
}

LoginItem::Status XdgAutostartLoginItem::status() const {
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return Status::NotRegistered;
    // Hidden=true (or an entry too broken to start anything) is how the user, or another
    // tool, turns an autostart entry off.
    const auto entry = parseDesktopEntry(file.read(64 * 1024), "autostart", m_file, {});
    return entry ? Status::Enabled : Status::NotRegistered;
}

std::optional<QString> XdgAutostartLoginItem::setEnabled(bool enabled) {
    if (!enabled) {
        QFile file(m_file);
        if (file.exists() && !file.remove())
            return QStringLiteral("Could not remove %1: %2").arg(m_file, file.errorString());
        return std::nullopt;
    }
    const QString folder = QFileInfo(m_file).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Could not create the folder %1.").arg(folder);
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(entryText(desktopEntry(), m_executable)) < 0 || !file.commit())
        return QStringLiteral("Could not write %1: %2").arg(m_file, file.errorString());
    return std::nullopt;
}

} // namespace corvane::xdg
