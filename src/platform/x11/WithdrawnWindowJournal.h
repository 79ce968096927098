#pragma once

#include <QString>

#include <map>

namespace corvane::x11 {

// The windows Corvane withdrew, on disk, so they can be mapped again even after a crash.
// Each window is kept with its WM_CLASS: after an X server restart the same window ID
// may belong to someone else, and only a window that still carries the class is restored.
class WithdrawnWindowJournal final {
public:
    // An empty path is no journal: nothing is read, and nothing can be added.
    explicit WithdrawnWindowJournal(QString path);

    // $XDG_STATE_HOME/corvane/withdrawn-windows-<display>, one file per screen of a
    // server however DISPLAY names it.
    static QString defaultPath(const QString& displayName);
    // defaultPath(), after taking over a journal that an earlier version kept under the
    // display's name exactly as DISPLAY spelled it: its windows must still come back.
    static QString takeOver(const QString& displayName);
    // "host:display.screen", the screen written out: ":1" and ":1.0" give ":1.0".
    static QString canonicalDisplay(const QString& displayName);

    const std::map<quint32, QString>& windows() const { return m_windows; }
    // False when the journal could not be written: the window is not in it then.
    bool add(quint32 window, const QString& wmClass);
    void remove(quint32 window);
    void clear();

private:
    bool save() const;

    QString m_path;
    std::map<quint32, QString> m_windows;
};

} // namespace corvane::x11
