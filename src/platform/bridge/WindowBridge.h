#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <map>
#include <vector>

namespace corvane::bridge {

// One window as the compositor describes it.
struct BridgeWindow {
    // The compositor's own ID for the window, stable while it exists.
    QString id;
    // The desktop-file ID the compositor knows the window by (a Wayland client's app ID,
    // or what it matched the window to); may name no entry.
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

    friend bool operator==(const BridgeWindow&, const BridgeWindow&) = default;
};

// Corvane's line to a compositor that lets no outside program touch windows: a component
// of Corvane's own runs inside it, reports every window, and carries out Corvane's orders.
// It decides nothing: which windows make a group, and what a switch does, stay Corvane's.
//
// Orders given in one turn of the event loop go out together, as one batch; the signals
// of what a batch changed come before done() for it.
class WindowBridge : public QObject {
    Q_OBJECT
public:
    explicit WindowBridge(Scheduler& scheduler, QObject* parent = nullptr);

    // The compositor's name, as the user knows it ("KWin", "GNOME Shell").
    virtual QString compositor() const = 0;
    // Why the component inside the compositor does not serve Corvane (yet), for the user;
    // empty while it does. availabilityChanged() says when this changes.
    virtual QString unavailable() const { return {}; }
    // What Corvane can do about it, as a button says it; empty when nothing.
    virtual QString remedy() const { return {}; }
    virtual void applyRemedy() {}

    // Orders, carried out in this order within a batch: minimise, restore (without
    // activating), activate, place. The newest order for a window wins: a restore cancels
    // a minimise still waiting, and the other way round.
    void minimise(const QString& window);
    void restore(const QString& window);
    void activate(const QString& window);
    // For Corvane's own panels: there, above other windows and on every desktop.
    void place(const QString& window, int x, int y);
    // Asks for the whole list again.
    void relist();
    // Whether a minimise of the window waits to be sent, or went out in a batch not
    // reported done yet.
    bool minimiseOnItsWay(const QString& window) const;

protected:
    struct Orders {
        std::vector<QString> minimise;
        std::vector<QString> restore;
        QString activate;
        struct Place {
            QString window;
            int x = 0;
            int y = 0;
        };
        std::vector<Place> place;
        bool list = false;

        bool empty() const;
        // `newer`'s orders on top of these: for each window, its newest order wins.
        void takeOver(const Orders& newer);
    };

    // Orders wait, and aboutToSend() has been emitted: they go out now, or as soon as the
    // component asks for them.
    virtual void ordersWaiting() = 0;
    // The waiting orders, handed over as the next batch, numbered `serial`.
    Orders takeWaitingOrders(quint64& serial);
    bool ordersWait() const { return !m_orders.empty(); }
    // Whether a batch handed over has not been reported done yet.
    bool batchesUnfinished() const { return !m_unfinished.empty(); }
    // The batches handed over but never reported done (the component that took them is
    // gone) wait again, under the orders given since, which win; the caller sends them.
    void takeBackUnfinished();
    // Sends what waits once this turn of the event loop is over.
    void sendSoon();

    Scheduler& m_scheduler;

private:
    Orders m_orders;
    // Handed over and not reported done yet, by serial.
    std::map<quint64, Orders> m_unfinished;
    quint64 m_serial = 0;
    bool m_sendQueued = false;

signals:
    void listed(const std::vector<corvane::bridge::BridgeWindow>& windows, const QString& active,
                int desktop);
    void added(const corvane::bridge::BridgeWindow& window);
    void changed(const corvane::bridge::BridgeWindow& window);
    void removed(const QString& window);
    // `window` is empty when no window is active.
    void activated(const QString& window);
    void desktopChanged(int desktop);
    void availabilityChanged();
    // Batch `serial` (and every one before) was carried out.
    void done(quint64 serial);
    // Orders are about to go out: what must be on disk before they take effect goes now.
    void aboutToSend();
};

} // namespace corvane::bridge
