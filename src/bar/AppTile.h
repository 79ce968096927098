#pragma once

#include "bar/TapTarget.h"
#include "bar/WithIndicator.h"
#include "model/DockApp.h"

class QMenu;

namespace corvane {

class BarContext;

// One app of the current group: its icon with the running indicator. A click opens the
// app, a drag reorders the group's apps, and its menu removes it from the group.
class AppTile final : public WithIndicator {
    Q_OBJECT
public:
    AppTile(BarContext& bar, DockApp app, QWidget* parent = nullptr);

    const DockApp& app() const { return m_app; }
    // The tile's context menu, built as the tile would show it.
    QMenu* makeMenu() const;

private:
    BarContext& m_bar;
    DockApp m_app;
};

// Stands in for the apps of a group that has none: a dashed square that asks for apps,
// by a click or by dropping them on it.
class AddTile final : public TapTarget {
    Q_OBJECT
public:
    explicit AddTile(BarContext& bar, QWidget* parent = nullptr);

    // Asks for apps and adds them to the current group.
    void activate() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvane
