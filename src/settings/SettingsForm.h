#pragma once

#include "symbols/Symbol.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <string_view>

class QBoxLayout;
class QVBoxLayout;

// The pieces of the settings' grouped forms: sections with a header over a rounded card
// of rows, each row a label (title and detail) and its control.
namespace corvane::SettingsForm {

// The secondary text colour: the palette's text, faded.
QColor secondary(const QWidget& widget);
// The accent colour of selections and switches.
QColor accent(const QWidget& widget);
// How much larger than the design's the user's desktop text is: 1 at the usual sizes,
// more with a larger desktop font (up to twice), never less.
qreal textScale();
// The system font at `points` with the given weight, grown by textScale(): the settings'
// text and the rows holding it follow the desktop's font.
QFont font(qreal points, QFont::Weight weight = QFont::Normal);

// A wrapping label of `points` in the secondary colour: details, hints, notes.
QLabel* secondaryLabel(const QString& text, qreal points, const QWidget& palette);
// `symbol` in `colour` centred on a rounded square of `fill`, `side` points wide, drawn at
// twice that in pixels: the settings' icon tiles and symbol cells.
QPixmap symbolTile(std::string_view symbol, qreal side, qreal radius, const QColor& fill,
                   const QColor& colour, qreal pointSize,
                   Symbol::Weight weight = Symbol::Weight::Regular);

// An on/off switch: a pill with a knob, accent-filled when on.
class Toggle final : public QAbstractButton {
    Q_OBJECT
public:
    explicit Toggle(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A checkbox drawn from the palette whatever the style: a rounded box outlined in the
// text colour (readable on light and dark grounds alike), filled with the accent and
// ticked when checked. Its label, if any, is for screen readers only.
class Tick final : public QCheckBox {
    Q_OBJECT
public:
    explicit Tick(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& point) const override { return rect().contains(point); }
};

// A style sheet giving a text field a visible border in the palette's text colour, the
// accent's when it has the focus: some styles draw field borders all but invisible on
// dark themes.
QString fieldStyle(const QWidget& palette);

// A title, and below it a smaller detail text in the secondary colour.
class SettingLabel final : public QWidget {
    Q_OBJECT
public:
    SettingLabel(const QString& title, const QString& detail, QWidget* parent = nullptr);
    void setDetail(const QString& detail);
    QString title() const { return m_title->text(); }
    QString detail() const { return m_detail->text(); }

private:
    QLabel* m_title;
    QLabel* m_detail;
};

// A rounded rectangle a shade off the window, with a thin border and thin lines between
// the rows laid out in it.
class Card final : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One section of a form: its header and a card holding its rows.
class Section final : public QWidget {
    Q_OBJECT
public:
    explicit Section(const QString& header, QWidget* parent = nullptr);
    QString header() const { return m_header->text(); }
    // Adds a row: `label` on the left, `control` (optional) on the right.
    QWidget* addRow(QWidget* label, QWidget* control = nullptr);
    // Adds a widget across the whole card.
    QWidget* addWide(QWidget* widget);
    // Shows or hides a row made by addRow()/addWide(), with its separator line.
    void setRowVisible(QWidget* row, bool visible);

private:
    QLabel* m_header;
    Card* m_card;
    QVBoxLayout* m_rows;
};

} // namespace corvane::SettingsForm
