#pragma once

#include "bar/BarRootView.h"

#include <functional>

namespace corvane {

// One half of the bar in the menu bar, hanging from the top edge beside the notch: the
// group pills left of it, the current group's apps right of it. While folded, the
// groups half shows only the current group's symbol and the apps half nothing.
class MenuBarHalf final : public BarRootView {
    Q_OBJECT
public:
    enum class Side { Groups, Apps };

    static constexpr int kSideMargin = 8;
    static constexpr qreal kCornerRadius = 10;

    // `room` gives the widest the half may be (none when absent or 0): its items scroll
    // in what is left of it after the margins.
    MenuBarHalf(Side side, BarContext& bar, std::function<qreal()> room = {},
                QWidget* parent = nullptr);

    Side side() const { return m_side; }
    bool isFolded() const;
    QSize sizeHint() const override;
    QPainterPath outline() const override;

protected:
    void build(QWidget& content) override;
    OnSwitch onSwitch() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    Side m_side;
    std::function<qreal()> m_room;
    bool m_empty = false;
    // Where the user scrolled each side's items, kept across rebuilds.
    int m_offset = 0;
};

} // namespace corvane
