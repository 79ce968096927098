#pragma once

#include "platform/xdg/DesktopEntry.h"

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane::xdg {

// What a window says about the application it belongs to.
struct WindowFacts {
    QString instance;         // WM_CLASS, first string
    QString windowClass;      // WM_CLASS, second string
    QString gtkApplicationId; // _GTK_APPLICATION_ID
    QString kdeDesktopFile;   // _KDE_NET_WM_DESKTOP_FILE
};

// What the window's process says: set only for what could be read.
struct ProcessFacts {
    // An application ID Corvane launched this process as.
    std::optional<std::string> launchedAs;
    // GIO_LAUNCHED_DESKTOP_FILE, when GIO_LAUNCHED_DESKTOP_FILE_PID is this process.
    QString launchedDesktopFile;
    // The process's systemd unit (last component of its cgroup path).
    QString systemdUnit;
    // The application ID in the Flatpak sandbox's /.flatpak-info, when it runs in one.
    QString flatpakId;
};

// What /proc says about a process; a process that is gone reads as knowing nothing.
ProcessFacts readProcessFacts(qint64 pid);

// Corvane's windows are never an application to switch: this process's own, and those
// of a running Corvane that `corvane --apps` looks at from another process.
bool isCorvane(qint64 pid);

// Which evidence decided the match, for diagnostics.
enum class MatchRule {
    StartupWMClass,
    ApplicationId,
    ClassName,
    Sandbox,
    Process,
    PseudoId,
    None,
};

const char* matchRuleName(MatchRule rule);

struct Match {
    std::optional<std::string> id;
    MatchRule rule = MatchRule::None;

    friend bool operator==(const Match&, const Match&) = default;
};

// Maps windows to desktop-file IDs. Windows that belong to another window (transients,
// group members) are resolved by the caller, which matches the owner instead.
class WindowMatcher final {
public:
    explicit WindowMatcher(const std::vector<DesktopEntry>& entries);

    // Rules in order, the way desktops match: StartupWMClass exactly (instance, then
    // class); the toolkit's application ID; the instance, then the class, as an ID (as
    // is, lower-case with "-" for spaces, or a unique reverse-DNS suffix); only then
    // StartupWMClass without regard to case; the sandbox the process runs in (Flatpak,
    // Snap); the process's launch evidence; else the pseudo ID "wmclass:<class>".
    // Nothing when the window has no class at all.
    Match match(const WindowFacts& window, const ProcessFacts& process) const;

    // The application ID of a Flatpak sandbox's /.flatpak-info ("name" under
    // [Application]); empty when the text holds none.
    static QString flatpakAppId(const QByteArray& flatpakInfo);
    // The desktop-file ID ("<snap>_<app>") of a Snap's unit, such as
    // "snap.firefox.firefox-4c2f….scope" or "snap.spotify.spotify.service".
    std::optional<std::string> idFromSnapUnit(const QString& unit) const;

    // The desktop-file ID named by a systemd unit such as
    // "app-gnome-org.gnome.Terminal-4242.scope" or "app-firefox@a1b2.service".
    std::optional<std::string> idFromSystemdUnit(const QString& unit) const;

private:
    std::optional<std::string> known(const QString& id) const;
    std::optional<std::string> byName(const QString& name) const;
    std::optional<std::string> byDesktopFile(const QString& path) const;

    std::set<std::string, std::less<>> m_ids;
    std::map<std::string, std::string> m_lowerCaseIds;
    std::map<QString, std::string> m_startupWMClass;
    std::map<QString, std::string> m_startupWMClassFolded;
    std::map<QString, std::vector<std::string>> m_reverseDnsSuffix; // lower-case suffix → IDs
};

} // namespace corvane::xdg
