#pragma once

#include "platform/Scheduler.h"
#include "platform/bridge/WindowBridge.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QString>

namespace corvane::kwin {

// Corvane's line to KWin: a script of Corvane's own, loaded into KWin over D-Bus, tells
// Corvane about every window through calls to an object Corvane exports here, and carries
// out the orders Corvane gives. A script cannot be called, so Corvane wakes it through a
// keyless shortcut it registered, and the script then asks for the orders. Orders given
// in one turn of the event loop go out together, in one wake.
//
// Only KWin may call the exported object: every other caller gets an error.
class KWinBridge final : public bridge::WindowBridge, protected QDBusContext {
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

    QString compositor() const override { return QStringLiteral("KWin"); }

public slots:
    // For the script only.
    Q_SCRIPTABLE void event(const QString& json);
    Q_SCRIPTABLE QString takeOrders();

private:
    void ordersWaiting() override {
        m_reloads = 0;
        wake();
    }
    bool fromKWin();
    QString wakeShortcut() const;
    void wake();

    QDBusConnection m_bus;
    QString m_scriptName;
    QString m_scriptFile;
    QString m_kwinOwner;
    // A wake the script has not answered yet: a script that never answers is loaded again.
    quint64 m_unansweredWake = 0;
    quint64 m_wakes = 0;
    // Loads of the script since it last answered, or since new orders came.
    int m_reloads = 0;
};

} // namespace corvane::kwin
