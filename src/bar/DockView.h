#pragma once

#include "bar/BarRootView.h"
#include "core/Uuid.h"

#include <QImage>

#include <functional>
#include <optional>
#include <utility>

namespace corvane {

// The frosted bar on the bottom, left or right edge: the group pills, a thin separator,
// then the current group's apps, in a row or (left and right) a column. Its transparent
// outer margin floats the bar off the edge and holds its shadow. Longer than the screen
// allows, its stacks scroll rather than run off the screen.
class DockView final : public BarRootView {
    Q_OBJECT
public:
    static constexpr int kOuterMargin = 20;

    // `room` gives the longest the view may be along its edge, read at every rebuild;
    // without it the view takes its natural length.
    explicit DockView(BarContext& bar, std::function<qreal()> room = {}, QWidget* parent = nullptr);

    QPainterPath outline() const override;

protected:
    void build(QWidget& content) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int innerMargin() const;
    qreal cornerRadius() const;
    QRectF barRect() const;
    const QImage& shadow();
    // The lengths the groups and the apps get, given what the rest of the view takes.
    std::pair<int, int> fit(const QWidget& groups, const QWidget& apps, int fixed) const;
    // `stack` itself when `length` holds it, else a scroller showing `length` of it that
    // starts at, and keeps updating, `offset`.
    QWidget* scrolled(QWidget* stack, int length, int& offset);
    void paintThumbs(QPainter& painter);

    std::function<qreal()> m_room;
    int m_groupsOffset = 0;
    int m_appsOffset = 0;
    std::optional<Uuid> m_shownGroup;
    QImage m_shadow;
    QSizeF m_shadowFor;
};

} // namespace corvane
