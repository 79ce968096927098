/*
 * Builds the General form once, in the constructor, and from then on only copies state into it. A
 * switch writes straight to DockStyle, the preferences store, the system dock or the login item.
 * Display changes come back through DockStyle's signals to refresh(), which recomputes texts,
 * switch positions and row visibility with the controls' signals blocked, so nothing is written
 * back. The state of the dock and the login item is not observed: it is read before build(), kept
 * in members and updated by the handlers that change it.
 */
#include "settings/GeneralSettings.h"

#include "bar/DockStyle.h"
#include "platform/PlatformTexts.h"
#include "platform/PreferencesStore.h"
#include "platform/SystemDock.h"
#include "settings/PositionPicker.h"
#include "settings/SettingsForm.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace corvane {

using SettingsForm::Section;
using SettingsForm::SettingLabel;
using SettingsForm::Toggle;

namespace {

const QString kShareUsageKey = QStringLiteral("shareUsageData");
const QString kDeveloperModeKey = QStringLiteral("developerMode");

Toggle* toggle(const char* name) {
    auto* control = new Toggle;
    control->setObjectName(QLatin1String(name));
    return control;
}

QString foldTitle(MenuBarFold fold) {
    switch (fold) {
    case MenuBarFold::Never:
        return QStringLiteral("Never");
    case MenuBarFold::WithNotch:
        return QStringLiteral("On notched screens");
    case MenuBarFold::Always:
        return QStringLiteral("Always");
    }
    return {};
}

} // namespace

GeneralSettings::GeneralSettings(Services services, std::function<void()> showOnboarding,
                                 Confirm confirm, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_showOnboarding(std::move(showOnboarding))
    , m_confirm(std::move(confirm)) {
    // These reads come before build(), which makes the dock switch only when m_dockAvailable is
    // true, and before refresh(), which shows the kept values. The dock is asked whether it is
    // tucked away only when it is available; otherwise the answer stays false.
    m_dockAvailable = m_services.dock.isAvailable();
    m_hideSystemDock = m_dockAvailable && m_services.dock.isTuckedAway();
    m_loginStatus = m_services.loginItem.status();
    build();
    refresh();
    DockStyle& style = m_services.style;
    for (const auto changed :
         {&DockStyle::barHiddenChanged, &DockStyle::compactChanged,
          &DockStyle::alwaysShowNamesChanged, &DockStyle::optionShortcutsChanged})
        connect(&style, changed, this, &GeneralSettings::refresh);
    connect(&style, &DockStyle::edgeChanged, this, &GeneralSettings::refresh);
    connect(&style, &DockStyle::menuBarFoldChanged, this, &GeneralSettings::refresh);
    connect(&style, &DockStyle::namesShownByDefaultChanged, this, &GeneralSettings::refresh);
}

// The whole form, as tall as its rows: the settings window scrolls it.
void GeneralSettings::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(18);
    // Adds a titled section and records it in m_sections, so the order of the calls below is both
    // the order on screen and the order visibleSections() reports.
    const auto section = [&](const QString& header) {
        auto* added = new Section(header);
        added->setObjectName(header);
        column->addWidget(added);
        m_sections.push_back(added);
        return added;
    };
    // The handlers below capture the DockStyle this reference is bound to, not the local name, so
    // they outlast build(); the style has to live as long as the form.
    DockStyle& style = m_services.style;

    Section* bar = section(QStringLiteral("Group bar"));
    m_showBarLabel = new SettingLabel(QStringLiteral("Show the group bar"), {});
    m_showBar = toggle("showBar");
    bar->addRow(m_showBarLabel, m_showBar);
    connect(m_showBar, &Toggle::toggled, this, [&style](bool on) { style.setBarHidden(!on); });

    m_position = section(QStringLiteral("Position"));
    m_position->addWide(new PositionPicker(style));

    m_appearance = section(QStringLiteral("Appearance"));
    m_fold = new QComboBox;
    m_fold->setObjectName(QStringLiteral("fold"));
    // Each entry carries its enum value as item data, because leaving out the notch entry shifts
    // the indexes: for a list running Never, WithNotch, Always, index 1 is then Always. The
    // handler below therefore reads the data and not the index.
    for (const MenuBarFold fold : allMenuBarFolds)
        if (fold != MenuBarFold::WithNotch || PlatformTexts::screensMayHaveNotch())
            m_fold->addItem(foldTitle(fold), static_cast<int>(fold));
    m_foldRow = m_appearance->addRow(
        new SettingLabel(QStringLiteral("Shrink until pointed at"), PlatformTexts::foldDetail()),
        m_fold);
    connect(m_fold, &QComboBox::activated, this, [this, &style](int index) {
        style.setMenuBarFold(static_cast<MenuBarFold>(m_fold->itemData(index).toInt()));
    });
    m_compact = toggle("compact");
    m_compactRow = m_appearance->addRow(
        new SettingLabel(QStringLiteral("Compact"),
                         QStringLiteral("Smaller icons. Groups show without app counts or "
                                        "shortcuts.")),
        m_compact);
    connect(m_compact, &Toggle::toggled, this, [&style](bool on) { style.setCompact(on); });
    m_names = toggle("names");
    m_namesRow = m_appearance->addRow(
        new SettingLabel(QStringLiteral("Show group names"),
                         QStringLiteral("Names next to group icons. Takes more room.")),
        m_names);
    connect(m_names, &Toggle::toggled, this, [&style](bool on) { style.setAlwaysShowNames(on); });

    Section* switching = section(QStringLiteral("Switching groups"));
    m_shortcuts = toggle("shortcuts");
    m_shortcutsLabel =
        new SettingLabel(PlatformTexts::shortcutsTitle(), PlatformTexts::shortcutsDetail());
    switching->addRow(m_shortcutsLabel, m_shortcuts);
    connect(m_shortcuts, &Toggle::toggled, this,
            [&style](bool on) { style.setOptionShortcuts(on); });

    Section* system = section(QStringLiteral("System"));
    // Without an available dock the row is not made and m_hideDock stays null, which refresh()
    // tests for.
    if (m_dockAvailable) {
        m_hideDock = toggle("hideDock");
        system->addRow(new SettingLabel(PlatformTexts::hideDockTitle(),
                                        QStringLiteral("It stays out of the way and won't pop "
                                                       "up. Turn this off to bring it back.")),
                       m_hideDock);
        connect(m_hideDock, &Toggle::toggled, this, [this](bool on) {
            // The commands run first; the switch stays where the user put it whatever
            // they did.
            if (on)
                m_services.dock.tuckAway();
            else
                m_services.dock.restore();
            // Remembered because refresh() sets the switch from this member and does not ask the
            // dock again; without it the next style change would flip the switch back.
            m_hideSystemDock = on;
        });
    }
    m_openAtLogin = toggle("openAtLogin");
    system->addRow(new SettingLabel(QStringLiteral("Open at login"),
                                    QStringLiteral("Start Corvane when you log in.")),
                   m_openAtLogin);
    connect(m_openAtLogin, &Toggle::toggled, this, &GeneralSettings::setOpenAtLogin);
    m_shareUsage = toggle("shareUsage");
    system->addRow(new SettingLabel(QStringLiteral("Share anonymous usage data"),
                                    QStringLiteral("Anonymous counts like how often you switch "
                                                   "groups. Never your apps or windows.")),
                   m_shareUsage);
    connect(m_shareUsage, &Toggle::toggled, this,
            [this](bool on) { m_services.preferences.setObject(kShareUsageKey, on); });
    // Only a login item that waits for approval elsewhere needs this; XDG autostart never does.
    m_approvalRow = system->addRow(
        new SettingLabel(QStringLiteral("Approve Corvane in Login Items to finish."), {}));
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("loginError"));
    m_error->setWordWrap(true);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, QColor(0xd7, 0x26, 0x1e));
    m_error->setPalette(red);
    m_errorRow = system->addWide(m_error);

    m_developer = section(QStringLiteral("Developer"));
    auto* showAgain = new QPushButton(QStringLiteral("Show Again…"));
    showAgain->setObjectName(QStringLiteral("showOnboardingAgain"));
    m_developer->addRow(new SettingLabel(QStringLiteral("Onboarding"), {}), showAgain);
    connect(showAgain, &QPushButton::clicked, this, &GeneralSettings::askToShowOnboarding);

    column->addStretch(1);
}

void GeneralSettings::refresh() {
    const DockStyle& style = m_services.style;
    const bool shown = !style.barHidden();
    // Setting a switch from code could emit the signal its handler listens to, so these stay
    // silent until the function returns. Otherwise setting m_openAtLogin could call
    // setOpenAtLogin(), which calls refresh() again.
    const QSignalBlocker blockers[] = {QSignalBlocker(m_showBar),   QSignalBlocker(m_fold),
                                       QSignalBlocker(m_compact),   QSignalBlocker(m_names),
                                       QSignalBlocker(m_shortcuts), QSignalBlocker(m_openAtLogin),
                                       QSignalBlocker(m_shareUsage)};

    const std::vector<int> taken =
        m_services.takenShortcuts ? m_services.takenShortcuts() : std::vector<int>();
    m_shortcutsLabel->setDetail(style.optionShortcuts() && !taken.empty()
                                    ? PlatformTexts::takenShortcutsDetail(taken)
                                    : PlatformTexts::shortcutsDetail());

    m_showBar->setChecked(shown);
    // There are three cases: the bar is shown; it is hidden with shortcuts on and none taken,
    // where the text names the shortcut range and the status icon; or it is hidden otherwise,
    // where it names the status icon alone. One taken shortcut is enough for the last case, as the
    // text would offer the whole range.
    if (shown)
        m_showBarLabel->setDetail(
            QStringLiteral("Your groups, and the apps in the current group."));
    else if (style.optionShortcuts() && taken.empty())
        m_showBarLabel->setDetail(
            QStringLiteral("Hidden. Switch groups with %1 or %2. To get "
                           "back here, open Corvane again.")
                .arg(PlatformTexts::shortcutRange(), PlatformTexts::statusIconName()));
    else
        m_showBarLabel->setDetail(QStringLiteral("Hidden. Switch groups from %1. To get back "
                                                 "here, open Corvane again.")
                                      .arg(PlatformTexts::statusIconName()));

    m_position->setVisible(shown);
    m_appearance->setVisible(shown);
    const bool top = style.edge() == DockEdge::Top;
    // A bar on the top edge offers folding and hides Compact; on another edge it is the reverse.
    // The names row goes when the style already shows names by default. The rows are set even
    // while the whole section is hidden, so they are right when it comes back.
    m_appearance->setRowVisible(m_foldRow, top);
    m_appearance->setRowVisible(m_compactRow, !top);
    m_appearance->setRowVisible(m_namesRow, !style.namesShownByDefault());
    // Without notches, folding "on notched screens" is never folding, and shown as such.
    const MenuBarFold fold =
        style.menuBarFold() == MenuBarFold::WithNotch && !PlatformTexts::screensMayHaveNotch()
            ? MenuBarFold::Never
            : style.menuBarFold();
    // The notch setting has to be mapped to Never first: without notches its entry is not in the
    // box, findData() would give -1 and the box would show no choice.
    m_fold->setCurrentIndex(m_fold->findData(static_cast<int>(fold)));
    m_compact->setChecked(style.compact());
    m_names->setChecked(style.alwaysShowNames());
    m_shortcuts->setChecked(style.optionShortcuts());

    if (m_hideDock) {
        const QSignalBlocker blocker(m_hideDock);
        m_hideDock->setChecked(m_hideSystemDock);
    }
    m_openAtLogin->setChecked(m_loginStatus == LoginItem::Status::Enabled);
    const QVariant share = m_services.preferences.object(kShareUsageKey);
    // An invalid QVariant means the key has no value, which counts as sharing switched on; only a
    // stored value that converts to false switches it off.
    m_shareUsage->setChecked(!share.isValid() || share.toBool());
    m_approvalRow->setVisible(m_loginStatus == LoginItem::Status::RequiresApproval);
    m_error->setText(m_loginError.value_or(QString()));
    m_errorRow->setVisible(m_loginError.has_value());

    m_developer->setVisible(m_services.preferences.object(kDeveloperModeKey).toBool());
}

void GeneralSettings::showEvent(QShowEvent* event) {
    // The developer switch is read whenever the tab comes on screen.
    refresh();
    QWidget::showEvent(event);
}

// Keeps the error for refresh() to show. An empty result clears an earlier message, so the error
// row goes away after a try that reports none.
void GeneralSettings::setOpenAtLogin(bool enabled) {
    m_loginError = m_services.loginItem.setEnabled(enabled);
    // The switch shows what the system says now, which may not be what was asked for.
    m_loginStatus = m_services.loginItem.status();
    refresh();
}

// The question is asked before m_showOnboarding is tested. m_confirm must hold a function, while
// m_showOnboarding may be empty, and then agreeing does nothing.
void GeneralSettings::askToShowOnboarding() {
    if (m_confirm(QStringLiteral("Show the onboarding again?"),
                  QStringLiteral("Finishing step 2 replaces your groups with the two it makes."),
                  QStringLiteral("Show Onboarding")) &&
        m_showOnboarding)
        m_showOnboarding();
}

// isVisibleTo(this) tells whether a section would show if the form did, so the answer holds while
// the tab is off screen, where isVisible() would be false for every section.
QStringList GeneralSettings::visibleSections() const {
    QStringList headers;
    for (const Section* section : m_sections)
        if (section->isVisibleTo(this))
            headers << section->header();
    return headers;
}

} // namespace corvane
