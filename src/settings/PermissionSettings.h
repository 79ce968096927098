#pragma once

#include "platform/Workspace.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace corvane {

class Accessibility;

// A small capsule saying whether something is allowed (green) or not (orange).
class StatusBadge final : public QWidget {
    Q_OBJECT
public:
    explicit StatusBadge(QWidget* parent = nullptr);
    // "Allowed" / "Not allowed" unless other texts are given.
    void set(bool allowed, const QString& text = {});
    bool allowed() const { return m_allowed; }
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_allowed = false;
    QString m_text;
};

// The Permissions tab: whether Corvane may hide apps by force, and below it what else on
// this desktop limits Corvane. Re-read every second while the tab is on screen, never
// while it is not.
class PermissionSettings final : public QWidget {
    Q_OBJECT
public:
    // One thing worth a glance when something does not work.
    struct Check {
        QString symbol;
        QString title;
        bool ok = true;
        QString badge;
        QString detail;
        // A button beside it that mends what is wrong, and what it says; none when empty.
        QString action;
        std::function<void()> act;
    };
    using Checks = std::function<std::vector<Check>()>;

    // What the checks are made from.
    struct Desktop {
        Workspace::WindowManager windowManager;
        bool shortcutsOn = true;
        std::vector<int> takenShortcuts;
        bool tray = true;
        // Carries out the window manager's remedy, when it has one.
        std::function<void()> remedy;
    };
    // The window manager, the shortcuts and the tray, each with what it means here.
    static std::vector<Check> desktopChecks(const Desktop& desktop);

    PermissionSettings(Accessibility& accessibility, Checks checks, QWidget* parent = nullptr);

    // Reads the trust state and the checks again.
    void refresh();
    bool isRefreshing() const { return m_refresh.isActive(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Row {
        QWidget* widget = nullptr;
        QWidget* tile = nullptr;
        QLabel* title = nullptr;
        StatusBadge* badge = nullptr;
        QLabel* detail = nullptr;
        QPushButton* action = nullptr;
        std::function<void()> act;
    };
    Row* addRow(const QString& symbol, const QColor& tint);

    Accessibility& m_accessibility;
    Checks m_checks;
    QTimer m_refresh;
    std::vector<std::unique_ptr<Row>> m_rows;
    QWidget* m_rowsBox = nullptr;
    QWidget* m_buttons = nullptr;
    QLabel* m_accessLabel = nullptr;
};

} // namespace corvane
