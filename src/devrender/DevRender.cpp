#include "devrender/DevRender.h"

#include "analytics/Analytics.h"
#include "analytics/AnalyticsSettings.h"
#include "bar/BarContext.h"
#include "bar/BarPaint.h"
#include "bar/DockStyle.h"
#include "bar/DockView.h"
#include "bar/MenuBarHalf.h"
#include "model/DockModel.h"
#include "onboarding/OnboardingView.h"
#include "platform/Platform.h"
#include "platform/PlatformTexts.h"
#include "prompts/Prompts.h"
#include "settings/SettingsWindow.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QSaveFile>
#include <QSystemTrayIcon>
#include <QThreadPool>

#include <memory>

namespace corvane::DevRender {

namespace {

constexpr qreal kScale = 2;
// Qt maps a PNG "quality" to zlib's compression level, 100 being none: this is level 1.
// Encoding at the default level took four fifths of a whole run for files only a little
// smaller.
constexpr int kPngQuality = 85;
constexpr QSizeF kNotchSize(180, 32);
constexpr qreal kNotchRadius = 10;
// The blue the settings' screen thumbnails use: a desktop behind the bar.
const QColor kDesktopBlue = QColor::fromRgbF(0.24f, 0.34f, 0.5f);

struct BarVariant {
    const char* name;
    DockEdge edge;
    bool compact;
    bool alwaysShowNames;
    MenuBarFold fold;
};

constexpr BarVariant kBarVariants[] = {
    {"bottom", DockEdge::Bottom, false, false, MenuBarFold::Never},
    {"bottom-compact", DockEdge::Bottom, true, false, MenuBarFold::Never},
    {"left", DockEdge::Left, false, false, MenuBarFold::Never},
    {"left-names", DockEdge::Left, false, true, MenuBarFold::Never},
    {"menubar", DockEdge::Top, false, false, MenuBarFold::Never},
    {"menubar-folded", DockEdge::Top, false, false, MenuBarFold::Always},
};

struct SettingsVariant {
    const char* name;
    DockEdge edge;
    bool barHidden;
};

constexpr SettingsVariant kSettingsVariants[] = {
    {"bottom", DockEdge::Bottom, false},
    {"menubar", DockEdge::Top, false},
    {"hidden", DockEdge::Bottom, true},
};

// A plain surface of one colour (or none) holding the views drawn on it.
class Backdrop final : public QWidget {
public:
    explicit Backdrop(QColor colour)
        : m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_colour.alpha() > 0)
            QPainter(this).fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
};

class Notch final : public QWidget {
public:
    Notch() { setFixedSize(kNotchSize.toSize()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        BarPaint::Corners corners;
        corners.bottomLeft = corners.bottomRight = kNotchRadius;
        painter.fillPath(BarPaint::continuousRoundedRect(QRectF(rect()), corners), Qt::black);
    }
};

} // namespace

namespace {

QString writeFailure(const QString& file, const QString& why) {
    return QStringLiteral("could not write %1: %2").arg(file, why);
}

// The view drawn at twice its size; null, with the reason in `error`, when it cannot be.
QImage draw(QWidget& view, const QString& file, QString* error) {
    const QSize size = view.size();
    QImage image(size * kScale, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        if (error)
            *error = writeFailure(file, QStringLiteral("no memory for a %1 × %2 image")
                                            .arg(size.width() * kScale)
                                            .arg(size.height() * kScale));
        return image;
    }
    image.setDevicePixelRatio(kScale);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Any thread: touches no widget.
bool encode(const QImage& image, const QString& file, QString* error) {
    const auto fail = [error, &file](const QString& why) {
        if (error)
            *error = writeFailure(file, why);
        return false;
    };
    // A link in the folder is replaced, never followed: the file it points to may be
    // anything of the user's.
    if (QFileInfo(file).isSymLink() && !QFile::remove(file))
        return fail(QStringLiteral("cannot replace the link that is there"));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    if (!image.save(&out, "PNG", kPngQuality))
        return fail(QStringLiteral("the image could not be encoded"));
    if (!out.commit())
        return fail(out.errorString());
    return true;
}

void layOut(QWidget& view) {
    view.ensurePolished();
    if (view.layout())
        view.layout()->activate();
    view.resize(view.sizeHint());
    if (view.layout())
        view.layout()->activate();
}

} // namespace

bool snapshot(QWidget& view, const QString& file, QString* error) {
    const QImage image = draw(view, file, error);
    return !image.isNull() && encode(image, file, error);
}

bool render(QWidget& view, const QString& file, QString* error) {
    layOut(view);
    return snapshot(view, file, error);
}

Outcome renderAll(const QString& directory, const Platform& platform) {
    Outcome outcome;
    QMutex reported;
    const auto report = [&outcome, &reported](bool written, const QString& error) {
        const QMutexLocker lock(&reported);
        if (written)
            ++outcome.written;
        else
            outcome.failures << error;
    };
    const auto makeFolder = [&report](const QString& folder) {
        if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
            return true;
        report(false, QStringLiteral("could not make the folder %1").arg(folder));
        return false;
    };
    // Widgets are drawn here, one after the other; encoding, four fifths of the work,
    // runs on the other cores meanwhile.
    QThreadPool encoders;
    const auto write = [&](QWidget& view, const QString& file, bool laidOut) {
        if (!laidOut)
            layOut(view);
        QString error;
        QImage image = draw(view, file, &error);
        if (image.isNull()) {
            report(false, error);
            return false;
        }
        encoders.start([&report, image = std::move(image), file] {
            QString why;
            const bool written = encode(image, file, &why);
            report(written, why);
        });
        return true;
    };
    const auto snapshotInto = [&write](QWidget& view, const QString& file) {
        return write(view, file, true);
    };
    if (!makeFolder(directory))
        return outcome;
    const QDir into(directory);

    // One model as at start-up, over the user's stored groups; it sends nothing and its
    // writes stay in the platform's preferences.
    Analytics analytics(platform.preferences, platform.scheduler, AnalyticsSettings{});
    DockModel model({platform.workspace, platform.catalog, platform.accessibility,
                     platform.preferences, platform.scheduler, platform.log, analytics,
                     kOwnBundleID});
    const Prompts prompts(platform.catalog);

    // The Permissions tab shows this desktop as a running Corvane would find it.
    const auto checks = [&platform] {
        return PermissionSettings::desktopChecks({platform.workspace.windowManager(),
                                                  true,
                                                  {},
                                                  QSystemTrayIcon::isSystemTrayAvailable()});
    };
    {
        DockStyle style(platform.preferences, platform.screens, false);
        SettingsWindow settings({model, style, prompts, platform, checks});
        settings.renderTabs(directory, snapshotInto);
    }
    for (const SettingsVariant& variant : kSettingsVariants) {
        DockStyle style(platform.preferences, platform.screens, false);
        style.setEdge(variant.edge);
        style.setBarHidden(variant.barHidden);
        style.setCompact(false);
        const QString folder = into.filePath(QStringLiteral("general-%1").arg(variant.name));
        if (!makeFolder(folder))
            continue;
        SettingsWindow settings({model, style, prompts, platform, checks});
        settings.renderTabs(folder, snapshotInto);
    }

    // Each step as a newly opened onboarding shows it, on the window's own background.
    for (int step = 1; step <= 3; ++step) {
        OnboardingView view(
            {model, platform.workspace, platform.catalog, analytics, platform.loginItem,
             [] { return std::vector<std::string>{}; }, kOwnBundleID},
            [] {}, step);
        view.setAutoFillBackground(true);
        view.setBackgroundRole(QPalette::Window);
        write(view, into.filePath(QStringLiteral("onboarding-%1.png").arg(step)), false);
    }

    for (const BarVariant& variant : kBarVariants) {
        DockStyle style(platform.preferences, platform.screens, false);
        style.setEdge(variant.edge);
        style.setCompact(variant.compact);
        style.setAlwaysShowNames(variant.alwaysShowNames);
        style.setMenuBarFold(variant.fold);
        BarContext bar(model, style, prompts, platform.catalog, {});

        Backdrop backdrop(variant.edge == DockEdge::Top ? QColor(Qt::transparent) : kDesktopBlue);
        auto* row = new QBoxLayout(QBoxLayout::LeftToRight, &backdrop);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        if (variant.edge == DockEdge::Top) {
            row->addWidget(new MenuBarHalf(MenuBarHalf::Side::Groups, bar), 0, Qt::AlignVCenter);
            // The halves meet at the centre where screens have no notch.
            if (PlatformTexts::screensMayHaveNotch())
                row->addWidget(new Notch, 0, Qt::AlignVCenter);
            row->addWidget(new MenuBarHalf(MenuBarHalf::Side::Apps, bar), 0, Qt::AlignVCenter);
        } else {
            row->addWidget(new DockView(bar));
        }
        write(backdrop, into.filePath(QStringLiteral("dock-%1.png").arg(variant.name)), false);
    }
    // Every image is on disk, or reported, before the outcome is.
    encoders.waitForDone();
    return outcome;
}

} // namespace corvane::DevRender
