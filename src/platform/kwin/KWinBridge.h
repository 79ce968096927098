#pragma once

#include "platform/Scheduler.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QRect>
#include <QString>

#include <vector>

class QJsonObject;

namespace corvane::kwin {

// One window as KWin describes it.
struct KWinWindow {
    // KWin's own ID for the window, stable while it exists.
    QString id;
    // The desktop-file name the client gave (a Wayland client's app ID); may name no entry.
    QString desktopFile;
    QString windowClass;
    QString instance;
    QString title;
    qint64 pid = 0;
    bool minimised = false;
    // Normal or dialog: what makes its application "regular", unless kept out of the taskbar.
    bool normal = false;
    bool skipTaskbar = false;
    // 1-based; -1 for a window on every desktop.
    int desktop = -1;
    bool x11 = false;
    // Kept above other windows.
    bool above = false;
    // Where it is on the screen, its frame included.
    QRect frame;

    // Nothing from an object that lacks an ID: the script sent something Corvane cannot use.
    static std::optional<KWinWindow> fromJson(const QJsonObject& object);
};

// Corvane's line to KWin: a script of Corvane's own, loaded into KWin over D-Bus, tells
// Corvane about every window through calls to an object Corvane exports here, and carries
// out the orders Corvane gives. A script cannot be called, so Corvane wakes it through a
// keyless shortcut it registered, and the script then asks for the orders. Orders given
// in one turn of the event loop go out together, in one wake.
//
// Only KWin may call the exported object: every other caller gets an error.
class KWinBridge final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.corvane.Corvane.KWin")
public:
    // `scriptName`: the script's name in KWin. A second name gives a second script, for one
    // that only looks on (tests) beside a running Corvane.
    KWinBridge(QDBusConnection bus, Scheduler& scheduler,
               QString scriptName = QStringLiteral("corvane"), QObject* parent = nullptr);
    ~KWinBridge() override;

    // Whether KWin runs on this session bus.
    static bool kwinRuns(const QDBusConnection& bus);

    // Loads the script into KWin (again, replacing an older one); it then lists every
    // window. False, with the reason, when that fails.
    bool load(QString& error);

    // Orders, carried out in this order within a batch: minimise, restore (without
    // activating), activate, place.
    void minimise(const QString& window);
    void restore(const QString& window);
    void activate(const QString& window);
    void place(const QString& window, int x, int y);
    // Asks for the whole list again.
    void relist();

public slots:
    // For the script only.
    Q_SCRIPTABLE void event(const QString& json);
    Q_SCRIPTABLE QString takeOrders();

signals:
    void listed(const std::vector<corvane::kwin::KWinWindow>& windows, const QString& active,
                int desktop);
    void added(const corvane::kwin::KWinWindow& window);
    void changed(const corvane::kwin::KWinWindow& window);
    void removed(const QString& window);
    // `window` is empty when no window is active.
    void activated(const QString& window);
    void desktopChanged(int desktop);
    // The orders given so far went out to the script as batch `serial`.
    void sent(quint64 serial);
    // The script carried out batch `serial` (and every one before).
    void done(quint64 serial);
    // Orders are about to go out: what must be on disk before they take effect goes now.
    void aboutToSend();

private:
    bool fromKWin();
    QString wakeShortcut() const;
    void sendSoon();
    void wake();

    QDBusConnection m_bus;
    Scheduler& m_scheduler;
    QString m_scriptName;
    QString m_scriptFile;
    QString m_kwinOwner;
    struct Orders;
    std::unique_ptr<Orders> m_orders;
    quint64 m_serial = 0;
    bool m_sendQueued = false;
    // A wake the script has not answered yet: a script that never answers is loaded again.
    quint64 m_unansweredWake = 0;
    quint64 m_wakes = 0;
};

} // namespace corvane::kwin
