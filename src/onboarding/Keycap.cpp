#include "onboarding/Keycap.h"

#include "bar/BarPaint.h"
#include "settings/SettingsForm.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace corvane {

namespace {

constexpr qreal kSide = 36;
constexpr qreal kRadius = 8;
constexpr qreal kLabelPoints = 17;
// Room either side of a label long enough to widen the cap ("Alt", "Ctrl"), so its
// letters never touch the border.
constexpr qreal kLabelMargin = 6;

QFont labelFont() {
    return BarPaint::font(kLabelPoints, QFont::DemiBold);
}

} // namespace

Keycap::Keycap(const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_label(label) {
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Keycap::sizeHint() const {
    const qreal text = QFontMetricsF(labelFont()).horizontalAdvance(m_label);
    return QSize(static_cast<int>(std::ceil(std::max(kSide, text + 2 * kLabelMargin))),
                 static_cast<int>(kSide));
}

void Keycap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = SettingsForm::secondary(*this);
    QColor fill = secondary;
    fill.setAlphaF(secondary.alphaF() * 0.12f);
    QColor border = secondary;
    border.setAlphaF(secondary.alphaF() * 0.35f);
    // The border is drawn inside the cap: a 1-point line centred half a point in.
    const QRectF cap = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = BarPaint::continuousRoundedRect(cap, kRadius - 0.5);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(labelFont());
    painter.drawText(rect(), Qt::AlignCenter, m_label);
}

} // namespace corvane
