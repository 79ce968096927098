#include "onboarding/NotchPreview.h"

#include "bar/BarPaint.h"
#include "platform/ApplicationCatalog.h"
#include "platform/PlatformTexts.h"
#include "settings/SettingsForm.h"
#include "symbols/Symbol.h"

#include <QLinearGradient>
#include <QPainter>

#include <array>

namespace corvane {

namespace {

constexpr int kHeight = 140;
constexpr qreal kRadius = 12;
constexpr qreal kBarHeight = 30;
constexpr qreal kBarOpacity = 0.55;
constexpr qreal kSidePadding = 10;
constexpr qreal kIconSpacing = 6;
constexpr QSizeF kGroupIconSize(28, 22);
constexpr qreal kGroupIconRadius = 6;
constexpr qreal kGroupSymbolPoints = 12;
constexpr qreal kAppIconSide = 22;
constexpr QSizeF kNotchSize(130, 30);
constexpr qreal kNotchRadius = 10;
constexpr qreal kCaptionTop = 42;
constexpr qreal kArrowPoints = 14;
constexpr qreal kCaptionPoints = 10;
constexpr qreal kCaptionSpacing = 4;
constexpr qreal kScale = 2;

// Desktop IDs of common Linux applications, most widespread first, per kind.
const std::array<std::vector<std::string_view>, 3> kPictureCandidates{{
    {"firefox-esr", "firefox", "org.mozilla.firefox", "chromium", "google-chrome",
     "org.gnome.Epiphany"},
    {"signal-desktop", "org.signal.Signal", "org.telegram.desktop", "telegramdesktop",
     "com.discordapp.Discord", "discord", "element-desktop", "im.riot.Riot"},
    {"org.gnome.Music", "rhythmbox", "org.gnome.Rhythmbox3", "org.kde.elisa", "spotify",
     "com.spotify.Client", "audacious"},
}};

struct GroupIcon {
    std::string_view symbol;
    bool active;
};
constexpr std::array<GroupIcon, 2> kGroupIcons{{{"briefcase", false}, {"house", true}}};

QColor white(qreal opacity) {
    QColor colour(Qt::white);
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

} // namespace

NotchPreview::NotchPreview(const ApplicationCatalog& catalog, QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(PlatformTexts::notchPictureDescription());
    for (const InstalledApp& app : pictureApps(catalog))
        m_appIcons.push_back(
            catalog.icon(app).pixmap(QSizeF(kAppIconSide, kAppIconSide).toSize() * kScale));
}

std::vector<InstalledApp> NotchPreview::pictureApps(const ApplicationCatalog& catalog) {
    std::vector<InstalledApp> apps;
    for (const auto& candidates : kPictureCandidates) {
        for (const std::string_view id : candidates) {
            if (auto app = catalog.application(id)) {
                apps.push_back(std::move(*app));
                break;
            }
        }
    }
    return apps;
}

QPixmap NotchPreview::groupIcon(std::string_view symbol, bool active) {
    QImage image((kGroupIconSize * kScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF(0, 0), kGroupIconSize);
    painter.fillPath(BarPaint::continuousRoundedRect(frame, kGroupIconRadius),
                     active ? white(1) : white(0.15));
    Symbol::paint(painter, frame, symbol, active ? QColor(Qt::black) : QColor(Qt::white),
                  kGroupSymbolPoints, Symbol::Weight::Semibold);
    painter.end();
    return QPixmap::fromImage(image);
}

QSize NotchPreview::sizeHint() const {
    return {560, kHeight};
}

void NotchPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(rect());
    painter.setClipPath(BarPaint::continuousRoundedRect(frame, kRadius));

    QLinearGradient sky(frame.topLeft(), frame.bottomRight());
    sky.setColorAt(0, QColor::fromRgbF(1.0f, 0.6f, 0.38f));
    sky.setColorAt(0.5, QColor::fromRgbF(0.89f, 0.27f, 0.56f));
    sky.setColorAt(1, QColor::fromRgbF(0.48f, 0.18f, 0.75f));
    painter.fillRect(frame, sky);

    // The bar across the top, its contents centred as one row.
    const QRectF bar(frame.left(), frame.top(), frame.width(), kBarHeight);
    painter.fillRect(bar, QColor::fromRgbF(0, 0, 0, kBarOpacity));
    const auto rowWidth = [](std::size_t count, qreal itemWidth) {
        return count == 0 ? 2 * kSidePadding
                          : 2 * kSidePadding + count * itemWidth + (count - 1) * kIconSpacing;
    };
    const qreal groupsWidth = rowWidth(kGroupIcons.size(), kGroupIconSize.width());
    const qreal appsWidth = rowWidth(m_appIcons.size(), kAppIconSide);
    // Where screens have no notch the halves meet at the centre.
    const bool notched = PlatformTexts::screensMayHaveNotch();
    const qreal middle = notched ? kNotchSize.width() : 0;
    qreal x = bar.center().x() - (groupsWidth + middle + appsWidth) / 2 + kSidePadding;
    for (const GroupIcon& icon : kGroupIcons) {
        const QRectF target(QPointF(x, bar.center().y() - kGroupIconSize.height() / 2),
                            kGroupIconSize);
        painter.drawPixmap(target, groupIcon(icon.symbol, icon.active), QRectF());
        x += kGroupIconSize.width() + kIconSpacing;
    }
    x += kSidePadding - kIconSpacing;

    if (notched) {
        BarPaint::Corners notch;
        notch.bottomLeft = notch.bottomRight = kNotchRadius;
        painter.fillPath(
            BarPaint::continuousRoundedRect(QRectF(QPointF(x, bar.top()), kNotchSize), notch),
            Qt::black);
    }
    x += middle + kSidePadding;

    for (const QPixmap& icon : m_appIcons) {
        painter.drawPixmap(
            QRectF(x, bar.center().y() - kAppIconSide / 2, kAppIconSide, kAppIconSide), icon,
            QRectF());
        x += kAppIconSide + kIconSpacing;
    }

    // The caption pointing up at the bar.
    const QFont captionFont = BarPaint::font(kCaptionPoints, QFont::DemiBold);
    const QSizeF arrow = Symbol::size(kArrowPoints);
    const QRectF arrowRect(QPointF(frame.center().x() - arrow.width() / 2, kCaptionTop), arrow);
    Symbol::paint(painter, arrowRect, "arrow.up", Qt::white, kArrowPoints, Symbol::Weight::Bold);
    painter.setFont(captionFont);
    painter.setPen(Qt::white);
    const QFontMetricsF metrics(captionFont);
    painter.drawText(
        QRectF(frame.left(), arrowRect.bottom() + kCaptionSpacing, frame.width(), metrics.height()),
        Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Your group bar lives here"));
}

} // namespace corvane
