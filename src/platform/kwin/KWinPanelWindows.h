#pragma once

#include "platform/PanelWindows.h"
#include "platform/kwin/KWinBridge.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <map>

namespace corvane::kwin {

// Panels under KWin on Wayland, where a client can neither place its windows nor keep them
// from taking focus: a window rule Corvane adds to KWin's rules (and removes when it ends)
// keeps every panel above, out of the task manager, the switcher and the pager, and never
// focused, not even on a click; Corvane's script places each panel where the bar puts it,
// on every desktop.
class KWinPanelWindows final : public PanelWindows {
    Q_OBJECT
public:
    // `rulesFile`: KWin's window rules (kwinrulesrc in the user's configuration).
    KWinPanelWindows(KWinBridge& bridge, QDBusConnection bus, QString rulesFile,
                     QObject* parent = nullptr);
    ~KWinPanelWindows() override;

    static QString defaultRulesFile();

    void preparePanel(QWidget& panel, Level level) override;
    // KWin on Wayland always composites.
    bool translucencyAvailable() const override { return true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Panel {
        QPointer<QWidget> widget;
        // KWin's ID for its window, once the script has reported it.
        QString window;
    };
    void onWindow(const bridge::BridgeWindow& window);
    void place(const Panel& panel);
    bool writeRule(bool present);

    KWinBridge& m_bridge;
    QDBusConnection m_bus;
    QString m_rulesFile;
    bool m_ruleWritten = false;
    // Since Corvane last asked KWin to read its rules again; invalid once that is past.
    QElapsedTimer m_reconfigured;
    static constexpr qint64 kRulesReadMs = 250;
    // By title, which tells KWin's windows of Corvane apart.
    std::map<QString, Panel> m_panels;
};

} // namespace corvane::kwin
