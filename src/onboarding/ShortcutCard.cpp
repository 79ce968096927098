#include "onboarding/ShortcutCard.h"

#include "bar/BarPaint.h"
#include "core/AppGroup.h"
#include "onboarding/Keycap.h"
#include "platform/PlatformTexts.h"
#include "settings/SettingsForm.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>

namespace corvane {

namespace {

constexpr int kPadding = 16;
constexpr int kSpacing = 10;
constexpr int kMinimumContentHeight = 130;
constexpr qreal kRadius = 12;
constexpr int kMaxAppLines = 2;
constexpr qreal kCalloutPoints = 12;
constexpr qreal kHeadlinePoints = 13;
constexpr int kCheckSide = 22;

// The filled check mark of a tried shortcut.
class TriedMark final : public QWidget {
public:
    TriedMark() {
        setFixedSize(kCheckSide, kCheckSide);
        setAccessibleName(QStringLiteral("Tried"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x34, 0xc7, 0x59));
        painter.drawEllipse(circle);
        QPainterPath tick;
        const QPointF c = circle.center();
        const qreal s = circle.width() / 20;
        tick.moveTo(c + QPointF(-5 * s, 0.2 * s));
        tick.lineTo(c + QPointF(-1.5 * s, 3.6 * s));
        tick.lineTo(c + QPointF(5 * s, -3.4 * s));
        painter.setPen(QPen(Qt::white, 2.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
};

} // namespace

// Wrapped text that stops after a number of lines, the last cut short with "…": a
// label's word wrap alone would clip the third line in half.
class ClampedText final : public QWidget {
public:
    ClampedText(const QString& text, int maxLines)
        : m_text(text)
        , m_maxLines(maxLines) {
        setFont(BarPaint::font(kCalloutPoints, QFont::Normal));
        setAccessibleName(text);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QStringList lines(int width) const {
        QStringList result;
        if (width <= 0)
            return result;
        QTextLayout layout(m_text, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (result.size() + 1 == m_maxLines) {
                // The last line gets the rest of the text, elided to the width.
                const QString rest = m_text.mid(line.textStart());
                result << QFontMetrics(font()).elidedText(rest.simplified(), Qt::ElideRight, width);
                break;
            }
            result << m_text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return result;
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return static_cast<int>(lines(width).size()) * QFontMetrics(font()).lineSpacing();
    }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    QSize minimumSizeHint() const override { return {0, QFontMetrics(font()).lineSpacing()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(SettingsForm::secondary(*this));
        const QFontMetrics metrics(font());
        int y = metrics.ascent();
        for (const QString& line : lines(width())) {
            painter.drawText(0, y, line);
            y += metrics.lineSpacing();
        }
    }

private:
    QString m_text;
    int m_maxLines;
};

ShortcutCard::ShortcutCard(const QString& key, const AppGroup& group, const QStringList& apps,
                           bool tried, QWidget* parent)
    : QWidget(parent)
    , m_tried(tried)
    , m_apps(new ClampedText(apps.isEmpty() ? QStringLiteral("No apps yet")
                                            : apps.join(QStringLiteral(", ")),
                             kMaxAppLines)) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumHeight(kMinimumContentHeight + 2 * kPadding);

    auto* keys = new QHBoxLayout;
    keys->setSpacing(6);
    keys->addWidget(new Keycap(PlatformTexts::modifierKeycap()));
    keys->addWidget(new Keycap(key));
    keys->addStretch();
    if (tried)
        keys->addWidget(new TriedMark);

    auto* name = new QLabel(QString::fromStdString(group.name));
    name->setFont(BarPaint::font(kHeadlinePoints, QFont::DemiBold));
    name->setTextFormat(Qt::PlainText);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);
    stack->addLayout(keys);
    stack->addWidget(name);
    stack->addWidget(m_apps);
    stack->addStretch();
}

QStringList ShortcutCard::shownAppLines() const {
    return m_apps->lines(m_apps->width());
}

void ShortcutCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(BarPaint::continuousRoundedRect(QRectF(rect()), kRadius),
                     palette().color(QPalette::Base));
}

} // namespace corvane
