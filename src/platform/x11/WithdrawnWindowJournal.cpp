#include "platform/x11/WithdrawnWindowJournal.h"

#include "platform/xdg/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace corvane::x11 {

namespace {

// The first line of a journal whose classes are percent-encoded: a class may hold a line
// break, or any byte. A journal without it (an earlier version's) holds them as they are.
const QByteArray kEncodedClasses = "# corvane withdrawn windows: <hex id> <percent-encoded class>";

} // namespace

WithdrawnWindowJournal::WithdrawnWindowJournal(QString path)
    : m_path(std::move(path)) {
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    // One "<hex window id> <class>" per line; anything else is ignored. The class is kept
    // to the byte, spaces included: it must match the window's own.
    bool encoded = false;
    for (bool first = true; !file.atEnd(); first = false) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (first && line == kEncodedClasses) {
            encoded = true;
            continue;
        }
        const qsizetype space = line.indexOf(' ');
        bool ok = false;
        const quint32 window = line.left(space).toUInt(&ok, 16);
        if (!ok || window == 0)
            continue;
        const QByteArray wmClass = space < 0 ? QByteArray() : line.mid(space + 1);
        m_windows[window] =
            QString::fromUtf8(encoded ? QByteArray::fromPercentEncoding(wmClass) : wmClass);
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
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    return xdg::stateHome() + QLatin1String("/corvane/withdrawn-windows-") + display;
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
    file.write(kEncodedClasses + '\n');
    for (const auto& [window, wmClass] : m_windows)
        file.write(QByteArray::number(window, 16) + ' ' + wmClass.toUtf8().toPercentEncoding() +
                   '\n');
    return file.commit();
}

} // namespace corvane::x11
