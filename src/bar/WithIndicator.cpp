#include "bar/WithIndicator.h"

#include "bar/BarPaint.h"
#include "bar/DockStyle.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QPainter>

namespace corvane {

namespace {

constexpr int kDotSize = 5;
constexpr int kSpacing = 3;

// A dot that keeps its place when off, so tiles do not shift as apps start and quit.
class Dot final : public QWidget {
public:
    Dot(bool isOn, QWidget* parent)
        : QWidget(parent)
        , m_isOn(isOn) {
        setFixedSize(kDotSize, kDotSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_isOn)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BarPaint::white(0.9));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    bool m_isOn;
};

QBoxLayout::Direction direction(DockEdge edge) {
    switch (edge) {
    case DockEdge::Left:
        return QBoxLayout::LeftToRight; // dot, then the icon
    case DockEdge::Right:
        return QBoxLayout::RightToLeft; // the icon, then the dot, counted from the right
    case DockEdge::Bottom:
    case DockEdge::Top:
        break;
    }
    return QBoxLayout::BottomToTop; // the icon above its dot
}

} // namespace

WithIndicator::WithIndicator(const DockStyle& style, bool isOn, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_isOn(isOn)
    , m_content(content) {
    const DockEdge edge = style.edge();
    auto* layout =
        new QBoxLayout(edge == DockEdge::Top ? QBoxLayout::LeftToRight : direction(edge), this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (edge == DockEdge::Top) {
        layout->addWidget(content);
        if (!isOn) {
            auto* dimmed = new QGraphicsOpacityEffect(content);
            dimmed->setOpacity(0.5);
            content->setGraphicsEffect(dimmed);
        }
        return;
    }
    m_dot = new Dot(isOn, this);
    const Qt::Alignment centred = Qt::AlignCenter;
    // The dot sits between the icon and the edge: the layout's direction puts the first
    // item on the edge's side.
    layout->addWidget(m_dot, 0, centred);
    layout->addWidget(content, 0, centred);
}

} // namespace corvane
