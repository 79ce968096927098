#include "platform/linux/XdgAutostartLoginItem.h"

#include "platform/linux/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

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

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(QString file, QString executable)
    : m_file(std::move(file))
    , m_executable(std::move(executable)) {}

QString XdgAutostartLoginItem::defaultFilePath(const QString& id) {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QLatin1String("/.config");
    return config + QLatin1String("/autostart/") + id + QLatin1String(".desktop");
}

QByteArray XdgAutostartLoginItem::entryText(const QString& executable) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Corvane\n"
                          "Comment=Keeps one group of applications on screen\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(executable))
        .toUtf8();
}

LoginItem::Status XdgAutostartLoginItem::status() const {
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return Status::NotRegistered;
    // Hidden=true (or an entry too broken to start anything) is how the user, or another
    // tool, turns an autostart entry off.
    const auto entry = parseDesktopEntry(file.read(64 * 1024), "corvane", m_file, {});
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
    if (!file.open(QIODevice::WriteOnly) || file.write(entryText(m_executable)) < 0 ||
        !file.commit())
        return QStringLiteral("Could not write %1: %2").arg(m_file, file.errorString());
    return std::nullopt;
}

} // namespace corvane::xdg
