#pragma once

#include "platform/LoginItem.h"

#include <QStringList>

namespace corvane::xdg {

// Opening at login as the XDG autostart entry `<id>.desktop` in the user's autostart
// folder: enabled while that entry is present and not hidden. The entry is a copy of the
// installed desktop entry of the same name, so a desktop shows the same name and icon
// for it; Corvane's own copy of that entry stands in when none is installed.
class XdgAutostartLoginItem final : public LoginItem {
public:
    // `file`: the entry to write; `executable`: the absolute path of the running program;
    // `dataDirs`: where installed entries are looked for, in order.
    XdgAutostartLoginItem(QString file, QString executable, QStringList dataDirs = {});

    // $XDG_CONFIG_HOME/autostart/<id>.desktop (~/.config when the variable is unset).
    static QString defaultFilePath(const QString& id);

    Status status() const override;
    std::optional<QString> setEnabled(bool enabled) override;

    // The autostart entry made from `desktopEntry`: its main group only, turned on for
    // the desktops that read X-GNOME-Autostart-enabled. It keeps the entry's Exec when
    // that starts `executable` itself (an installed Corvane); any other Corvane (a build
    // folder's) starts `executable` by its path, quoted as the Exec key requires.
    static QByteArray entryText(const QByteArray& desktopEntry, const QString& executable);

private:
    // The installed entry's text, else Corvane's own copy.
    QByteArray desktopEntry() const;

    QString m_file;
    QString m_executable;
    QStringList m_dataDirs;
};

} // namespace corvane::xdg
