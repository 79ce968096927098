#pragma once

#include "platform/LoginItem.h"

namespace corvane::xdg {

// Opening at login as the XDG autostart entry `<id>.desktop` in the user's autostart
// folder: enabled while that entry is present and not hidden.
class XdgAutostartLoginItem final : public LoginItem {
public:
    // `file`: the entry to write; `executable`: the absolute path it starts.
    XdgAutostartLoginItem(QString file, QString executable);

    // $XDG_CONFIG_HOME/autostart/<id>.desktop (~/.config when the variable is unset).
    static QString defaultFilePath(const QString& id);

    Status status() const override;
    std::optional<QString> setEnabled(bool enabled) override;

    // The entry's text: starts `executable` quoted as the Exec key requires.
    static QByteArray entryText(const QString& executable);

private:
    QString m_file;
    QString m_executable;
};

} // namespace corvane::xdg
