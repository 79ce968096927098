#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace corvane::xdg {

// The keys of one desktop entry that Corvane uses (Desktop Entry specification).
struct DesktopEntry {
    // The desktop-file ID: the path below an applications/ folder, "/" turned into "-",
    // without ".desktop" (e.g. "org.gnome.TextEditor", "kde-dolphin").
    std::string id;
    // The .desktop file itself.
    QString location;
    // Name, localised for the user's languages.
    QString name;
    // Icon: an icon-theme name, or an absolute path.
    QString icon;
    QString exec;
    QString tryExec;
    // Path: the working directory to launch in.
    QString workingDirectory;
    QString startupWMClass;
    bool dbusActivatable = false;
    bool terminal = false;
    // NoDisplay=true: installed and matchable, but not offered in application pickers.
    bool noDisplay = false;

    friend bool operator==(const DesktopEntry&, const DesktopEntry&) = default;
};

// Parses a .desktop file's contents. Nothing when it is not an installed application:
// not a valid entry, no [Desktop Entry] group, Type other than Application, Hidden=true,
// no Name, or neither Exec nor DBusActivatable=true. `languages` are the user's
// locale names in preference order (e.g. "de_DE.UTF-8", "de"), used for Name[...].
// TryExec is kept as written; whether it resolves is the index's decision.
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray& contents, std::string id,
                                              const QString& location,
                                              const QStringList& languages);

} // namespace corvane::xdg
