#pragma once

#include "bar/BarRootView.h"

#include <QImage>

namespace corvane {

// The frosted bar on the bottom, left or right edge: the group pills, a thin separator,
// then the current group's apps, in a row or (left and right) a column. Its transparent
// outer margin floats the bar off the edge and holds its shadow.
class DockView final : public BarRootView {
    Q_OBJECT
public:
    static constexpr int kOuterMargin = 20;

    explicit DockView(BarContext& bar, QWidget* parent = nullptr);

    QPainterPath outline() const override;

protected:
    void build(QWidget& content) override;
    void paintEvent(QPaintEvent* event) override;

private:
    qreal cornerRadius() const;
    QRectF barRect() const;
    const QImage& shadow();

    QImage m_shadow;
    QSizeF m_shadowFor;
};

} // namespace corvane
