/*
 * Draws a row of miniature screens, one button per dock edge, and keeps the checked one in step
 * with a DockStyle. A click hands the button's edge to the style; when the style emits
 * edgeChanged, the picker marks every button again, so a change made elsewhere shows here too. The
 * style holds the choice and the buttons only mirror it, through a reference, so it must outlive
 * them. One static function does the drawing for both the buttons and the standalone thumbnail
 * widget, and both turn on antialiasing before calling it.
 */
#include "settings/PositionPicker.h"

#include "bar/BarPaint.h"
#include "bar/DockStyle.h"
#include "settings/SettingsForm.h"

#include <QBoxLayout>
#include <QPainter>

namespace corvane {

namespace {

constexpr QSizeF kThumbnail(104, 66);
constexpr qreal kThumbnailPadding = 3;
constexpr qreal kFrameRadius = 9;
constexpr qreal kLabelGap = 8;
const QColor kScreenBlue = QColor::fromRgbF(0.24f, 0.34f, 0.5f);

// A thumbnail in its frame over the edge's short title; a button choosing the edge.
class PositionButton final : public QAbstractButton {
public:
    PositionButton(DockEdge edge, DockStyle& style)
        : m_edge(edge)
        , m_style(style) {
        setCheckable(true);
        // One of four, as radio buttons are; screen readers say so.
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setText(shortTitle(edge));
        setAccessibleName(shortTitle(edge));
        // clicked comes from a press or click(), not from setChecked(), so marking the buttons
        // after edgeChanged does not lead back into setEdge().
        connect(this, &QAbstractButton::clicked, this, [this] {
            m_style.setEdge(m_edge);
            // A click on the current edge leaves it current.
            setChecked(m_style.edge() == m_edge);
        });
    }

    QSize sizeHint() const override {
        // Measured in the heavier weight that the chosen title is painted in, so choosing a button
        // does not change its size. The frame takes 110 × 72, then come the gap of 8, the title's
        // line and 2 spare.
        const QFontMetrics metrics(SettingsForm::font(11, QFont::DemiBold));
        return QSize(int(kThumbnail.width() + 2 * kThumbnailPadding),
                     int(kThumbnail.height() + 2 * kThumbnailPadding + kLabelGap) +
                         metrics.height() + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(0, 0, kThumbnail.width() + 2 * kThumbnailPadding,
                           kThumbnail.height() + 2 * kThumbnailPadding);
        const QRectF thumbnail = frame.adjusted(kThumbnailPadding, kThumbnailPadding,
                                                -kThumbnailPadding, -kThumbnailPadding);
        ScreenThumbnail::paint(painter, thumbnail, m_edge);
        // The outline is stroked inside the frame's border.
        const bool selected = isChecked();
        QColor line = selected ? SettingsForm::accent(*this) : SettingsForm::secondary(*this);
        if (!selected)
            line.setAlphaF(0.25f);
        // The path is inset by half the stroke and its radius cut by as much, so the outer edge
        // stays put at either width: 2.5 gives an inset of 1.25 and radius 7.75, 1 gives 0.5 and
        // 8.5.
        const qreal stroke = selected ? 2.5 : 1;
        painter.setPen(QPen(line, stroke));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(BarPaint::continuousRoundedRect(
            frame.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2),
            kFrameRadius - stroke / 2));

        painter.setFont(SettingsForm::font(11, selected ? QFont::DemiBold : QFont::Normal));
        painter.setPen(selected ? palette().color(QPalette::WindowText)
                                : SettingsForm::secondary(*this));
        // QRectF's bottom is top plus height, here 72, so the title starts at 80, matching the sum
        // in sizeHint().
        const QRectF label(0, frame.bottom() + kLabelGap, width(),
                           height() - frame.bottom() - kLabelGap);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, text());
        // The keyboard's place: a ring round the title, apart from the choice's outline.
        if (hasFocus()) {
            const QRectF title =
                painter.boundingRect(label, Qt::AlignHCenter | Qt::AlignTop, text());
            painter.setPen(QPen(SettingsForm::accent(*this), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(title.adjusted(-6, -1, 6, 1), 4, 4);
        }
    }

private:
    DockEdge m_edge;
    DockStyle& m_style;
};

} // namespace

ScreenThumbnail::ScreenThumbnail(DockEdge edge, QWidget* parent)
    : QWidget(parent)
    , m_edge(edge) {
    setFixedSize(kThumbnail.toSize());
}

void ScreenThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(rect()), m_edge);
}

// Offsets and bar sizes are fixed numbers, so another `rect` moves the bar but does not scale it.
void ScreenThumbnail::paint(QPainter& painter, const QRectF& rect, DockEdge edge) {
    const QPainterPath screen = BarPaint::continuousRoundedRect(rect, 6);
    // The clip keeps the strip along the top inside the rounded corners; restoring drops it before
    // the bar is drawn and leaves the caller's painter as it was.
    painter.save();
    painter.fillPath(screen, kScreenBlue);
    painter.setClipPath(screen);
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 6), BarPaint::white(0.28));
    painter.restore();

    QRectF bar;
    switch (edge) {
    case DockEdge::Bottom:
        bar = QRectF(rect.center().x() - 29, rect.bottom() - 4 - 9, 58, 9);
        break;
    case DockEdge::Left:
        // The 3 is half the top strip's height: the bar is centred in the space below the strip.
        // In a 66 high screen it runs from 17 to 55, around 36 rather than 33.
        bar = QRectF(rect.left() + 4, rect.center().y() + 3 - 19, 9, 38);
        break;
    case DockEdge::Right:
        bar = QRectF(rect.right() - 4 - 9, rect.center().y() + 3 - 19, 9, 38);
        break;
    // Drawn in black flush with the top edge and as high as the strip, so it returns before the
    // translucent fill the other edges share.
    case DockEdge::Top: {
        BarPaint::Corners notch;
        notch.bottomLeft = notch.bottomRight = 3;
        painter.fillPath(BarPaint::continuousRoundedRect(
                             QRectF(rect.center().x() - 23, rect.top(), 46, 6), notch),
                         Qt::black);
        return;
    }
    }
    painter.fillPath(BarPaint::continuousRoundedRect(bar, 3), BarPaint::white(0.85));
}

PositionPicker::PositionPicker(DockStyle& style, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(18);
    row->addStretch(1);
    std::vector<PositionButton*> buttons;
    for (const DockEdge edge : allDockEdges) {
        auto* button = new PositionButton(edge, style);
        button->setChecked(style.edge() == edge);
        row->addWidget(button, 0, Qt::AlignVCenter);
        buttons.push_back(button);
    }
    row->addStretch(1);
    // Buttons and edges are paired by index, which holds because the loop above made them in
    // allDockEdges order. With the picker as context the connection ends with it, and so do the
    // buttons it owns.
    connect(&style, &DockStyle::edgeChanged, this, [buttons](DockEdge current) {
        // Qt ignores unchecking the checked button of an exclusive set. Going from left to right,
        // the left button keeps its mark until the right one is checked, which then clears it.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->setChecked(allDockEdges[i] == current);
    });
}

} // namespace corvane
