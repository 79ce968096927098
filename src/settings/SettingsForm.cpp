/*
 * Supplies the colours, fonts, labels, hand-painted controls and card layout that settings pages
 * are assembled from. Colours come from a widget's palette and text sizes pass through one scale
 * taken from the desktop font, so the pieces follow the user's theme and text size. A Section
 * stacks its rows in a Card, and the Card draws the separators itself from whichever rows are
 * visible, so a change of visibility has to go through the Section to get the card repainted.
 */
#include "settings/SettingsForm.h"

#include "bar/BarPaint.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontInfo>
#include <QPainter>

#include <algorithm>

namespace corvane::SettingsForm {

namespace {

// Shared by addRow() and addWide(), so both kinds of row have the same space above and below.
constexpr int kRowPadding = 8;
constexpr int kCardRadius = 8;

} // namespace

QColor secondary(const QWidget& widget) {
    QColor colour = widget.palette().color(QPalette::WindowText);
    colour.setAlphaF(0.6f);
    return colour;
}

QColor accent(const QWidget& widget) {
    return widget.palette().color(QPalette::Highlight);
}

// The label has no parent yet: the layout it is added to, or the caller, must take it. The faded
// colour is read from `palette` once, here, and a later theme change does not reach it.
QLabel* secondaryLabel(const QString& text, qreal points, const QWidget& palette) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(font(points));
    QPalette faded = label->palette();
    faded.setColor(QPalette::WindowText, secondary(palette));
    label->setPalette(faded);
    return label;
}

QPixmap symbolTile(std::string_view symbol, qreal side, qreal radius, const QColor& fill,
                   const QColor& colour, qreal pointSize, Symbol::Weight weight) {
    constexpr qreal kScale = 2;
    // A side of 22 gives an image of 44 × 44 pixels; with the device pixel ratio set, the painting
    // below still works in 22 units.
    QImage image((QSizeF(side, side) * kScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    // A new QImage holds undefined pixels, and those outside the rounded corners are not painted
    // over.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, side, side);
    painter.fillPath(BarPaint::continuousRoundedRect(square, radius), fill);
    Symbol::paint(painter, square, symbol, colour, pointSize, weight);
    // The painter must let go of the image before it is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

qreal textScale() {
    // The design's body text is 13 pixels, about the usual 10-point desktop font.
    constexpr qreal kDesignBody = 13;
    // QFontInfo tells the pixel size in use even when the font was set in points, where
    // QFont::pixelSize() would give -1. A result of 16 scales by about 1.23, 11 stays at 1 and 30
    // stops at 2.
    const qreal desktop = QFontInfo(QApplication::font()).pixelSize();
    return std::clamp(desktop / kDesignBody, 1.0, 2.0);
}

QFont font(qreal points, QFont::Weight weight) {
    // Callers pass the design's size; scaling it beforehand would apply the factor twice.
    return BarPaint::font(points * textScale(), weight);
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = palette().color(QPalette::Base);
    QColor border = palette().color(QPalette::Text);
    border.setAlphaF(0.12f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(base);
    // Half a pixel in, the one-pixel border falls on whole pixels instead of blurring over two.
    painter.drawPath(BarPaint::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                                     kCardRadius));
    // A line above every visible row but the first.
    bool first = true;
    // Children come in the order they were added, which is the rows' order from top to bottom; the
    // card's layout is a child too and fails the cast. isVisibleTo() also answers before the
    // window is shown. With the first of three rows hidden, the second gets no line and the third
    // does.
    for (const QObject* child : children()) {
        const auto* row = qobject_cast<const QWidget*>(child);
        if (!row || !row->isVisibleTo(this))
            continue;
        if (!first)
            painter.drawLine(QPointF(12, row->y() + 0.5), QPointF(width() - 12, row->y() + 0.5));
        first = false;
    }
}

Toggle::Toggle(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize Toggle::sizeHint() const {
    return {38, 22};
}

void Toggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pill keeps its size and is centred vertically when the layout gives more height.
    const QRectF track = QRectF(0, 0, 38, 22).translated(0, (height() - 22) / 2.0);
    // Dark enough on a light ground, light enough on a dark one, to be seen as a switch.
    QColor off = palette().color(QPalette::WindowText);
    off.setAlphaF(0.45f);
    QColor fill = isChecked() ? accent(*this) : off;
    // Halves whichever alpha applies: an "off" fill goes from 0.45 to about 0.23, an opaque accent
    // to 0.5.
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, 11, 11);
    const qreal knob = 18;
    // With a gap of 2 at either end, the knob starts at 18 when on and at 2 when off.
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(accent(*this), 1.5));
        painter.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), 12.5, 12.5);
    }
}

Tick::Tick(QWidget* parent)
    : QCheckBox(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize Tick::sizeHint() const {
    const int side = qRound(18 * textScale());
    // The extra 4 is the margin paintEvent() takes off again to get the box; the focus ring is
    // drawn in it. At a text scale of 1.5 the box is 27 and the hint 31.
    return {side + 4, side + 4};
}

void Tick::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height()) - 4;
    const QRectF box(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
    QColor ink = palette().color(QPalette::WindowText);
    ink.setAlphaF(isEnabled() ? 0.6f : 0.3f);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent(*this));
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(QPen(Qt::white, side / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // Points are fractions of the box, so the tick grows with it: in a box of 18 the stroke is
        // 2 wide and turns at about (7.7, 12.6).
        const QPointF tick[] = {box.topLeft() + QPointF(side * 0.24, side * 0.52),
                                box.topLeft() + QPointF(side * 0.43, side * 0.7),
                                box.topLeft() + QPointF(side * 0.76, side * 0.3)};
        painter.drawPolyline(tick, 3);
    } else {
        painter.setPen(QPen(ink, 1.5));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
    if (hasFocus()) {
        painter.setPen(QPen(accent(*this), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), 5.5, 5.5);
    }
}

QString fieldStyle(const QWidget& palette) {
    QColor border = palette.palette().color(QPalette::WindowText);
    border.setAlphaF(0.5f);
    // On focus the border grows by 1 and the padding shrinks by 1, so the text does not shift: 1 +
    // 2 and 2 + 1 vertically, 1 + 5 and 2 + 4 across. The border needs the ARGB form to keep its
    // alpha. The colours are fixed in the string, so a new palette needs a new call.
    return QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 5px; "
                          "padding: 2px 5px; background: %2; color: %3; } "
                          "QLineEdit:focus { border: 2px solid %4; padding: 1px 4px; }")
        .arg(border.name(QColor::HexArgb), palette.palette().color(QPalette::Base).name(),
             palette.palette().color(QPalette::Text).name(), accent(palette).name());
}

SettingLabel::SettingLabel(const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
    , m_detail(secondaryLabel(detail, 11, *this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_title->setFont(SettingsForm::font(13));
    column->addWidget(m_title);
    column->addWidget(m_detail);
    // Only after addWidget() has given the label a parent: showing it earlier would open it as a
    // window of its own. Hidden when empty, it takes no room or spacing below the title.
    m_detail->setVisible(!detail.isEmpty());
}

void SettingLabel::setDetail(const QString& detail) {
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
}

Section::Section(const QString& header, QWidget* parent)
    : QWidget(parent)
    , m_header(new QLabel(header))
    , m_card(new Card)
    , m_rows(new QVBoxLayout(m_card)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_header->setFont(SettingsForm::font(12, QFont::DemiBold));
    column->addWidget(m_header);
    column->addWidget(m_card);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
}

// The returned row belongs to the card and is the handle for setRowVisible(). The label takes all
// spare width, which pushes the control to the right edge.
QWidget* Section::addRow(QWidget* label, QWidget* control) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, kRowPadding, 12, kRowPadding);
    line->setSpacing(16);
    line->addWidget(label, 1);
    // A control is announced by its row's title: as its name when it has no text of its
    // own, else as its description (screen readers here name a choice by its value).
    if (const auto* setting = qobject_cast<SettingLabel*>(label); setting && control) {
        // A button reading "Open" keeps that as its name and gets the title as description; a
        // Toggle without text gets the title as its name.
        const auto* button = qobject_cast<QAbstractButton*>(control);
        if ((button && !button->text().isEmpty()) || control->inherits("QComboBox"))
            control->setAccessibleDescription(setting->title());
        else
            control->setAccessibleName(setting->title());
    }
    if (control)
        line->addWidget(control, 0, Qt::AlignVCenter);
    m_rows->addWidget(row);
    return row;
}

QWidget* Section::addWide(QWidget* widget) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, kRowPadding, 12, kRowPadding);
    line->addWidget(widget);
    m_rows->addWidget(row);
    return row;
}

void Section::setRowVisible(QWidget* row, bool visible) {
    row->setVisible(visible);
    // The separators are painted by the card, not the row, and hiding one row can change which of
    // the others comes first.
    m_card->update();
}

} // namespace corvane::SettingsForm
