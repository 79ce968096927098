#include "platform/linux/WithdrawnWindowJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace corvane::x11 {

WithdrawnWindowJournal::WithdrawnWindowJournal(QString path)
    : m_path(std::move(path)) {
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    // One "<hex window id> <class>" per line; anything else is ignored. The class is kept
    // to the byte, spaces included: it must match the window's own.
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine(4096));
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        bool ok = false;
        const quint32 window = line.left(space).toUInt(&ok, 16);
        if (ok && window != 0)
            m_windows[window] = space < 0 ? QString() : line.mid(space + 1);
    }
}

QString WithdrawnWindowJournal::canonicalDisplay(const QString& displayName) {
    // "[host]:display[.screen]": ":1" and ":1.0" are the same screen of the same server.
    const qsizetype colon = displayName.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return displayName;
    const QString host = displayName.left(colon);
    const QString rest = displayName.mid(colon + 1);
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    bool numbered = false;
    const uint display = rest.left(dot).toUInt(&numbered);
    bool screenNumbered = dot < 0;
    const uint screen = dot < 0 ? 0 : rest.mid(dot + 1).toUInt(&screenNumbered);
    if (!numbered || !screenNumbered)
        return displayName;
    return QStringLiteral("%1:%2.%3").arg(host).arg(display).arg(screen);
}

namespace {

QString pathNamed(QString display) {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QLatin1String("/.local/state");
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    return state + QLatin1String("/corvane/withdrawn-windows-") + display;
}

} // namespace

QString WithdrawnWindowJournal::defaultPath(const QString& displayName) {
    return pathNamed(canonicalDisplay(displayName));
}

QString WithdrawnWindowJournal::takeOver(const QString& displayName) {
    const QString path = defaultPath(displayName);
    const QString earlier = pathNamed(displayName);
    if (earlier != path && QFile::exists(earlier) && !QFile::exists(path))
        QFile::rename(earlier, path);
    return path;
}

bool WithdrawnWindowJournal::add(quint32 window, const QString& wmClass) {
    m_windows[window] = wmClass;
    if (save())
        return true;
    m_windows.erase(window);
    return false;
}

void WithdrawnWindowJournal::remove(quint32 window) {
    if (m_windows.erase(window) != 0)
        save();
}

void WithdrawnWindowJournal::clear() {
    if (m_windows.empty())
        return;
    m_windows.clear();
    save();
}

bool WithdrawnWindowJournal::save() const {
    if (m_path.isEmpty())
        return false;
    if (m_windows.empty())
        return QFile::remove(m_path) || !QFile::exists(m_path);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const auto& [window, wmClass] : m_windows)
        file.write(QStringLiteral("%1 %2\n").arg(window, 0, 16).arg(wmClass).toUtf8());
    return file.commit();
}

} // namespace corvane::x11
