#pragma once

#include "platform/bridge/WindowBridge.h"
#include "platform/xdg/QProcessRunner.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QTimer>
#include <QVariantMap>

namespace corvane::gnome {

// Corvane's line to GNOME Shell: an extension of Corvane's own ("corvane@corvane.io")
// runs inside the Shell, serves an object on the Shell's bus connection, reports every
// window to the owner of Corvane's bus name alone, and carries out that owner's calls.
// The orders of one turn go out as calls sent back to back; the Shell answers them in
// order, each after the changes it made were reported.
class GnomeShellBridge final : public bridge::WindowBridge {
    Q_OBJECT
public:
    // The extension's interface version this Corvane speaks.
    static constexpr uint kVersion = 1;
    static constexpr const char* kExtension = "corvane@corvane.io";

    enum class Status {
        Ready,
        // GNOME Shell is not on the bus.
        NoShell,
        // Not installed, switched off, or not loaded yet by this Shell.
        NoExtension,
        // Another version of the extension answers.
        OtherVersion,
        // The extension answers someone else: this process does not hold Corvane's name.
        NotOwner,
    };

    GnomeShellBridge(QDBusConnection bus, Scheduler& scheduler, QObject* parent = nullptr);

    // Whether GNOME Shell runs on this session bus.
    static bool shellRuns(const QDBusConnection& bus);

    // Asks the extension for its version and, when it is this Corvane's, begins to follow
    // the windows: the whole list comes as listed(). `error` says what is wrong otherwise;
    // while the extension is missing or off, the bridge looks again every few seconds and
    // connects when it answers (availabilityChanged()).
    Status connectToShell(QString& error);

    QString compositor() const override { return QStringLiteral("GNOME Shell"); }
    QString unavailable() const override;
    // "Turn on" while GNOME Shell knows the extension but it is off, and while it has not
    // loaded it yet (installed since the login) and it is not on for the next login.
    QString remedy() const override;
    // Asks GNOME Shell to switch the extension on; one the Shell has not loaded is put in
    // its "enabled-extensions" instead, as the Shell itself would, so that the next login
    // starts it.
    void applyRemedy() override;

    // Calls the extension, waiting at most a moment; false with the error otherwise.
    QDBusMessage call(const QString& method, const QVariantList& arguments = {}) const;
    // Calls the extension without waiting for its answer; a failure goes to the log.
    void send(const QString& method, const QVariantList& arguments);

signals:
    // A group key held by the extension was pressed (1 to 9).
    void shortcutPressed(int group);
    // The user chose the item at `index` of the status menu the extension was given
    // with `serial`.
    void statusMenuChosen(uint serial, uint index);

private slots:
    void onOpened(const QVariantMap& window);
    void onChanged(const QVariantMap& window);
    void onClosed(qulonglong id);
    void onActivated(qulonglong id);
    void onWorkspaceChanged(int index);
    void onShortcutPressed(uint group);
    void onExtensionStateChanged(const QString& uuid, const QVariantMap& info);

private:
    void ordersWaiting() override;
    void list();
    // Looks again (without blocking) whether the extension answers, and what GNOME Shell
    // says of it.
    void lookAgain();
    // Whether the extension's files are where GNOME Shell looks for them.
    static bool onDisk();
    // Takes what GNOME Shell says of the extension, and whether its files are installed,
    // as the bridge looks again; whether either changed.
    bool noteExtension(const QVariantMap& info);
    // What the Shell's settings say of the extension, read while the Shell has not loaded
    // it (those settings are what the next login goes by); whether that changed.
    bool readShellSettings();
    void turnOnForNextLogin();
    // `gsettings` on the Shell's schema; nothing when it did not run or failed.
    std::optional<QString> gsettings(const QStringList& arguments);
    // A call failed: the extension may be gone.
    void lost(const QDBusError& error);
    void setStatus(Status status, const QString& error);

    QDBusConnection m_bus;
    bool m_connected = false;
    Status m_status = Status::NoShell;
    QString m_error;
    // What GNOME Shell says of the extension (its Extensions interface): empty when it
    // does not know it, which on Wayland means it was installed after the login.
    QVariantMap m_extensionInfo;
    // Read as the bridge looks again, not at every question of what is missing: the
    // settings ask every second.
    bool m_installed = false;
    struct ShellSettings {
        // Whether they could be read at all.
        bool known = false;
        // On in "enabled-extensions" and not in "disabled-extensions".
        bool enabled = false;
        // The switch over every extension ("disable-user-extensions") is off.
        bool allOff = false;
        friend bool operator==(const ShellSettings&, const ShellSettings&) = default;
    };
    ShellSettings m_shellSettings;
    bool m_shellSettingsRead = false;
    QProcessRunner m_runner{std::chrono::seconds(2)};
    QTimer m_retry;
};

} // namespace corvane::gnome
