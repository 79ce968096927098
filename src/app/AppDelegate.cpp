#include "app/AppDelegate.h"

#include "analytics/Analytics.h"
#include "app/StatusIcon.h"
#include "app/StatusMenu.h"
#include "bar/BarContext.h"
#include "bar/DockPanel.h"
#include "bar/DockPlacement.h"
#include "bar/DockStyle.h"
#include "bar/DockView.h"
#include "bar/MenuBar.h"
#include "bar/MenuBarHalf.h"
#include "bar/MenuBarHover.h"
#include "model/DockModel.h"
#include "onboarding/OnboardingWindow.h"
#include "platform/DesktopStatusMenu.h"
#include "platform/PlatformTexts.h"
#include "platform/Scheduler.h"
#include "platform/ScreenService.h"
#include "platform/SystemLog.h"
#include "platform/Workspace.h"
#include "settings/SettingsWindow.h"
#include "symbols/AppIcon.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>

#include <array>
#include <utility>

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
    , m_prompts(platform.catalog, AppIcon::icon())
    , m_hotKeys(platform.hotKeys, this)
    , m_settings(std::make_unique<SettingsWindow>(SettingsWindow::Services{
          *m_model, *m_style, m_prompts, m_platform, [this] { return desktopChecks(); },
          [this] { return m_takenShortcuts; }}))
    , m_onboarding(std::make_unique<OnboardingWindow>(
          OnboardingView::Services{*m_model, platform.workspace, platform.catalog, *m_analytics,
                                   platform.loginItem, [this] { return m_prompts.pickApps(); },
                                   kOwnBundleID, [this] { return m_takenShortcuts; }})) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    m_analytics->flushDailySwitches();
    if (m_model->isFirstRun())
        m_analytics->capture(QStringLiteral("corvane_first_launch"), {});
    m_settings->onShowOnboarding = [this] { m_onboarding->show(); };
    // Before the bar exists, so the first thing a new user sees is what the bar is for.
    // It lists the running applications to start the groups with.
    if (m_model->isFirstRun()) {
        m_platform.workspace.readRunningApplications();
        m_onboarding->show();
    }
    createPanels();
    showPanels();
    // What is on screen goes to the window manager now: it maps the panels while the rest
    // of the launch runs, all of which still ends before the event loop can take a key.
    m_platform.panels.sendPending();
    // The bar sizes itself from the menu bar it hangs in, so a new screen setup (another
    // resolution, a panel added or moved) means measuring again and moving the panels.
    connect(&m_platform.screens, &ScreenService::screensChanged, this, [this] {
        m_style->setMenuBar(MenuBar::geometry(m_platform.screens));
        // The edge bar fits itself to the room the screen leaves it.
        if (m_panel)
            m_panel->hostingView().rootView().requestRebuild();
        showPanels();
    });
    // The shortcuts first: whether the tray's absence is worth a word depends on them.
    applyShortcuts();
    // A desktop's way in may open later (GNOME's extension turned on): the keys follow.
    m_desktopAvailable = m_platform.workspace.windowManager().unavailable.isEmpty();
    connect(&m_platform.workspace, &Workspace::windowManagerChanged, this, [this] {
        const bool available = m_platform.workspace.windowManager().unavailable.isEmpty();
        if (available == m_desktopAvailable)
            return;
        m_desktopAvailable = available;
        if (available)
            m_platform.log.write(SystemLog::Level::Info, QStringLiteral("desktop"),
                                 QStringLiteral("Corvane can switch windows on this desktop now"));
        applyShortcuts();
        // Gone in the middle of a switch, which may have been cut short: once it is back,
        // the screen shows the active group. (GNOME turns the extension off at every screen
        // lock; a calm return changes nothing on screen.)
        if (!available)
            m_desktopLost = m_model->isSwitching();
        else if (std::exchange(m_desktopLost, false))
            m_model->showActiveGroup();
    });
    createStatusItem();
    followStyle();
    QCoreApplication::instance()->installEventFilter(this);
    // Last: nothing before needs the running applications, and the bar, drawn once its
    // panels are mapped and the event loop runs, marks them all the same. Read earlier,
    // they would put about 5 ms of the main thread before the panels go out.
    m_platform.workspace.readRunningApplications();
    m_model->finishInterruptedSwitch();
    m_platform.log.write(
        SystemLog::Level::Info, QStringLiteral("launch"),
        QStringLiteral("Corvane is running with %1 groups").arg(m_model->groups().size()));
}

void AppDelegate::createStatusItem() {
    // Made even without a tray: at login Corvane often starts before the desktop's panel,
    // and the icon goes into whichever tray starts later, again after a restart.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        const bool keysWork = m_style->optionShortcuts() && m_takenShortcuts.empty() &&
                              m_platform.workspace.windowManager().unavailable.isEmpty();
        m_platform.log.write(
            SystemLog::Level::Info, QStringLiteral("status"),
            QStringLiteral("No system tray yet: the icon appears once one "
                           "starts. Until then, switch groups with %1the bar "
                           "or corvane --select")
                .arg(keysWork ? PlatformTexts::shortcutModifier() + QStringLiteral("+1…9, ")
                              : QString()));
    }
    m_statusMenu = std::make_unique<QMenu>();
    // Built afresh each time it opens, so it always shows the current groups.
    connect(m_statusMenu.get(), &QMenu::aboutToShow, this, &AppDelegate::updateStatusMenu);
    m_statusItem = std::make_unique<QSystemTrayIcon>(trayIcon());
    m_statusItem->setToolTip(QStringLiteral("Corvane"));
    m_statusItem->setContextMenu(m_statusMenu.get());
    // A plain click opens the menu too, as the only thing the icon offers.
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Two quick clicks arrive as a double click: still a click on the icon.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    m_statusMenu->popup(QCursor::pos());
            });
    m_statusItem->show();

    connect(&m_platform.statusMenu, &DesktopStatusMenu::chosen, this, [this](int index) {
        if (const auto actions = m_statusMenu->actions(); index >= 0 && index < actions.size())
            actions[index]->trigger();
    });
    for (const auto changed : {&DockModel::groupsChanged, &DockModel::activeIDChanged})
        connect(m_model.get(), changed, this, &AppDelegate::updateDesktopStatusMenuSoon);
    updateDesktopStatusMenuSoon();
}

void AppDelegate::updateDesktopStatusMenuSoon() {
    if (std::exchange(m_desktopStatusMenuQueued, true))
        return;
    m_platform.scheduler.soon(this, [this] {
        m_desktopStatusMenuQueued = false;
        // One menu in one place: where a tray shows the icon, the desktop draws none.
        std::vector<DesktopStatusMenu::Item> items;
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            // The tray's own menu, so the two never differ; its positions are what a
            // choice names.
            updateStatusMenu();
            for (const QAction* action : m_statusMenu->actions())
                items.push_back({action->isSeparator() ? QString() : action->text(),
                                 action->isEnabled(), action->isCheckable(), action->isChecked()});
        }
        m_platform.statusMenu.show(items);
    });
}

void AppDelegate::updateStatusMenu() {
    StatusMenu::rebuild(*m_statusMenu, *m_model, *m_style,
                        {[this] { newGroup(); }, [this] { showSettings(); },
                         [this] { checkForUpdates(); }, [this] { quit(); }});
}

void AppDelegate::quit() {
    if (std::exchange(m_quitting, true)) {
        QCoreApplication::quit();
        return;
    }
    m_platform.log.write(SystemLog::Level::Info, QStringLiteral("quit"),
                         QStringLiteral("Corvane is quitting: the windows it hid come back"));
    for (DockPanel* panel : {m_panel.get(), m_groupsHalf.get(), m_appsHalf.get()})
        if (panel)
            panel->orderOut();
    // A minimised window is easily taken for a lost one (GNOME shows it only in the
    // overview): what Corvane hid does not outlive it.
    m_model->giveBackHidden([] { QCoreApplication::quit(); });
}

void AppDelegate::newGroup() {
    // Cancelled or left blank, the prompt answers nothing and no group is made.
    m_model->addGroup(true, [this] { return m_prompts.text(QStringLiteral("New group"), {}); });
}

void AppDelegate::checkForUpdates() {
    // No release feed is configured for Linux builds: packages bring the updates.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Check for Updates"),
                                QStringLiteral("Corvane is updated by your package manager."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowIcon(AppIcon::icon());
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->show();
    box->raise();
    box->activateWindow();
}

void AppDelegate::showSettings() {
    m_settings->show();
}

std::vector<PermissionSettings::Check> AppDelegate::desktopChecks() const {
    return PermissionSettings::desktopChecks(
        {m_platform.workspace.windowManager(), m_style->optionShortcuts(), m_takenShortcuts,
         QSystemTrayIcon::isSystemTrayAvailable(),
         [&workspace = m_platform.workspace] { workspace.applyRemedy(); }});
}

void AppDelegate::applyShortcuts() {
    m_hotKeys.unregisterAll();
    m_takenShortcuts.clear();
    // Where Corvane has no way into the desktop, no key is "taken by another app": the
    // Permissions tab says what is missing instead.
    if (!m_style->optionShortcuts() || !m_platform.workspace.windowManager().unavailable.isEmpty())
        return;
    for (std::size_t i = 0; i < kDigitKeys.size(); ++i) {
        // The position is looked up when the key is pressed, so reordering groups
        // needs no re-registration.
        const bool registered = m_hotKeys.registerHotKey(
            {kDigitKeys[i], Qt::AltModifier}, [this, i] { m_model->select(static_cast<int>(i)); });
        if (!registered) {
            m_takenShortcuts.push_back(static_cast<int>(i) + 1);
            m_platform.log.write(SystemLog::Level::Error, QStringLiteral("shortcuts"),
                                 QStringLiteral("Corvane: %1+%2 is taken by another app; "
                                                "shortcut disabled")
                                     .arg(PlatformTexts::shortcutModifier())
                                     .arg(i + 1));
        }
    }
}

void AppDelegate::createPanels() {
    m_bar = std::make_unique<BarContext>(
        *m_model, *m_style, m_prompts, m_platform.catalog,
        BarContext::Actions{[this] { showSettings(); }, [this] { quit(); }});
    const ScreenService& screens = m_platform.screens;
    m_groupsHalf = std::make_unique<DockPanel>(
        new MenuBarHalf(MenuBarHalf::Side::Groups, *m_bar,
                        [&screens] { return DockPlacement::groupsHalfRoom(screens); }),
        PanelWindows::Level::MenuBar,
        [&screens](const QSizeF& size) { return DockPlacement::groupsHalf(screens, size); },
        m_platform.panels, screens);
    m_appsHalf = std::make_unique<DockPanel>(
        new MenuBarHalf(MenuBarHalf::Side::Apps, *m_bar,
                        [&screens] { return DockPlacement::appsHalfRoom(screens); }),
        PanelWindows::Level::MenuBar,
        [&screens](const QSizeF& size) { return DockPlacement::appsHalf(screens, size); },
        m_platform.panels, screens);
    m_menuBarHover = std::make_unique<MenuBarHover>(
        *m_style, screens, m_platform.pointerMotion, m_platform.scheduler, [this] {
            std::vector<QRectF> frames;
            for (const DockPanel* half : {m_groupsHalf.get(), m_appsHalf.get()}) {
                if (half->isPanelVisible())
                    frames.push_back(half->frame());
            }
            return frames;
        });
}

DockPanel& AppDelegate::edgePanel() {
    // Made when first needed: a bar that stays in the menu bar never pays for it.
    if (m_panel)
        return *m_panel;
    const ScreenService& screens = m_platform.screens;
    // Each callback reads the edge, or measures the menu bar, afresh at every call.
    m_panel = std::make_unique<DockPanel>(
        new DockView(
            *m_bar,
            [this, &screens] { return DockPlacement::floatingRoom(screens, m_style->edge()); }),
        PanelWindows::Level::Floating,
        [this, &screens](const QSizeF& size) {
            return DockPlacement::floating(screens, m_style->edge(), size);
        },
        m_platform.panels, screens);
    return *m_panel;
}

void AppDelegate::showPanels() {
    const bool hidden = m_style->barHidden();
    const bool inMenuBar = m_style->edge() == DockEdge::Top;
    const auto show = [](DockPanel* panel, bool shown) {
        if (shown)
            panel->orderFrontRegardless();
        else if (panel)
            panel->orderOut();
    };
    const bool onEdge = !hidden && !inMenuBar;
    show(onEdge ? &edgePanel() : m_panel.get(), onEdge);
    show(m_groupsHalf.get(), !hidden && inMenuBar);
    show(m_appsHalf.get(), !hidden && inMenuBar);
    m_menuBarHover->update();
}

QIcon AppDelegate::trayIcon() const {
    // The tray sits on the desktop's panel, drawn in the desktop theme's colours.
    return StatusIcon::image(m_style->edge(),
                             QGuiApplication::palette().color(QPalette::WindowText));
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    // A light or dark desktop theme chosen while Corvane runs.
    if (watched == QCoreApplication::instance() &&
        event->type() == QEvent::ApplicationPaletteChange && m_statusItem)
        m_statusItem->setIcon(trayIcon());
    return QObject::eventFilter(watched, event);
}

void AppDelegate::followStyle() {
    // Changes arrive after they are stored; the shell's reaction still runs as a task of
    // its own, so a setter never re-enters the panels or the shortcut registry.
    const auto react = [this] {
        m_platform.scheduler.soon(this, [this] {
            showPanels();
            applyShortcuts();
            if (m_statusItem)
                m_statusItem->setIcon(trayIcon());
        });
    };
    connect(m_style.get(), &DockStyle::edgeChanged, this, react);
    connect(m_style.get(), &DockStyle::optionShortcutsChanged, this, react);
    connect(m_style.get(), &DockStyle::menuBarFoldChanged, this, react);
    connect(m_style.get(), &DockStyle::barHiddenChanged, this, react);
}

} // namespace corvane
