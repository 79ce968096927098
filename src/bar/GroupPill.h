#pragma once

#ifndef Q_MOC_RUN
#include "core/AppGroup.h"
#endif

#include "bar/TapTarget.h"

#include <QFont>
#include <QString>

#include <optional>

class QMenu;

namespace corvane {

class BarContext;

// One group's button in the bar: its symbol and, as the display preferences say, its
// name, app count and shortcut. A click switches to the group, a drag reorders groups,
// an application dropped on it joins the group, and its menu edits the group. The
// active group's pill is drawn inverted.
class GroupPill final : public TapTarget {
    Q_OBJECT
public:
    GroupPill(BarContext& bar, AppGroup group, std::optional<QString> shortcut, bool isActive,
              QWidget* parent = nullptr);

    // The shortcut label of the pill at `position` (from 0): the first nine groups have
    // one, whether or not the shortcuts are switched on.
    static std::optional<QString> shortcutFor(std::size_t position);

    const AppGroup& group() const { return m_group; }
    bool isActive() const { return m_isActive; }
    const std::optional<QString>& shortcut() const { return m_shortcut; }
    bool showsName() const { return m_showName; }
    bool showsDetails() const { return m_showDetails; }
    // The context menu's entries, built as the pill would show them.
    QMenu* makeMenu();

    QSize sizeHint() const override { return m_layout.size.toSize(); }
    // Switches to the group.
    void activate() override;
    bool isSelected() const override { return m_isActive; }

protected:
    std::optional<QString> dragText() const override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Where each part of the pill goes, worked out once: the pill is rebuilt, not
    // changed, when anything it shows changes, except whether its group is active (which
    // changes no part's place, only the colours).
    struct Layout {
        QSizeF size;
        qreal symbolSize = 0;
        QRectF symbol;
        QFont textFont;
        QString name;
        QRectF nameRect;
        QFont countFont;
        QRectF count;
        QFont shortcutFont;
        QRectF shortcutRect;
    };
    Layout layOut() const;
    QString countText() const;

    AppGroup m_group;
    std::optional<QString> m_shortcut;
    bool m_isActive;
    bool m_vertical;
    bool m_showName;
    bool m_showDetails;
    Layout m_layout;
};

} // namespace corvane
