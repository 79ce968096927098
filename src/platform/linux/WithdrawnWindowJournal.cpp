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
    if (!file.open(QIODevice::ReadOnly))
        return;
    // One "<hex window id> <class>" per line; anything else is ignored.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        bool ok = false;
        const quint32 window = line.left(space).toUInt(&ok, 16);
        if (ok && window != 0)
            m_windows[window] = space < 0 ? QString() : line.mid(space + 1);
    }
}

QString WithdrawnWindowJournal::defaultPath(const QString& displayName) {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QLatin1String("/.local/state");
    QString display = displayName;
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    return state + QLatin1String("/corvane/withdrawn-windows-") + display;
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
