/*
 * Drives the settings tabs and the settings window as a user would, over fake desktop services,
 * and checks what reaches the dock model, the style, the stored preferences and the fakes. A test
 * first calls start(), which stores the groups and makes the model and the style, then opens one
 * tab alone or the whole window on top of them. Clicks, key presses and direct calls go in through
 * widgets found by object name. Questions the tabs would put to the user are answered from fixture
 * fields, which a test can change between two clicks.
 */
#include "../model/DockModelFixture.h"
#include "../support/Contrast.h"
#include "../support/Keyboard.h"
#include "../support/WidgetTexts.h"
#include "bar/DockStyle.h"
#include "platform/OfflineServices.h"
#include "platform/Platform.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeHotKeyService.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreenService.h"
#include "prompts/Prompts.h"
#include "settings/GeneralSettings.h"
#include "settings/GroupSettings.h"
#include "settings/PermissionSettings.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <set>

namespace corvane {
namespace {

using SettingsForm::Toggle;

// Holds the fakes, the model's style and the scripted answers for one test. The tabs get callbacks
// that capture this fixture and read its fields when called, so a tab must not outlive the test
// body, and a field changed after the tab is made still counts at the next question.
class SettingsTest : public DockModelFixture {
protected:
    // Stores the groups and the active group's id before makeModel(), so that the model starts
    // from them; start({Work, Personal}, 1) makes Personal active. The style comes last. The other
    // helpers dereference the model or the style, so this has to run before them.
    void start(const std::vector<AppGroup>& groups, std::optional<std::size_t> active = 0) {
        storeGroups(groups);
        // An index past the end stores no active group. That covers the default index 0 with an
        // empty list, where groups[0] would be out of range.
        if (active && *active < groups.size())
            preferences.setObject("activeGroup",
                                  QString::fromStdString(groups[*active].id.string()));
        makeModel();
        style = std::make_unique<DockStyle>(preferences, screens, true);
    }

    // Each call draws a new random id, so groups with equal names stay distinct. Tests therefore
    // read ids back from the model or find groups by position.
    static AppGroup group(const std::string& name, std::vector<std::string> apps = {}) {
        return AppGroup{Uuid::random(), name, std::move(apps), std::nullopt};
    }

    // Makes the General tab on its own and shows it at once. Each call builds a new tab, which
    // lets a test change the style, the preferences or a fake and then see what a freshly opened
    // tab makes of it.
    std::unique_ptr<GeneralSettings> general() {
        auto tab = std::make_unique<GeneralSettings>(
            GeneralSettings::Services{*style, preferences, dock, loginItem,
                                      [this] { return takenShortcuts; }},
            [this] { ++onboardingShown; },
            [this](const QString& message, const QString&, const QString&) {
                // The message is recorded before the answer is given, so a refused question can be
                // checked for its wording too.
                asked << message;
                return agree;
            });
        tab->show();
        return tab;
    }

    // Makes the Groups tab but leaves showing it to the caller, unlike general(). The three
    // questions ask for a new group's name, for a confirmation and for the apps to add.
    std::unique_ptr<GroupSettings> groups() {
        GroupQuestions questions{[this] { return typedName; },
                                 [this](const QString& message, const QString&) {
                                     asked << message;
                                     return agree;
                                 },
                                 [this] { return picked; }};
        return std::make_unique<GroupSettings>(*model, questions);
    }

    // The settings window over the fake desktop, not yet made.
    SettingsWindow settingsWindow() {
        return SettingsWindow({*model, *style, prompts, platform, {}});
    }

    // Searches all descendants for one with this object name that is also a T. The result is null
    // when nothing matches, which some tests use to check that a control was not made at all;
    // others must check it before use if it may be missing.
    template <class T = QWidget>
    static T* child(const QWidget& view, const char* name) {
        return view.findChild<T*>(QLatin1String(name));
    }

    // Group names in the model's order, so one comparison covers additions, deletions and
    // reordering.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const AppGroup& each : model->groups())
            result.push_back(each.name);
        return result;
    }

    FakeScreenService screens;
    FakeSystemDock dock;
    FakeLoginItem loginItem;
    FakeHotKeyService hotKeys;
    FakePanelWindows panels;
    OfflinePointerMotion pointerMotion;
    DesktopStatusMenu statusMenu;
    // Initialised from the fakes above and from those the base fixture holds. Members are
    // constructed in the order they are declared, so this has to stay below the fakes it names.
    const Platform platform{workspace,     catalog,     accessibility, hotKeys, screens,
                            pointerMotion, preferences, scheduler,     log,     panels,
                            dock,          loginItem,   statusMenu};
    const Prompts prompts{catalog};
    // Empty until start() fills it. It is declared after the screens it is built on, so it is
    // destroyed before them.
    std::unique_ptr<DockStyle> style;
    int onboardingShown = 0;
    // The answer to every confirmation, yes unless a test says otherwise.
    bool agree = true;
    std::vector<int> takenShortcuts;
    // Grows through the whole test and is not cleared between questions, so index 0 is the first
    // question asked.
    QStringList asked;
    // No value stands for a name question that was cancelled.
    std::optional<std::string> typedName;
    std::vector<std::string> picked;
};

// General tab -------------------------------------------------------------------------

TEST_F(SettingsTest, TheGeneralTabShowsTheSectionsAndRowsThatApply) {
    struct Case {
        bool hidden;
        DockEdge edge;
        bool compact;
        bool developer;
        QStringList sections;
        bool fold, compactRow, namesRow;
    };
    const QStringList all{"Group bar", "Position", "Appearance", "Switching groups", "System"};
    const QStringList hiddenBar{"Group bar", "Switching groups", "System"};
    // The last three flags say which rows show. Fold belongs to the top edge and compact to the
    // others. The names row is missing in just one visible case, a bottom bar that is not compact:
    // the same bar made compact gains it, and a left bar has it without being compact. Hiding the
    // bar drops Position and Appearance, and developer mode adds its section at the end.
    const Case cases[] = {
        {false, DockEdge::Top, false, false, all, true, false, true},
        {false, DockEdge::Bottom, false, false, all, false, true, false},
        {false, DockEdge::Bottom, true, false, all, false, true, true},
        {false, DockEdge::Left, false, false, all, false, true, true},
        {true, DockEdge::Bottom, false, false, hiddenBar, false, false, false},
        {true, DockEdge::Top, false, true, hiddenBar + QStringList{"Developer"}, false, false,
         false},
    };
    start({group("Work")});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << rawValue(c.edge).toStdString() << " hidden " << c.hidden
                                        << " compact " << c.compact);
        // The style and the preference are set before the tab is made, so each case checks a tab
        // opened in that state and not one that followed the changes.
        style->setEdge(c.edge);
        style->setCompact(c.compact);
        style->setBarHidden(c.hidden);
        preferences.setObject("developerMode", c.developer);
        const auto tab = general();
        EXPECT_EQ(tab->visibleSections(), c.sections);
        // Without a bar the rows' sections are gone, so the three row flags are not read for these
        // cases.
        if (c.hidden)
            continue;
        // Visibility is asked relative to the tab, so the answer depends on the row and the
        // sections around it and not on whether the tab itself is on screen.
        EXPECT_EQ(child(*tab, "fold")->isVisibleTo(tab.get()), c.fold);
        EXPECT_EQ(child(*tab, "compact")->isVisibleTo(tab.get()), c.compactRow);
        EXPECT_EQ(child(*tab, "names")->isVisibleTo(tab.get()), c.namesRow);
    }
}

TEST_F(SettingsTest, TheHiddenBarDetailNamesTheShortcutsOnlyWhenTheyAreOn) {
    start({group("Work")});
    style->setBarHidden(true);
    const auto tab = general();
    // Finds the label again on each call, so the text read after the click is the current one even
    // if the click made the row anew. The first SettingLabel in the tab is the one for the bar
    // switch.
    const auto detail = [&] { return tab->findChild<SettingsForm::SettingLabel*>()->detail(); };
    EXPECT_TRUE(detail().contains(QStringLiteral("Alt+1 to Alt+9"))) << detail().toStdString();
    // The shortcuts are on at first, as the text above shows, so one click turns them off.
    child<Toggle>(*tab, "shortcuts")->click();
    EXPECT_FALSE(style->optionShortcuts());
    EXPECT_FALSE(detail().contains(QStringLiteral("Alt+1"))) << detail().toStdString();
    EXPECT_TRUE(detail().startsWith(QStringLiteral("Hidden. Switch groups from the tray icon.")));
}

TEST_F(SettingsTest, ShortcutsAnotherProgramHoldsAreNamedAndNeverOffered) {
    start({group("Work")});
    style->setBarHidden(true);
    // Set before the tab is made. All nine keys are taken, so the detail gives them as one range
    // and points to the other ways to switch.
    takenShortcuts = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const auto tab = general();
    // Finds a row by the start of its title, since the labels are told apart here by text and not
    // by object name. No match gives an empty string.
    const auto detail = [&](const char* title) {
        for (const auto* label : tab->findChildren<SettingsForm::SettingLabel*>())
            if (label->title().startsWith(QLatin1String(title)))
                return label->detail();
        return QString();
    };
    EXPECT_EQ(detail("Use Alt+1"), QStringLiteral("Another program holds Alt+1 to Alt+9: switch "
                                                  "with the bar, the tray or corvane --select."));
    EXPECT_FALSE(detail("Show").contains(QStringLiteral("Alt+"))) << detail("Show").toStdString();
}

TEST_F(SettingsTest, TheSwitchesAndThumbnailsChangeTheBarAtOnce) {
    start({group("Work")});
    // The compact switch is not shown for a bar at the top, so the bar is moved to the bottom
    // first.
    style->setEdge(DockEdge::Bottom);
    const auto tab = general();
    child<Toggle>(*tab, "compact")->click();
    EXPECT_TRUE(style->compact());
    EXPECT_TRUE(preferences.object("dockCompact").toBool());
    // Compact bars hide names by default: the names switch appears.
    EXPECT_TRUE(child(*tab, "names")->isVisibleTo(tab.get()));

    // The thumbnails are found by the text they carry. The list is complete before the first
    // click, so a click cannot disturb the search.
    for (QAbstractButton* thumbnail : tab->findChildren<QAbstractButton*>()) {
        if (thumbnail->text() == QStringLiteral("Left"))
            thumbnail->click();
    }
    EXPECT_EQ(style->edge(), DockEdge::Left);

    // The switch says the opposite of the stored value: checked means shown, so this click sets
    // barHidden to true.
    child<Toggle>(*tab, "showBar")->click();
    EXPECT_TRUE(style->barHidden());
    EXPECT_EQ(tab->visibleSections(), QStringList({"Group bar", "Switching groups", "System"}));
    // A change made elsewhere shows here at once.
    style->setBarHidden(false);
    // This is the same tab as before, not a new one, so the switch must have followed the style's
    // change by itself.
    EXPECT_TRUE(child<Toggle>(*tab, "showBar")->isChecked());
}

TEST_F(SettingsTest, OpenAtLoginShowsWhatTheSystemSaysAndWhyItFailed) {
    start({group("Work")});
    // While a failure is set, the fake login item refuses to change and gives this text as the
    // reason.
    loginItem.failure = QStringLiteral("Could not write the autostart entry");
    const auto tab = general();
    auto* toggle = child<Toggle>(*tab, "openAtLogin");
    toggle->click();
    // A click alone would leave the switch on. It reads off because it shows the login item's real
    // state, which the failed attempt did not change.
    EXPECT_FALSE(toggle->isChecked());
    auto* error = child<QLabel>(*tab, "loginError");
    EXPECT_TRUE(error->isVisibleTo(tab.get()));
    EXPECT_EQ(error->text(), QStringLiteral("Could not write the autostart entry"));

    // With the failure gone the same switch is tried again: success must turn it on and also take
    // away the old error.
    loginItem.failure.reset();
    toggle->click();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(error->isVisibleTo(tab.get()));
    EXPECT_EQ(loginItem.status(), LoginItem::Status::Enabled);

    // Registered but waiting for approval: the switch reads off and says where to go.
    toggle->click();
    // The click above switched the working entry off again, so the click below registers it anew,
    // this time with approval outstanding.
    loginItem.approvalNeeded = true;
    toggle->click();
    EXPECT_FALSE(toggle->isChecked());
    bool approvalShown = false;
    // Approval is explained in a row of its own, found by its title. It must be visible as well as
    // present, so a row that is merely kept hidden does not count.
    for (const auto* label : tab->findChildren<SettingsForm::SettingLabel*>())
        approvalShown = approvalShown || (label->title().startsWith(QStringLiteral("Approve")) &&
                                          label->isVisibleTo(tab.get()));
    EXPECT_TRUE(approvalShown);
}

TEST_F(SettingsTest, TheDockSwitchIsThereOnlyForADockCorvaneCanControl) {
    start({group("Work")});
    dock.available = false;
    // The switch is absent, not just hidden or disabled, when the dock cannot be controlled.
    EXPECT_EQ(child(*general(), "hideDock"), nullptr);

    // A second tab is opened for this, since the first lived only for the check above.
    dock.available = true;
    dock.tucked = true;
    const auto tab = general();
    auto* toggle = child<Toggle>(*tab, "hideDock");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    toggle->click();
    EXPECT_FALSE(dock.tucked);
    toggle->click();
    EXPECT_TRUE(dock.tucked);
    // Two clicks, two calls: opening a tab reads the dock's state but must not set it.
    EXPECT_EQ(dock.calls, 2);
}

TEST_F(SettingsTest, ShowingTheOnboardingAgainAsksFirst) {
    start({group("Work")});
    // The button is in the Developer section, which shows only in developer mode, so the
    // preference is set before the tab is made.
    preferences.setObject("developerMode", true);
    const auto tab = general();
    agree = false;
    child<QAbstractButton>(*tab, "showOnboardingAgain")->click();
    EXPECT_EQ(onboardingShown, 0);
    agree = true;
    child<QAbstractButton>(*tab, "showOnboardingAgain")->click();
    EXPECT_EQ(onboardingShown, 1);
    EXPECT_EQ(asked.value(0), QStringLiteral("Show the onboarding again?"));
}

// Groups tab --------------------------------------------------------------------------

TEST_F(SettingsTest, TheGroupsTabOpensOnTheActiveGroupAndSelectingChangesNothingOnScreen) {
    start({group("Work", {"mail"}), group("Personal", {"music"})}, 1);
    const auto tab = groups();
    tab->show();
    EXPECT_EQ(tab->selection(), model->groups()[1].id);
    EXPECT_EQ(tab->nameField()->text(), QStringLiteral("Personal"));

    // Starting up may already have asked the workspace for something. Clearing the list here means
    // that the check below sees only what select() causes.
    workspace.requests.clear();
    tab->select(model->groups()[0].id);
    EXPECT_EQ(tab->nameField()->text(), QStringLiteral("Work"));
    // Selection in the tab and the active group are separate: Work is now being edited while
    // Personal stays the group on screen.
    EXPECT_EQ(model->activeID(), model->groups()[1].id);
    EXPECT_TRUE(workspace.requests.empty());
}

TEST_F(SettingsTest, WithNoActiveGroupNothingIsSelected) {
    start({group("Work")}, std::nullopt);
    // Cleared on the model too, so the test does not depend on which group the model picks when
    // none is stored.
    model->setActiveID(std::nullopt);
    const auto tab = groups();
    tab->show();
    EXPECT_EQ(tab->selection(), std::nullopt);
    // With no selection there is no name field at all, so callers of nameField() must expect null.
    EXPECT_EQ(tab->nameField(), nullptr);
    EXPECT_TRUE(child(*tab, "No Group Selected")->isVisibleTo(tab.get()));
    EXPECT_FALSE(child(*tab, "deleteGroup")->isEnabled());
}

TEST_F(SettingsTest, DeletingSelectsTheFirstGroupOrNothing) {
    start({group("Work"), group("Home"), group("Play")});
    const auto tab = groups();
    tab->show();
    // The middle group is chosen so that the first group, the next one and the one before can be
    // told apart as far as possible once it is gone.
    tab->select(model->groups()[1].id);

    agree = false;
    tab->deleteSelected();
    EXPECT_EQ(names().size(), 3u);
    EXPECT_EQ(asked.value(0), QStringLiteral("Delete the group “Home”?"));

    agree = true;
    tab->deleteSelected();
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Play"}));
    // Home stood between Work and Play. The selection goes to Work, the first group, and not to
    // Play, which took Home's place.
    EXPECT_EQ(tab->selection(), model->groups()[0].id);

    // Each deletion selects the first group left, so these two calls remove Work and then Play
    // without a new choice. The list ends empty, with nothing selected and the delete button
    // disabled.
    tab->deleteSelected();
    tab->deleteSelected();
    EXPECT_TRUE(model->groups().empty());
    EXPECT_EQ(tab->selection(), std::nullopt);
    EXPECT_FALSE(child(*tab, "deleteGroup")->isEnabled());
}

TEST_F(SettingsTest, AddingAGroupSelectsItWithoutSwitching) {
    start({group("Work")});
    const auto active = model->activeID();
    const auto tab = groups();
    tab->show();
    // A cancelled name question must add nothing, so the count stays at one.
    typedName.reset();
    tab->addGroup();
    EXPECT_EQ(names().size(), 1u);
    typedName = "Travel";
    tab->addGroup();
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Travel"}));
    EXPECT_EQ(tab->selection(), model->groups()[1].id);
    EXPECT_EQ(model->activeID(), active);
}

TEST_F(SettingsTest, TheNameIsCommittedTrimmedOnReturnAndWhenLeaving) {
    start({group("Work"), group("Home")});
    const auto tab = groups();
    tab->show();
    QLineEdit* field = tab->nameField();

    struct Case {
        const char* typed;
        const char* stored;
    };
    // The cases run in order on one group, and each starts from the name the last one left. "
    // Office\t" is stored as "Office"; the empty and the blank input are then refused, so "Office"
    // stays. Trimming touches only the ends: the break inside "Line\nbreak " is kept and its last
    // space dropped.
    for (const Case c : {Case{"  Office\t", "Office"}, Case{"", "Office"}, Case{" \t ", "Office"},
                         Case{"Line\nbreak ", "Line\nbreak"}}) {
        field->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(model->groups()[0].name, c.stored) << c.typed;
    }
    // The field keeps what was typed.
    EXPECT_EQ(field->text(), QStringLiteral("Line\nbreak "));

    // Typing and then choosing another group renames the first.
    field->setText(QStringLiteral("Studio"));
    // No Return is pressed before this, so select() itself has to commit the pending text, and to
    // the group being left. Committing after the selection has moved would rename Home instead.
    tab->select(model->groups()[1].id);
    EXPECT_EQ(model->groups()[0].name, "Studio");
    EXPECT_EQ(tab->nameField()->text(), QStringLiteral("Home"));
}

TEST_F(SettingsTest, TheSummaryCountsInstalledAppsAndNamesTheShortcut) {
    // Only a count of exactly 1 takes the singular, so zero reads "0 apps". Without a shortcut the
    // separator goes too.
    EXPECT_EQ(groupSummary(1, QStringLiteral("Alt+2")), QStringLiteral("1 app · Alt+2"));
    EXPECT_EQ(groupSummary(0, QStringLiteral("Alt+1")), QStringLiteral("0 apps · Alt+1"));
    EXPECT_EQ(groupSummary(3, std::nullopt), QStringLiteral("3 apps"));

    std::vector<AppGroup> ten;
    // Each group lists two apps, but the system can resolve only "mail", so the summaries below
    // count 1 and not 2.
    for (int i = 0; i < 10; ++i)
        ten.push_back(group("G" + std::to_string(i), {"mail", "not-installed"}));
    start(ten);
    const auto tab = groups();
    tab->show();
    // Shortcuts are numbered from 1, so index 8 has Alt+9. Index 9, the tenth group, has no key
    // left and its summary ends after the count.
    tab->select(model->groups()[8].id);
    EXPECT_EQ(child<QLabel>(*tab, "summary")->text(), QStringLiteral("1 app · Alt+9"));
    tab->select(model->groups()[9].id);
    EXPECT_EQ(child<QLabel>(*tab, "summary")->text(), QStringLiteral("1 app"));
}

TEST_F(SettingsTest, AppRowsSayWhenAnAppIsAlsoInAnotherGroup) {
    start({group("Work", {"mail", "chat"}), group("Home", {"chat"})});
    // The app in both groups is started and the other is not, so the two rows cover both states,
    // and the second row has to join two remarks.
    workspace.launch("chat");
    const auto tab = groups();
    tab->show();
    auto* apps = child<QListWidget>(*tab, "apps");
    ASSERT_EQ(apps->count(), 2);
    // The row's second line is kept in the item's data under this role, so it can be read without
    // painting the row.
    EXPECT_EQ(apps->item(0)->data(Qt::UserRole + 3).toString(), QStringLiteral("Not running"));
    EXPECT_EQ(apps->item(1)->data(Qt::UserRole + 3).toString(),
              QStringLiteral("Running · also in another group, with all its windows"));

    // "mail" is in the group already and must not be added twice. Only "music" is new, and it goes
    // to the end.
    picked = {"music", "mail"};
    child<QAbstractButton>(*tab, "addApps")->click();
    EXPECT_EQ(model->groups()[0].bundleIDs, (std::vector<std::string>{"mail", "chat", "music"}));
}

TEST_F(SettingsTest, DraggingRowsReordersGroupsAndAppsThroughTheModel) {
    start(
        {group("Work", {"mail", "not-installed", "chat", "music"}), group("Home"), group("Play")});
    const auto tab = groups();
    tab->show();
    // Moves the row through the list's own model, as a drop would, without a simulated drag. The
    // events are run afterwards so that any work the tab has put off until after the move is done
    // before the result is checked.
    const auto drag = [](QListWidget* list, int from, int to) {
        list->model()->moveRow(QModelIndex(), from, QModelIndex(), to);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    drag(child<QListWidget>(*tab, "groups"), 2, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Play", "Work", "Home"}));

    // Apps the system cannot resolve are not listed; they stay in the group, after the rest.
    drag(child<QListWidget>(*tab, "apps"), 2, 0);
    // The list shows mail, chat and music, without the app in second place. Moving row 2 to the
    // front gives music, mail, chat, and "not-installed" follows them. The group itself is at
    // index 1 now because Play was moved ahead of it, while the tab still shows Work's apps.
    EXPECT_EQ(model->groups()[1].bundleIDs,
              (std::vector<std::string>{"music", "mail", "chat", "not-installed"}));
}

// A drag starts on the row pressed, chosen or not: pressing keeps the rows it may drag.
// A press below the rows keeps the chosen group chosen and shown, so "−" deletes what
// the list shows.
TEST_F(SettingsTest, PressingARowChoosesItWithoutRebuildingAndBelowTheRowsChangesNothing) {
    start({group("Work"), group("Home"), group("Play")});
    const auto tab = groups();
    // Tall enough to leave empty space under three rows, which the click below the list's rows
    // needs.
    tab->resize(680, 520);
    tab->show();
    auto* list = child<QListWidget>(*tab, "groups");
    ASSERT_EQ(list->currentRow(), 0);
    QListWidgetItem* play = list->item(2);
    // Press and release are sent apart so the rows can be checked while the button is down. If the
    // rows were rebuilt at that moment, the item under the pointer would be gone and no drag could
    // start from it.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(play).center());
    EXPECT_EQ(list->item(2), play) << "the rows were made again under the press";
    EXPECT_EQ(list->currentItem(), play);
    EXPECT_TRUE(play->isSelected());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(play).center());
    EXPECT_EQ(tab->nameField()->text(), "Play");

    const QPoint below(list->viewport()->width() / 2, list->viewport()->height() - 4);
    // Makes sure the point really misses the rows; otherwise the click would test choosing a row
    // again.
    ASSERT_FALSE(list->indexAt(below).isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
    EXPECT_TRUE(play->isSelected());
    EXPECT_EQ(tab->nameField()->text(), "Play");
    child<QAbstractButton>(*tab, "deleteGroup")->click();
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Home"}));
}

TEST_F(SettingsTest, TheSymbolGridHighlightsOnlyTheGroupsOwnSymbol) {
    // Starts with a text that is no symbol, so a callback that passes no value can be told from
    // one that was not called.
    std::optional<std::string> chosen = "unset";
    const auto choose = [&](std::optional<std::string> symbol) { chosen = symbol; };

    // The group's own symbol is the star and the briefcase is only suggested by its name. Both are
    // in the grid, but only the star is marked, and "matchName" is enabled because there is an own
    // symbol to give up: it reports no value.
    SymbolGrid own(std::string("star"), "briefcase", choose);
    EXPECT_TRUE(child<QToolButton>(own, "star")->isChecked());
    EXPECT_FALSE(child<QToolButton>(own, "briefcase")->isChecked());
    EXPECT_TRUE(child(own, "matchName")->isEnabled());
    child<QToolButton>(own, "matchName")->click();
    EXPECT_EQ(chosen, std::nullopt);

    // With no own symbol the suggestion is in use, yet no cell is marked, and "matchName" has
    // nothing to undo.
    SymbolGrid suggestedOnly(std::nullopt, "briefcase", choose);
    for (const QToolButton* cell : suggestedOnly.findChildren<QToolButton*>())
        EXPECT_FALSE(cell->isChecked()) << cell->objectName().toStdString();
    EXPECT_FALSE(child(suggestedOnly, "matchName")->isEnabled());
    child<QToolButton>(suggestedOnly, "heart")->click();
    EXPECT_EQ(chosen, "heart");
}

// Permissions tab and the window -----------------------------------------------------

TEST_F(SettingsTest, TheDesktopChecksSayWhatLimitsCorvane) {
    using Check = PermissionSettings::Check;
    // Runs the checks on plain values, without a tab. The result is in a fixed order: the window
    // manager, the shortcuts, the tray.
    const auto checks = [](Workspace::WindowManager manager, bool shortcutsOn,
                           std::vector<int> taken, bool tray) {
        return PermissionSettings::desktopChecks(
            {std::move(manager), shortcutsOn, std::move(taken), tray});
    };
    auto all = checks({QStringLiteral("openbox"), true}, true, {}, true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](const Check& c) { return c.ok; }));
    EXPECT_TRUE(all[0].detail.startsWith(QStringLiteral("openbox minimises")));

    // Everything is wrong at once. The keys held elsewhere are named one by one, and the tray's
    // text must not suggest shortcuts even though they are switched on.
    all = checks({QStringLiteral("fussywm"), false}, true, {3, 5}, false);
    EXPECT_FALSE(all[0].ok);
    EXPECT_TRUE(all[0].detail.contains(QStringLiteral("fussywm")));
    EXPECT_FALSE(all[1].ok);
    EXPECT_TRUE(all[1].detail.contains(QStringLiteral("Alt+3, Alt+5")));
    EXPECT_FALSE(all[2].ok);
    // No text offers keys that do not reach Corvane.
    EXPECT_FALSE(all[2].detail.contains(QStringLiteral("Alt+"))) << all[2].detail.toStdString();

    // No value for the window manager means that it is not yet known whether it minimises, which
    // is shown as being checked and not as a failure. Shortcuts the user turned off read "Off".
    all = checks({{}, std::nullopt}, false, {}, true);
    EXPECT_EQ(all[0].badge, QStringLiteral("Checking"));
    EXPECT_EQ(all[1].badge, QStringLiteral("Off"));

    // A window manager without minimising: the row says what Corvane does instead, and
    // never that it minimises.
    using Hiding = Workspace::WindowManager::Hiding;
    // The badge depends on whether the way of hiding is known to work, the text on the way as
    // well. HiddenState shows all three answers: true gives "Works", no value "Checking" and false
    // "Limited".
    const struct {
        Hiding hiding;
        std::optional<bool> honours;
        const char* badge;
        const char* says;
    } tilers[] = {
        {Hiding::Scratchpad, true, "Works", "scratchpad"},
        {Hiding::HiddenState, true, "Works", "keep their place in the layout"},
        {Hiding::HiddenState, std::nullopt, "Checking", "the first switch shows"},
        {Hiding::HiddenState, false, "Limited", "may stay hidden"},
        {Hiding::Withdrawing, true, "Works", "takes switched-away windows off the screen itself"},
    };
    for (const auto& tiler : tilers) {
        all = checks({QStringLiteral("tilewm"), tiler.honours, tiler.hiding}, true, {}, true);
        EXPECT_EQ(all[0].badge, QString::fromLatin1(tiler.badge)) << tiler.says;
        EXPECT_TRUE(all[0].detail.contains(QString::fromLatin1(tiler.says)))
            << all[0].detail.toStdString();
        EXPECT_FALSE(all[0].detail.contains(QStringLiteral("minimises"))) << tiler.says;
    }

    // A desktop with no way in: said as it is, and no text promises keys that do nothing.
    Workspace::WindowManager closed{{}, false};
    // A stated reason takes over the whole first row: the detail is that text and nothing else.
    // The shortcuts fail too, although they are on and no other program holds them, because they
    // have nothing to switch.
    closed.unavailable = QStringLiteral("No way in here.");
    all = checks(closed, true, {}, false);
    EXPECT_EQ(all[0].detail, closed.unavailable);
    EXPECT_EQ(all[0].badge, QStringLiteral("Unavailable"));
    EXPECT_FALSE(all[1].ok);
    EXPECT_FALSE(all[2].detail.contains(QStringLiteral("Alt+"))) << all[2].detail.toStdString();
}

// GNOME's extension switched off: the row says so, and its button turns it on.
TEST_F(SettingsTest, AWayInCorvaneCanOpenHasAButtonThatOpensIt) {
    start({group("Work")});
    Workspace::WindowManager manager{QStringLiteral("GNOME Shell"), false};
    manager.unavailable = QStringLiteral("Its extension is off.");
    manager.remedy = QStringLiteral("Turn on");
    int applied = 0;
    // The tab gets a function and not a finished list, so it can ask again. The manager is
    // captured by reference, so what the remedy changes shows the next time the checks are read.
    PermissionSettings tab(accessibility, [&] {
        return PermissionSettings::desktopChecks(
            {manager, true, {}, true, [&] {
                 ++applied;
                 // Replaces the whole value, which also drops the reason and the remedy, so the
                 // row has no button to offer any more.
                 manager = {QStringLiteral("GNOME Shell"), true};
             }});
    });
    tab.show();
    QPushButton* turnOn = nullptr;
    // Looks for a visible button, since one with the right text that is hidden would be of no use
    // to the user.
    for (QPushButton* button : tab.findChildren<QPushButton*>())
        if (button->isVisible() && button->text() == QStringLiteral("Turn on"))
            turnOn = button;
    ASSERT_NE(turnOn, nullptr);
    turnOn->click();
    EXPECT_EQ(applied, 1);
    // The button is hidden but still exists after the click, so the pointer may be used here.
    EXPECT_FALSE(turnOn->isVisible());
    // The first badge belongs to the accessibility permission, so index 1 is the window manager's
    // row.
    EXPECT_EQ(tab.findChildren<StatusBadge*>().at(1)->text(), QStringLiteral("Works"));
}

TEST_F(SettingsTest, PermissionsRefreshOnlyWhileOnScreen) {
    start({group("Work")});
    accessibility.trusted = false;
    // An empty function is allowed and leaves just the permission. The state is read already when
    // the tab is made, before it is shown, as the badge below proves.
    PermissionSettings tab(accessibility, {});
    EXPECT_FALSE(tab.isRefreshing());
    EXPECT_EQ(tab.findChild<StatusBadge*>()->text(), QStringLiteral("Not allowed"));
    tab.show();
    EXPECT_TRUE(tab.isRefreshing());
    accessibility.trusted = true;
    // Nothing tells the tab of the change, so it has to notice by itself. The wait must stay
    // longer than the tab's refresh interval.
    QTest::qWait(1200);
    EXPECT_EQ(tab.findChild<StatusBadge*>()->text(), QStringLiteral("Allowed"));
    tab.hide();
    EXPECT_FALSE(tab.isRefreshing());
}

TEST_F(SettingsTest, TheWindowIsMadeOnceAndKeepsItsPlace) {
    start({group("Work")});
    SettingsWindow settings = settingsWindow();
    // The window is made by the first show(), not with the SettingsWindow object.
    EXPECT_EQ(settings.window(), nullptr);
    settings.show();
    QWidget* window = settings.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(settings.tabCount(), 3);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General"));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the window must not resize";

    window->move(window->pos() + QPoint(40, 30));
    // Read back after the move instead of computed, so the later comparison uses the position the
    // window really has.
    const QPoint moved = window->pos();
    settings.selectTab(1);
    window->close();
    EXPECT_FALSE(window->isVisible());
    settings.show();
    // Closing must only hide the window: the same object comes back, with its position and its
    // chosen tab.
    EXPECT_EQ(settings.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), moved);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Groups"));
}

// Keyboard alone: Ctrl+Tab and Ctrl+PageDown go on to the next tab, with Shift or PageUp
// back, round the ends. On each tab Tab reaches every control, and the control with the
// focus looks different from itself without it.
TEST_F(SettingsTest, TheKeyboardReachesEveryTabAndControlAndShowsWhereItIs) {
    start({group("Work", {"mail", "chat"}), group("Home")});
    SettingsWindow settings = settingsWindow();
    settings.show();
    QWidget* window = settings.window();
    // Keyboard focus needs an active window, so nothing below would mean anything if this failed.
    ASSERT_TRUE(activate(*window));
    const auto key = [window](int pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        pressKey(*window, pressed, modifiers);
    };

    // Starts on General. The third step goes forward from the last tab round to the first and the
    // fourth goes back from the first to the last. Shift+Tab arrives as Key_Backtab, so it is a
    // key of its own here.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* title;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, "Groups"},
        {Qt::Key_PageDown, Qt::ControlModifier, "Permissions"},
        {Qt::Key_Tab, Qt::ControlModifier, "General"},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "Permissions"},
        {Qt::Key_PageUp, Qt::ControlModifier, "Groups"},
        {Qt::Key_PageUp, Qt::ControlModifier, "General"},
    };
    for (const auto& step : steps) {
        key(step.key, step.modifiers);
        EXPECT_EQ(window->windowTitle(), step.title);
    }

    // Listed in the order of the tabs, because the loop takes entry 0 for tab 0 and so on.
    // Permissions names no control, but what Tab reaches there still has its focus look checked.
    const std::vector<std::pair<QString, std::vector<const char*>>> controls{
        {"General",
         {"showBar", "fold", "compact", "names", "shortcuts", "openAtLogin", "shareUsage"}},
        {"Groups", {"groups", "addGroup", "deleteGroup", "groupIcon", "groupName", "apps"}},
        {"Permissions", {}},
    };
    for (int tab = 0; tab < settings.tabCount(); ++tab) {
        const auto& [title, names] = controls.at(std::size_t(tab));
        settings.selectTab(tab);
        std::set<QWidget*> reached;
        // Far more presses than a tab has stops, so the focus goes round completely wherever it
        // starts. The set drops the repeats.
        for (int presses = 0; presses < 60; ++presses) {
            key(Qt::Key_Tab);
            reached.insert(QApplication::focusWidget());
        }
        for (const char* name : names) {
            QWidget* control = child(*window, name);
            ASSERT_NE(control, nullptr) << name;
            // Some rows depend on the bar's edge, such as "fold" and "compact", so a control that
            // is not shown now need not be reached.
            if (control->isVisibleTo(window)) {
                EXPECT_TRUE(reached.count(control)) << title.toStdString() << ": " << name;
            }
        }
        if (title == "General") {
            // The thumbnails are one choice, as radio buttons are: Tab reaches the chosen
            // one, the arrows the others.
            int thumbnails = 0;
            // The focus widget can be null, so that is tested before the name is read. Each match
            // adds one.
            for (QWidget* widget : reached)
                for (const DockEdge edge : allDockEdges)
                    thumbnails += widget && widget->accessibleName() == shortTitle(edge);
            EXPECT_EQ(thumbnails, 1) << "one stop for the four thumbnails";
        }
        for (QWidget* control : reached) {
            if (!control || control == window)
                continue;
            // Focus is given as if by Tab, since a style may draw its focus mark only for the
            // keyboard. The same control is then drawn again without focus, and the two pictures
            // have to differ.
            control->setFocus(Qt::TabFocusReason);
            const QImage focused = control->grab().toImage();
            control->clearFocus();
            EXPECT_NE(control->grab().toImage(), focused)
                << title.toStdString() << ": " << control->metaObject()->className() << " "
                << control->objectName().toStdString() << " "
                << control->accessibleName().toStdString() << " shows no focus";
        }
    }
    // The arrows move the choice from one thumbnail to the next.
    settings.selectTab(0);
    const DockEdge chosen = style->edge();
    // Finds the chosen thumbnail by its accessible name and focuses it, because the arrows act on
    // the control that has the focus.
    for (auto* thumbnail : window->findChildren<QAbstractButton*>())
        if (thumbnail->accessibleName() == shortTitle(chosen))
            thumbnail->setFocus(Qt::TabFocusReason);
    key(chosen == DockEdge::Bottom ? Qt::Key_Right : Qt::Key_Left);
    EXPECT_NE(style->edge(), chosen);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), shortTitle(style->edge()))
        << "the focus goes with the choice: " << rawValue(style->edge()).toStdString();
}

// A desktop font half as large again as the usual one: the settings' rows, their details
// and the group list grow with it, as the window's own titles and buttons do.
TEST_F(SettingsTest, WithALargerDesktopFontTheRowsAndListsGrowWithIt) {
    start({group("Work", {"mail", "chat"}), group("Home")});
    struct Measures {
        int detail, row, groupRow, appRow;
    };
    // Builds both tabs anew each time, so the second run measures widgets made under the larger
    // font and not ones that had to adapt.
    const auto measure = [this] {
        const auto tab = general();
        const auto* label = tab->findChild<SettingsForm::SettingLabel*>();
        // The detail is the last text label inside the row's label.
        const auto* detail = label->findChildren<QLabel*>().back();
        const auto lists = groups();
        lists->show();
        const auto rowHeight = [&](const char* name) {
            const auto* list = child<QListWidget>(*lists, name);
            return list->visualItemRect(list->item(0)).height();
        };
        return Measures{QFontInfo(detail->font()).pixelSize(), label->parentWidget()->height(),
                        rowHeight("groups"), rowHeight("apps")};
    };
    const Measures usual = measure();
    const QFont before = QApplication::font();
    QFont larger = before;
    larger.setPixelSize(20);
    QApplication::setFont(larger);
    const Measures grown = measure();
    // The font belongs to the whole application, so it is put back before the checks and does not
    // reach the tests that follow.
    QApplication::setFont(before);
    // The limits use integer division: a usual detail of 11 pixels asks for at least 11 * 3 / 2 =
    // 16. The settings row needs to grow by a quarter only, so a row of 40 must reach 50.
    EXPECT_GE(grown.detail, usual.detail * 3 / 2);
    EXPECT_GE(grown.row, usual.row * 5 / 4);
    EXPECT_GE(grown.groupRow, usual.groupRow * 3 / 2);
    EXPECT_GE(grown.appRow, usual.appRow * 3 / 2);
}

// Under a light and a dark desktop palette every switch, thumbnail, choice and button of
// every tab stands out from its ground (3:1 at least).
TEST_F(SettingsTest, EveryControlStandsOutUnderALightOrADarkPalette) {
    start({group("Work", {"mail"})});
    preferences.setObject("developerMode", true);
    const QPalette before = QApplication::palette();
    for (const auto& [name, palette] :
         {std::pair{"light", before}, std::pair{"dark", darkPalette()}}) {
        // Set before the windows are made, so each is built under the palette it is checked with.
        QApplication::setPalette(palette);
        // Two edges bring up different rows: the top one has the fold choice, the bottom one the
        // compact switch.
        for (const DockEdge edge : {DockEdge::Top, DockEdge::Bottom}) {
            style->setEdge(edge);
            SettingsWindow settings = settingsWindow();
            settings.show();
            for (int tab = 0; tab < settings.tabCount(); ++tab) {
                settings.selectTab(tab);
                QList<QWidget*> controls;
                for (QWidget* widget : settings.window()->findChildren<QWidget*>())
                    if (widget->isVisible() &&
                        (widget->inherits("QAbstractButton") || widget->inherits("QComboBox")))
                        controls << widget;
                // Guards the loop below, which would pass without checking anything if no control
                // were found.
                EXPECT_GE(controls.size(), 3) << name << " tab " << tab;
                // Switches, ticks and thumbnails are seen by their outline; the style's
                // buttons and choices, and icon buttons, by what they show inside.
                for (QWidget* control : controls) {
                    const bool inside = control->inherits("QPushButton") ||
                                        control->inherits("QComboBox") ||
                                        control->inherits("QToolButton");
                    // A full width takes in the inside of the control, while 4 keeps to a narrow
                    // band along its edge.
                    EXPECT_GE(rimContrast(*control, inside ? control->width() : 4), 3.0)
                        << name << " tab " << tab << ": " << control->metaObject()->className()
                        << ' ' << control->objectName().toStdString() << ' '
                        << control->accessibleName().toStdString();
                }
            }
        }
    }
    // The palette is shared by the whole application and has to be put back. The checks above are
    // EXPECTs, which carry on after a failure; an ASSERT in the loop would return early and skip
    // this line.
    QApplication::setPalette(before);
}

// No screen here has a notch or a menu bar: no setting speaks of them, and folding "on
// notched screens", the same as never here, is shown as "Never".
TEST_F(SettingsTest, NoTextSpeaksOfANotchOrAMenuBar) {
    start({group("Work", {"mail"})});
    // The fold choice is shown for a top bar only, so without this the list would not be on
    // screen.
    style->setEdge(DockEdge::Top);
    style->setMenuBarFold(MenuBarFold::WithNotch);
    SettingsWindow settings = settingsWindow();
    settings.show();
    for (int tab = 0; tab < settings.tabCount(); ++tab) {
        settings.selectTab(tab);
        EXPECT_EQ(notchOrMenuBarTexts(*settings.window()), QStringList()) << "tab " << tab;
    }
    auto* fold = child<QComboBox>(*settings.window(), "fold");
    ASSERT_NE(fold, nullptr);
    EXPECT_EQ(fold->currentText(), "Never");
    EXPECT_EQ(fold->count(), 2);
    // Showing "Never" for a stored "with notch" must not write "Never" back: opening the settings
    // is not a change.
    EXPECT_EQ(style->menuBarFold(), MenuBarFold::WithNotch) << "showing it changes nothing stored";
}

} // namespace
} // namespace corvane
