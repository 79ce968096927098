#include "app/AppDelegate.h"

#include "analytics/Analytics.h"
#include "app/PlatformTexts.h"
#include "bar/DockStyle.h"
#include "model/DockModel.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"

#include <array>

namespace corvane {

namespace {

// The digit keys 1 to 9 of the main keyboard, in digit order.
constexpr std::array<Qt::Key, 9> kDigitKeys{Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5,
                                            Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9};

} // namespace

AppDelegate::AppDelegate(Platform platform, const AnalyticsSettings& analytics, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_analytics(std::make_unique<Analytics>(platform.preferences, platform.scheduler, analytics))
    , m_model(std::make_unique<DockModel>(DockModel::Services{
          platform.workspace, platform.catalog, platform.accessibility, platform.preferences,
          platform.scheduler, platform.log, *m_analytics, kOwnBundleID}))
    , m_style(std::make_unique<DockStyle>(platform.preferences, platform.screens, true))
    , m_hotKeys(platform.hotKeys, this) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    m_analytics->flushDailySwitches();
    if (m_model->isFirstRun())
        m_analytics->capture(QStringLiteral("corvane_first_launch"), {});
    applyShortcuts();
    followStyle();
    m_platform.log.write(
        SystemLog::Level::Info, QStringLiteral("launch"),
        QStringLiteral("Corvane is running with %1 groups").arg(m_model->groups().size()));
}

void AppDelegate::showSettings() {
    // Until the settings window exists, say so where a user who started Corvane from a
    // terminal will look.
    m_platform.log.write(SystemLog::Level::Info, QStringLiteral("settings"),
                         QStringLiteral("The settings window is not available in this version"));
}

void AppDelegate::applyShortcuts() {
    m_hotKeys.unregisterAll();
    if (!m_style->optionShortcuts())
        return;
    for (std::size_t i = 0; i < kDigitKeys.size(); ++i) {
        // The position is looked up when the key is pressed, so reordering groups
        // needs no re-registration.
        const bool registered = m_hotKeys.registerHotKey(
            {kDigitKeys[i], Qt::AltModifier}, [this, i] { m_model->select(static_cast<int>(i)); });
        if (!registered)
            m_platform.log.write(SystemLog::Level::Error, QStringLiteral("shortcuts"),
                                 QStringLiteral("Corvane: %1+%2 is taken by another app; "
                                                "shortcut disabled")
                                     .arg(PlatformTexts::shortcutModifier())
                                     .arg(i + 1));
    }
}

void AppDelegate::followStyle() {
    // Changes arrive after they are stored; the shell's reaction still runs as a task of
    // its own, so a setter never re-enters the panels or the shortcut registry.
    const auto react = [this] { m_platform.scheduler.soon(this, [this] { applyShortcuts(); }); };
    connect(m_style.get(), &DockStyle::edgeChanged, this, react);
    connect(m_style.get(), &DockStyle::optionShortcutsChanged, this, react);
    connect(m_style.get(), &DockStyle::menuBarFoldChanged, this, react);
    connect(m_style.get(), &DockStyle::barHiddenChanged, this, react);
}

} // namespace corvane
