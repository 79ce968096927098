/*
 * Drives the three onboarding steps over fake desktop services and checks what they leave behind:
 * groups in the model and in storage, the login item, and the events that reach a local HTTP
 * server. A test launches fake apps and sets up the groups first, then builds a view or window
 * from services(), which takes the model that exists at that moment. It then works the widgets by
 * their text or object name and compares rows, ticks and stored groups. The fixture's picked,
 * takenShortcuts and loginItem stand for the user's and the system's answers, and closed counts
 * how often a view asked to be closed. The last test needs none of this and checks which apps the
 * preview picture chooses from a catalog.
 */
#include "../analytics/RecordingHttpServer.h"
#include "../model/DockModelFixture.h"
#include "../support/Contrast.h"
#include "../support/Keyboard.h"
#include "../support/WidgetTexts.h"
#include "onboarding/Keycap.h"
#include "onboarding/NotchPreview.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/OnboardingWindow.h"
#include "onboarding/ShortcutCard.h"
#include "platform/fake/FakeDesktop.h"
#include "settings/SettingsForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace corvane {
namespace {

// The onboarding over the fake desktop: mail, calendar, chat, music and browser installed
// (shown as "MAIL", …), Corvane itself as "corvane", and events sent to a local endpoint.
// The user has groups of their own, as when the onboarding is shown again; firstRun()
// makes the model of a first run instead, with the starter groups.
class OnboardingTest : public DockModelFixture {
protected:
    // The groups are stored before makeModel() so that the model finds them and does not fall back
    // to starter groups. The body runs after the members, so events already exists when the
    // preference is set.
    OnboardingTest() {
        storeGroups({{Uuid::random(), "Desk", {"calendar"}, std::nullopt},
                     {Uuid::random(), "Home", {"browser"}, std::nullopt}});
        makeModel();
        preferences.setObject("shareUsageData", true);
    }

    // Starter groups Work (mail, calendar, chat) and Personal (music, browser), with an
    // editor installed that neither holds.
    void firstRun() {
        // Removing the stored groups before makeModel() is what makes the new model start with
        // starter groups. It replaces the constructor's model, so call this before building a
        // view. The ASSERT leaves only this helper: after a failure the calling test still goes
        // on.
        catalog.install("editor", QStringLiteral("EDITOR.app"));
        preferences.remove("groups");
        makeModel();
        ASSERT_TRUE(model->holdsStarterGroups());
    }

    // The rows as "NAME work personal" ticks, e.g. "MAIL x -".
    static std::vector<std::string> rowTicks(const OnboardingView& view) {
        std::vector<std::string> rows;
        for (const PickableApp& app : view.apps())
            rows.push_back(app.name.toStdString() + (app.work ? " x" : " -") +
                           (app.personal ? " x" : " -"));
        return rows;
    }

    // A label counts as visible only when its whole chain of parents is shown, so a view that was
    // never shown gives an empty string here.
    static QString labelTexts(const QWidget& within) {
        QStringList all;
        for (const QLabel* label : within.findChildren<QLabel*>())
            if (label->isVisible())
                all << label->text();
        return all.join(QLatin1Char('\n'));
    }

    // The picker and the taken shortcuts are passed as functions that read the fixture's fields
    // when called, so a test can change picked after the view is built and the next click sees the
    // new value.
    OnboardingView::Services services() {
        return {*model,    workspace,
                catalog,   events,
                loginItem, [this] { return picked; },
                "corvane", [this] { return takenShortcuts; }};
    }

    // A view as a new onboarding window shows it, the window the keyboard types into.
    std::unique_ptr<OnboardingView> showView() {
        // The callback writes to the fixture, which outlives the view because the view is a local
        // of the test body. Activation matters to tests that look at the focus or type. Its
        // failure is recorded but the view is returned all the same.
        auto view = std::make_unique<OnboardingView>(services(), [this] { ++closed; });
        view->show();
        EXPECT_TRUE(activate(*view));
        return view;
    }

    // Compares the whole text and passes over hidden buttons. Tests also use the null result to
    // show that a button is gone, so a missing button is no failure here.
    static QPushButton* button(const QWidget& view, const QString& text) {
        for (QPushButton* each : view.findChildren<QPushButton*>()) {
            if (each->text() == text && each->isVisible())
                return each;
        }
        return nullptr;
    }

    // QPushButton::click() does nothing on a disabled button, so a click that should have been
    // possible shows up only in what the test checks next.
    static void click(const QWidget& view, const QString& text) {
        QPushButton* target = button(view, text);
        ASSERT_NE(target, nullptr) << text.toStdString();
        target->click();
    }

    // Tests index the result by row: ticks(view, "work")[1] is the second app's tick in the first
    // group's column. They fetch the list again for each use rather than keep pointers across a
    // change of step.
    static QList<QCheckBox*> ticks(const QWidget& view, const char* column) {
        QList<QCheckBox*> visible;
        for (QCheckBox* each : view.findChildren<QCheckBox*>(QLatin1String(column))) {
            if (each->isVisible())
                visible << each;
        }
        return visible;
    }

    static std::vector<std::string> rowNames(const OnboardingView& view) {
        std::vector<std::string> names;
        for (const PickableApp& app : view.apps())
            names.push_back(app.name.toStdString());
        return names;
    }

    // Gives null when no line edit has that object name. Callers use the result unchecked, so the
    // names here must match those the view sets, "firstName" and "secondName".
    static QLineEdit* field(const QWidget& view, const char* name) {
        return view.findChild<QLineEdit*>(QLatin1String(name));
    }

    // Every event sent so far, as "name {own properties}", sorted: requests run in
    // parallel, so their order on the wire is not the order they were sent in. A marker
    // event sent last, and so handed to the network after all of them, tells when they
    // are all in.
    std::vector<std::string> sentEvents() {
        // The server keeps earlier requests, so each call adds one marker and waits for the
        // running total. A second call in the same test waits for two markers; waiting for just
        // one would return before the newer events are in.
        events.capture(QStringLiteral("marker"), {});
        ++m_markers;
        std::vector<std::string> result;
        EXPECT_TRUE(server.waitUntil([&] {
            // The condition can run many times while requests arrive, so each try starts from an
            // empty list. Otherwise an event seen in two tries would be listed twice.
            result.clear();
            int markers = 0;
            for (const RecordedRequest& request : server.requests()) {
                const QJsonObject body = QJsonDocument::fromJson(request.body).object();
                const QString event = body.value("event").toString();
                if (event == "marker") {
                    ++markers;
                    continue;
                }
                QJsonObject own = body.value("properties").toObject();
                // These properties are dropped so that the expected strings hold only what an
                // event itself reports and do not change with the app or system version.
                for (const char* common :
                     {"app", "app_version", "os_version", "$process_person_profile"})
                    own.remove(QLatin1String(common));
                // QJsonObject keeps its keys sorted, so the compact text is the same whatever
                // order the sender inserted them in, as in {"apps_first":3,"apps_second":1}.
                result.push_back(event.toStdString() + ' ' +
                                 QJsonDocument(own).toJson(QJsonDocument::Compact).toStdString());
            }
            return markers == m_markers;
        }));
        std::sort(result.begin(), result.end());
        return result;
    }

    // Must stay declared before events: members are initialised in the order of declaration, and
    // the settings of events ask this server for its URL. Destruction runs the other way round, so
    // the server outlives its client.
    RecordingHttpServer server;
    Analytics events{preferences, scheduler,
                     AnalyticsSettings{server.url(QStringLiteral("/i/v0/e/")), QString(47, u'k'),
                                       QStringLiteral("1.0"), QStringLiteral("Test OS"),
                                       usageSenderFolders()}};
    FakeLoginItem loginItem;
    // What the app picker hands back on the next "Add other apps…". Empty stands for a cancelled
    // picker.
    std::vector<std::string> picked;
    int closed = 0;
    // Numbers of the shortcuts held by another program: 2 means Alt+2.
    std::vector<int> takenShortcuts;

private:
    // Markers sent so far in this test, not in the current call, because the server's list is
    // never emptied.
    int m_markers = 0;
};

TEST_F(OnboardingTest, OffersTheRunningRegularAppsInTheirOrderOnce) {
    // Seven launches give three rows. Chat falls out as an accessory, "corvane" as the program
    // itself, nullopt for want of an id, and "not-installed" because the catalog lacks it. The
    // second running music gets a row of its own, since rows are not merged by id.
    workspace.launch("music");
    workspace.launch("chat", ActivationPolicy::Accessory);
    workspace.launch("corvane");
    workspace.launch(std::nullopt);
    workspace.launch("not-installed");
    workspace.launch("mail");
    workspace.launch("music");

    auto view = showView();
    EXPECT_EQ(rowNames(*view), (std::vector<std::string>{"MUSIC", "MAIL", "MUSIC"}))
        << "Corvane, accessory, unknown and uninstalled apps are left out; nothing is sorted";

    // Back and forth keeps the list and its ticks, and does not look at the apps again.
    click(*view, "Get started");
    // One tick per column, on different rows, so that ticks restored to the wrong row or column
    // would be noticed. The untouched tick of row 1 is checked below for the same reason.
    ticks(*view, "work")[0]->click();
    ticks(*view, "personal")[1]->click();
    workspace.launch("browser");
    click(*view, "Back");
    EXPECT_EQ(view->step(), 1);
    click(*view, "Get started");
    EXPECT_EQ(rowNames(*view), (std::vector<std::string>{"MUSIC", "MAIL", "MUSIC"}));
    EXPECT_TRUE(ticks(*view, "work")[0]->isChecked());
    EXPECT_TRUE(ticks(*view, "personal")[1]->isChecked());
    EXPECT_FALSE(ticks(*view, "work")[1]->isChecked());
}

TEST_F(OnboardingTest, AddingOtherAppsAppendsOnlyNewInstalledOnes) {
    workspace.launch("mail");
    auto view = showView();
    click(*view, "Get started");
    ticks(*view, "work")[0]->click();

    // Five ids give two new rows: mail has a row already, "not-installed" is not in the catalog,
    // and the second browser repeats the first. The new rows keep the picker's order, browser
    // before calendar.
    picked = {"browser", "mail", "not-installed", "browser", "calendar"};
    click(*view, "Add other apps…");
    EXPECT_EQ(rowNames(*view), (std::vector<std::string>{"MAIL", "BROWSER", "CALENDAR"}));
    ASSERT_EQ(ticks(*view, "work").size(), 3);
    EXPECT_TRUE(ticks(*view, "work")[0]->isChecked()) << "the existing row keeps its tick";
    // Added apps come without ticks, even though the user chose them by hand. One column is looked
    // at on each new row.
    EXPECT_FALSE(ticks(*view, "work")[1]->isChecked() || ticks(*view, "personal")[2]->isChecked());

    picked = {};
    click(*view, "Add other apps…");
    EXPECT_EQ(view->apps().size(), 3u) << "a cancelled picker adds nothing";
}

TEST_F(OnboardingTest, MakesTheTwoTickedGroupsInPlaceOfAllOthers) {
    for (const char* id : {"mail", "chat", "music", "browser"})
        workspace.launch(id);
    // Without groups to begin with, the test could not show that the old ones are replaced rather
    // than added to.
    ASSERT_FALSE(model->groups().empty());
    auto view = showView();
    click(*view, "Get started");
    // mail in both, chat in the first, music in the second, browser in neither.
    for (const int row : {0, 1})
        ticks(*view, "work")[row]->click();
    for (const int row : {0, 2})
        ticks(*view, "personal")[row]->click();
    // Surrounding spaces and tabs are cut when the groups are made, while the space inside stays:
    // this is stored as "Deep work".
    field(*view, "firstName")->setText(QStringLiteral("  Deep work\t"));
    field(*view, "secondName")->setText(QStringLiteral("Home"));
    // The key goes to the view and not to a button, so this also covers Return as a way to submit
    // the step.
    QTest::keyClick(view.get(), Qt::Key_Return);

    EXPECT_EQ(view->step(), 3);
    const std::vector<AppGroup> stored = storedGroups();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].name, "Deep work");
    // Apps follow the order of the rows, so mail comes before chat, and an app ticked in both
    // columns is stored in both groups.
    EXPECT_EQ(stored[0].bundleIDs, (std::vector<std::string>{"mail", "chat"}));
    EXPECT_EQ(stored[1].name, "Home");
    EXPECT_EQ(stored[1].bundleIDs, (std::vector<std::string>{"mail", "music"}));
    EXPECT_EQ(stored[0].symbol, std::nullopt);
    // The first new group becomes the active one. Comparing whole groups on the next line also
    // covers their ids, so the model and the storage must hold the very same groups and not two
    // sets made alike.
    EXPECT_EQ(model->activeID(), stored[0].id);
    EXPECT_EQ(model->groups(), stored);
}

// Shown again over the user's own groups, the step makes new ones in their place: nothing
// ticked is two empty groups.
TEST_F(OnboardingTest, NoTicksMakeTwoEmptyGroups) {
    workspace.launch("mail");
    auto view = showView();
    click(*view, "Get started");
    click(*view, "Make these groups");
    ASSERT_EQ(model->groups().size(), 2u);
    EXPECT_TRUE(model->groups()[0].bundleIDs.empty() && model->groups()[1].bundleIDs.empty());
    // The names come from the step's prefilled fields. The fixture's own "Desk" and "Home" are not
    // offered for editing.
    EXPECT_EQ(model->groups()[0].name, "Work");
    EXPECT_EQ(model->groups()[1].name, "Personal");
}

// On a first run the starter groups are Corvane's guess: their apps come ticked after the
// open ones, so that Return, Return keeps them, and only what the user unticks leaves.
TEST_F(OnboardingTest, AFirstRunOffersTheStarterGroupsAppsTickedAndKeepsWhatStaysTicked) {
    // edit works on step 2 just before Return. work and personal are the app ids then expected in
    // the two groups, in row order.
    struct Case {
        const char* name;
        std::function<void(OnboardingView&)> edit;
        std::vector<std::string> work;
        std::vector<std::string> personal;
    };
    const Case cases[] = {
        {"unchanged", [](OnboardingView&) {}, {"mail", "calendar", "chat"}, {"music", "browser"}},
        {"mail unticked, the editor ticked into Personal",
         [](OnboardingView& view) {
             // Indexes follow the rows checked below: 0 is EDITOR and 3 is MAIL. As row 0, the
             // editor lands ahead of music and browser in the second group.
             ticks(view, "work")[3]->click();
             ticks(view, "personal")[0]->click();
         },
         {"calendar", "chat"},
         {"editor", "music", "browser"}},
        {"everything unticked",
         [](OnboardingView& view) {
             for (const char* column : {"work", "personal"})
                 for (QCheckBox* tick : ticks(view, column))
                     tick->setChecked(false);
         },
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the apps of the case before must go or they would add
        // rows. firstRun() then drops the groups that case made.
        for (const RunningApp& app : workspace.runningApplications())
            workspace.terminate(app);
        firstRun();
        workspace.launch("editor");
        // Music runs twice and so has two rows, but only the first comes ticked. That keeps the
        // unchanged second group at music, browser, with music in it once.
        workspace.launch("music");
        workspace.launch("music");
        auto view = showView();
        click(*view, "Get started");
        EXPECT_EQ(rowTicks(*view),
                  (std::vector<std::string>{"EDITOR - -", "MUSIC - x", "MUSIC - -", "MAIL x -",
                                            "CALENDAR x -", "CHAT x -", "BROWSER - x"}))
            << "the open apps first, each ticked once where a starter group holds it";
        EXPECT_TRUE(labelTexts(*view).contains(QStringLiteral("and those Corvane picked for your "
                                                              "groups, ticked")))
            << labelTexts(*view).toStdString();
        c.edit(*view);
        QTest::keyClick(view.get(), Qt::Key_Return);
        ASSERT_EQ(view->step(), 3);
        ASSERT_EQ(model->groups().size(), 2u);
        EXPECT_EQ(model->groups()[0].bundleIDs, c.work);
        EXPECT_EQ(model->groups()[1].bundleIDs, c.personal);
        EXPECT_EQ(storedGroups(), model->groups());
    }

    // Groups the user made (or edited) are no longer a guess: nothing comes ticked.
    EXPECT_FALSE(model->holdsStarterGroups());
    // This view opens directly on step 2 without a click on "Get started", so the test loads the
    // running apps itself. It is never shown; the rows are read from its data.
    OnboardingView again(
        services(), [] {}, 2);
    again.loadRunningApps();
    EXPECT_EQ(rowTicks(again), (std::vector<std::string>{"EDITOR - -", "MUSIC - -", "MUSIC - -"}));
}

// GNOME before Corvane's extension runs lists no windows: the step says why, with the
// remedy where there is one, and takes in the open apps as they come, without a rebuild
// under the user's typing.
TEST_F(OnboardingTest, ADesktopThatCannotListWindowsYetIsSaidSoAndTheListFollowsIt) {
    // unavailable is the reason the desktop gives, remedy the text of the button that helps, and
    // said the start of the note expected. Empty texts mean there is nothing to report or to
    // press.
    struct Case {
        QString unavailable;
        QString remedy;
        const char* said;
    };
    for (const Case& c :
         {Case{QStringLiteral("Corvane's GNOME Shell extension is off."), QStringLiteral("Turn on"),
               "Your open apps cannot be listed yet: Corvane's GNOME Shell extension is off."},
          Case{QStringLiteral("GNOME Shell has not loaded Corvane's extension."),
               {},
               "Your open apps cannot be listed yet: GNOME Shell has not loaded"},
          Case{{}, {}, "No open apps to list yet: apps you open now appear here."}}) {
        SCOPED_TRACE(c.said);
        for (const RunningApp& app : workspace.runningApplications())
            workspace.terminate(app);
        firstRun();
        // The second value is true only in the case without a reason. There the desktop can list
        // windows but no app is open, and the note still appears, with other words.
        workspace.manager = {{}, c.unavailable.isEmpty(), {}, c.unavailable, c.remedy};
        // A running count in the fake, set back so that each case can expect exactly one press.
        workspace.remedies = 0;
        auto view = showView();
        click(*view, "Get started");
        // Looks the note up anew each time, because the view removes it once apps can be listed
        // and a kept pointer would then dangle.
        const auto note = [&view] {
            return view->findChild<QWidget*>(QStringLiteral("openAppsUnavailable"));
        };
        ASSERT_NE(note(), nullptr);
        EXPECT_TRUE(labelTexts(*note()).contains(QLatin1String(c.said)))
            << labelTexts(*note()).toStdString();
        EXPECT_TRUE(labelTexts(*view).contains(
            QStringLiteral("These are the apps Corvane picked for your groups, ticked.")));
        EXPECT_EQ(rowTicks(*view), (std::vector<std::string>{"MAIL x -", "CALENDAR x -", "CHAT x -",
                                                             "MUSIC - x", "BROWSER - x"}));
        if (!c.remedy.isEmpty()) {
            click(*note(), c.remedy);
            EXPECT_EQ(workspace.remedies, 1);
        } else {
            EXPECT_EQ(button(*note(), QStringLiteral("Turn on")), nullptr);
        }

        // The user types a name while the desktop comes up and lists its windows.
        QLineEdit* name = field(*view, "firstName");
        // The cursor is put at the end without selecting anything, so the typing adds to the
        // prefilled "Work" and gives "Work now" instead of replacing it.
        name->setFocus();
        name->end(false);
        QTest::keyClicks(name, QStringLiteral(" now"));
        // Assigning the fake's state tells nobody. The view learns of it only through the signal
        // emitted next.
        workspace.manager = {{}, true};
        emit workspace.windowManagerChanged();
        // Both apps start while step 2 is open. The editor gets a new row at the end; mail already
        // has one from the starter groups, so its row keeps its tick and no second one appears.
        workspace.launch("editor");
        workspace.launch("mail");
        // A widget given to deleteLater() stays among its parent's children until this event is
        // delivered. No event loop runs here, so without the call the old note could still be
        // found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(note(), nullptr);
        EXPECT_EQ(rowTicks(*view),
                  (std::vector<std::string>{"MAIL x -", "CALENDAR x -", "CHAT x -", "MUSIC - x",
                                            "BROWSER - x", "EDITOR - -"}));
        ASSERT_EQ(ticks(*view, "work").size(), 6) << "the new row shows at once";
        EXPECT_EQ(ticks(*view, "work")[5]->accessibleName(), "EDITOR in Work now");
        // Comparing the pointers proves that it is the same widget. A rebuilt step could show the
        // same text and still have lost the cursor and the focus.
        EXPECT_EQ(field(*view, "firstName"), name) << "the step was not built again";
        EXPECT_TRUE(name->hasFocus());
        EXPECT_TRUE(labelTexts(*view).contains(QStringLiteral("These are the apps you have open, "
                                                              "and those Corvane picked")));
        // Row 5 is the editor that came last, so it follows music and browser in the second group.
        ticks(*view, "personal")[5]->click();
        QTest::keyClick(view.get(), Qt::Key_Return);
        ASSERT_EQ(model->groups().size(), 2u);
        EXPECT_EQ(model->groups()[0].name, "Work now");
        EXPECT_EQ(model->groups()[0].bundleIDs,
                  (std::vector<std::string>{"mail", "calendar", "chat"}));
        EXPECT_EQ(model->groups()[1].bundleIDs,
                  (std::vector<std::string>{"music", "browser", "editor"}));
    }
}

TEST_F(OnboardingTest, BlankNamesCannotBeSubmitted) {
    workspace.launch("mail");
    auto view = showView();
    click(*view, "Get started");
    // Kept for comparison: a refused Return must leave the fixture's groups as they were.
    const std::vector<AppGroup> before = model->groups();
    struct Case {
        const char* first;
        const char* second;
        bool enabled;
    };
    // Either name being blank is enough to disable the button. Blank means only spaces and tabs: a
    // lone newline passes as a name, as the last case pins down.
    for (const Case& c : {Case{"", "Home", false}, Case{"Work", " \t ", false},
                          Case{"  ", "  ", false}, Case{" a ", "b", true}, Case{"\n", "b", true}}) {
        field(*view, "firstName")->setText(QString::fromUtf8(c.first));
        field(*view, "secondName")->setText(QString::fromUtf8(c.second));
        EXPECT_EQ(button(*view, "Make these groups")->isEnabled(), c.enabled)
            << '"' << c.first << "\" \"" << c.second << '"';
        // Return pressed in a field must be refused as well as the button. The enabled cases are
        // not submitted, since that would leave step 2 and the following cases need its fields.
        if (!c.enabled) {
            QTest::keyClick(field(*view, "firstName"), Qt::Key_Return);
            EXPECT_EQ(view->step(), 2);
            EXPECT_EQ(model->groups(), before);
        }
    }
}

TEST_F(OnboardingTest, TickLabelsFollowTheNameBeingTyped) {
    workspace.launch("mail");
    auto view = showView();
    click(*view, "Get started");
    EXPECT_EQ(ticks(*view, "work")[0]->accessibleName(), "MAIL in Work");
    // The labels must change with each key and not only when the groups are made, since they are
    // what a screen reader says while the user ticks.
    QTest::keyClicks(field(*view, "secondName"), QStringLiteral(" life"));
    EXPECT_EQ(ticks(*view, "personal")[0]->accessibleName(), "MAIL in Personal life");
    EXPECT_EQ(view->secondName(), "Personal life");
}

TEST_F(OnboardingTest, CountsEachGroupMadeActiveDuringTheLastStepOnce) {
    // Three groups, one more than the step has cards for, so that counting and showing can be told
    // apart.
    storeGroups({{Uuid::random(), "A", {}, std::nullopt},
                 {Uuid::random(), "B", {}, std::nullopt},
                 {Uuid::random(), "C", {}, std::nullopt}});
    makeModel();
    auto view = std::make_unique<OnboardingView>(services(), [this] { ++closed; });
    view->show();
    const std::vector<AppGroup> groups = model->groups();
    model->select(groups[1]); // step 1: not yet asked to try
    view->setStep(3);
    EXPECT_TRUE(view->tried().empty());
    // Group 1 is already active from the selection in step 1, yet selecting it again counts, and
    // first. The five selections leave 1, 0, 2: each group stands where it was first chosen, and
    // the repeats of 1 add nothing.
    for (const int index : {1, 0, 1, 2, 1})
        model->select(groups[index]);
    EXPECT_EQ(view->tried(), (std::vector<Uuid>{groups[1].id, groups[0].id, groups[2].id}));

    // Only the first two groups have cards; both show their check mark now.
    const QList<ShortcutCard*> cards = view->findChildren<ShortcutCard*>();
    // Pairs what a card says of itself with whether it holds a part named "Tried" for screen
    // readers, so that the state and the check mark cannot drift apart unnoticed.
    std::vector<std::pair<bool, bool>> shown;
    for (const ShortcutCard* card : cards) {
        if (card->isVisible()) {
            const QList<QWidget*> parts = card->findChildren<QWidget*>();
            shown.emplace_back(card->isTried(),
                               std::any_of(parts.begin(), parts.end(), [](const QWidget* part) {
                                   return part->accessibleName() == "Tried";
                               }));
        }
    }
    EXPECT_EQ(shown, (std::vector<std::pair<bool, bool>>{{true, true}, {true, true}}));
}

TEST_F(OnboardingTest, ShowsACardForEachOfTheFirstTwoGroups) {
    // The uninstalled app has no name to show and is left out of the line without a gap. With a
    // single group there is one card and no empty second one.
    storeGroups({{Uuid::random(), "Only", {"mail", "not-installed", "music"}, std::nullopt}});
    makeModel();
    OnboardingView view(
        services(), [] {}, 3);
    view.show();
    const QList<ShortcutCard*> cards = view.findChildren<ShortcutCard*>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0]->shownAppLines(), QStringList({"MAIL, MUSIC"}));
    EXPECT_FALSE(cards[0]->isTried());
    EXPECT_GE(cards[0]->height(), 162);
    std::vector<QString> keys;
    for (const Keycap* key : cards[0]->findChildren<Keycap*>())
        keys.push_back(key->label());
    // The second key is the group's position, counted from 1.
    EXPECT_EQ(keys, (std::vector<QString>{"Alt", "1"}));
}

// Keys another program holds never reach Corvane: the step offers what works instead.
TEST_F(OnboardingTest, TheLastStepAsksForNoShortcutAnotherProgramHolds) {
    // Builds a new view on each call so that it meets the current takenShortcuts. The view is
    // never shown, so its labels are read without the visibility check of labelTexts().
    const auto texts = [this] {
        OnboardingView view(
            services(), [] {}, 3);
        QStringList all;
        for (const QLabel* label : view.findChildren<QLabel*>())
            all << label->text();
        return all.join(QLatin1Char('\n'));
    };
    EXPECT_TRUE(texts().contains(QStringLiteral("Press each shortcut")));
    // The fixture has two groups, so only Alt+2 matters here. 7 belongs to no group, and the text
    // names Alt+2 alone.
    takenShortcuts = {2, 7};
    const QString taken = texts();
    EXPECT_FALSE(taken.contains(QStringLiteral("Press"))) << taken.toStdString();
    EXPECT_TRUE(taken.contains(QStringLiteral("Another program holds Alt+2 here")))
        << taken.toStdString();
    EXPECT_TRUE(taken.contains(QStringLiteral("corvane --select 1")));
}

// GNOME without Corvane's extension: the last step says what is missing before asking to
// try, with the button that turns it on, and drops both once switching works.
TEST_F(OnboardingTest, TheLastStepSaysWhatSwitchingLacksAndOffersItsRemedy) {
    workspace.manager.unavailable = QStringLiteral("Corvane's GNOME Shell extension is off.");
    workspace.manager.remedy = QStringLiteral("Turn on");
    OnboardingView view(
        services(), [] {}, 3);
    view.show();
    const auto* missing = view.findChild<QWidget*>(QStringLiteral("switchingUnavailable"));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->findChild<QLabel*>()->text().contains(QStringLiteral("extension is off")));
    // The press only adds to the fake's count. The note leaves when the desktop reports itself
    // ready, which the test does by hand below.
    click(view, QStringLiteral("Turn on"));
    EXPECT_EQ(workspace.remedies, 1);

    workspace.manager = {{}, true};
    emit workspace.windowManagerChanged();
    // Delivers the pending deletions, after which missing may point to a deleted widget. That is
    // why the checks below search again instead of using it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(button(view, QStringLiteral("Turn on")), nullptr);
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("switchingUnavailable")), nullptr);
}

TEST_F(OnboardingTest, CardsShowAppNamesOnAtMostTwoLines) {
    // The group itself is empty: the card takes the names to show from the separate list.
    const AppGroup group{Uuid::random(), "Many", {}, std::nullopt};
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("Application %1").arg(i);
    ShortcutCard many(QStringLiteral("1"), group, names, false);
    ShortcutCard none(QStringLiteral("2"), group, {}, true);
    for (ShortcutCard* card : {&many, &none}) {
        card->resize(280, 162);
        card->show();
    }
    const QStringList lines = many.shownAppLines();
    ASSERT_EQ(lines.size(), 2);
    // Forty names overrun two lines at a width of 280, so the second ends in an ellipsis (U+2026).
    // A card without names says so instead of staying empty.
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    EXPECT_EQ(none.shownAppLines(), QStringList({"No apps yet"}));
}

TEST_F(OnboardingTest, DoneSendsTheSummaryAndOpensAtLoginOnlyWhenChosen) {
    for (const bool openAtLogin : {false, true}) {
        // Both passes share one login item, so each must start from an unregistered one. The
        // switch starts on, which is why only the pass that wants it off clicks it.
        loginItem.current = LoginItem::Status::NotRegistered;
        OnboardingView view(
            services(), [this] { ++closed; }, 3);
        view.show();
        if (!openAtLogin)
            view.findChild<QAbstractButton*>(QStringLiteral("openAtLogin"))->click();
        EXPECT_EQ(view.openAtLogin(), openAtLogin);
        click(view, "Done");
        EXPECT_EQ(loginItem.current == LoginItem::Status::Enabled, openAtLogin);
    }
    EXPECT_EQ(closed, 2);

    // A login item that cannot be registered does not keep the user in the onboarding.
    loginItem.failure = QStringLiteral("read-only home");
    OnboardingView failing(
        services(), [this] { ++closed; }, 3);
    failing.show();
    click(failing, "Done");
    EXPECT_EQ(closed, 3);
}

TEST_F(OnboardingTest, SendsTheStepsTheGroupsAndTheFinishWithTheirCounts) {
    for (const char* id : {"mail", "chat", "music"})
        workspace.launch(id);
    auto view = showView();
    click(*view, "Get started");
    click(*view, "Back");
    click(*view, "Get started");
    // Rows 0 to 2 go into the first group and music, row 2, into the second as well. An app in
    // both groups counts in both, hence apps_first 3 and apps_second 1.
    for (const int row : {0, 1, 2})
        ticks(*view, "work")[row]->click();
    ticks(*view, "personal")[2]->click();
    click(*view, "Make these groups");
    // This is the one shortcut counted as tried. The first group became active when the groups
    // were made, and that does not count.
    model->select(model->groups()[1]);
    click(*view, "Done");

    // Going back and forth sends each step again: 1, 2, 1, 2, 3 makes five step events. The list
    // is in sorted order, not in the order of sending.
    EXPECT_EQ(sentEvents(),
              (std::vector<std::string>{
                  R"(corvane_groups_made {"apps_first":3,"apps_second":1})",
                  R"(corvane_onboarding_finished {"open_at_login":true,"tried_shortcuts":1})",
                  R"(corvane_onboarding_step {"step":1})", R"(corvane_onboarding_step {"step":1})",
                  R"(corvane_onboarding_step {"step":2})", R"(corvane_onboarding_step {"step":2})",
                  R"(corvane_onboarding_step {"step":3})"}))
        << "the first step event comes from showing the view";
}

TEST_F(OnboardingTest, TheWindowStartsAfreshEachTimeAndItsCloseButtonDoesNothingElse) {
    workspace.launch("mail");
    OnboardingWindow onboarding(services());
    onboarding.show();
    QWidget* first = onboarding.window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "Welcome to Corvane");
    EXPECT_EQ(first->size(), QSize(640, 520));
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    OnboardingView* view = onboarding.view();
    click(*view, "Get started");
    field(*view, "firstName")->setText(QStringLiteral("Changed"));
    ticks(*view, "work")[0]->click();
    click(*view, "Make these groups");
    click(*view, "Done");
    EXPECT_FALSE(first->isVisible()) << "Done closes the window";
    // "Done" had enabled the login item. It is reset here so that the check after closing can tell
    // whether closing enabled it again.
    loginItem.current = LoginItem::Status::NotRegistered;

    workspace.launch("music");
    onboarding.show();
    onboarding.show(); // while one is open: a new one replaces it
    view = onboarding.view();
    EXPECT_EQ(view->step(), 1);
    EXPECT_EQ(view->firstName(), "Work");
    EXPECT_EQ(view->secondName(), "Personal");
    EXPECT_TRUE(view->openAtLogin());
    EXPECT_EQ(rowNames(*view), (std::vector<std::string>{"MAIL", "MUSIC"}));
    // Mail was ticked in the earlier window, but the groups are now the user's own and no longer
    // starter groups, so nothing comes ticked.
    EXPECT_TRUE(std::none_of(view->apps().begin(), view->apps().end(),
                             [](const PickableApp& app) { return app.work || app.personal; }));
    EXPECT_EQ(QApplication::topLevelWidgets().count(onboarding.window()), 1);

    const std::vector<AppGroup> made = model->groups();
    // Taken before closing, so that both lists can be compared. The markers that sentEvents()
    // sends are left out of its result and do not disturb this.
    const std::vector<std::string> before = sentEvents();
    onboarding.window()->close();
    EXPECT_EQ(loginItem.current, LoginItem::Status::NotRegistered);
    EXPECT_EQ(model->groups(), made) << "the groups made earlier stay";
    EXPECT_EQ(sentEvents(), before) << "closing sends nothing";
    // One event for the first window and one for each of the two show() calls after it, including
    // the window that was replaced at once.
    EXPECT_EQ(std::count(before.begin(), before.end(), R"(corvane_onboarding_step {"step":1})"), 3)
        << "each window shown sent its first step";
}

// Keyboard alone, as a user without a mouse goes: Return presses each step's last button
// whatever had the focus (even none, after "Back" took its button away), Tab reaches
// every control, Space ticks, Escape closes like the window's close button.
TEST_F(OnboardingTest, TheKeyboardAloneGoesThroughEveryStepAndEscapeCloses) {
    workspace.launch("mail");
    workspace.launch("chat");
    OnboardingWindow onboarding(services());
    onboarding.show();
    QWidget* window = onboarding.window();
    ASSERT_TRUE(activate(*window));
    const auto key = [window](int pressed) { pressKey(*window, pressed); };
    // Tab until `reached` holds the focus; false after a whole round without it.
    const auto tabTo = [&](const std::function<bool(QWidget*)>& reached) {
        // The limit makes a control that Tab cannot reach fail the test instead of looping
        // forever. The focus can be null between presses, so it is checked before it is used.
        for (int presses = 0; presses < 40; ++presses) {
            key(Qt::Key_Tab);
            if (QApplication::focusWidget() && reached(QApplication::focusWidget()))
                return true;
        }
        return false;
    };
    const auto isButton = [](const char* text) {
        return [text](QWidget* widget) {
            const auto* button = qobject_cast<QPushButton*>(widget);
            return button && button->text() == QLatin1String(text);
        };
    };

    key(Qt::Key_Return);
    OnboardingView* view = onboarding.view();
    ASSERT_EQ(view->step(), 2);
    ASSERT_TRUE(tabTo([](QWidget* widget) { return widget->objectName() == "firstName"; }));
    // Replaces the prefilled "Work", because reaching a line edit by Tab selects its text. Compare
    // the pointer-driven tests, which set the text or move the cursor themselves.
    QTest::keyClicks(QApplication::focusWidget(), "Desk");
    // The first tick of that name after the field is the one in row 0, so Space ticks mail, as the
    // group made below confirms.
    ASSERT_TRUE(tabTo([](QWidget* widget) { return widget->objectName() == "work"; }));
    key(Qt::Key_Space);
    ASSERT_TRUE(tabTo(isButton("Back")));
    // Pressing "Back" removes the very button that has the focus. The Return that follows must
    // still press the button of step 1, and the name and tick must survive the detour.
    key(Qt::Key_Space);
    ASSERT_EQ(view->step(), 1);
    key(Qt::Key_Return);
    ASSERT_EQ(view->step(), 2);
    key(Qt::Key_Return);
    ASSERT_EQ(view->step(), 3);
    ASSERT_FALSE(model->groups().empty());
    EXPECT_EQ(model->groups()[0].name, "Desk") << "Tab into a field selects its text";
    EXPECT_EQ(model->groups()[0].bundleIDs, std::vector<std::string>{"mail"});
    EXPECT_TRUE(tabTo(isButton("Done"))) << "the last step's button takes the focus";

    key(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closed, 0) << "Escape is the close button, not Done";
}

// Under a light and a dark desktop palette, the ticks, the name fields and the login
// switch stand out from their ground (3:1 at least, what controls need to be seen).
TEST_F(OnboardingTest, EveryControlStandsOutUnderALightOrADarkPalette) {
    workspace.launch("mail");
    workspace.launch("chat");
    // The palette belongs to the whole application, so it is kept here and put back at the end.
    // Only EXPECT checks stand between, which do not leave the function, so the restoring line is
    // reached even when a control fails.
    const QPalette before = QApplication::palette();
    for (const auto& [name, palette] :
         {std::pair{"light", before}, std::pair{"dark", darkPalette()}}) {
        QApplication::setPalette(palette);
        for (const int step : {2, 3}) {
            OnboardingView view(
                services(), [] {}, step);
            view.show();
            QList<QWidget*> controls;
            for (QWidget* widget : view.findChildren<QWidget*>())
                if (widget->isVisible() &&
                    (widget->inherits("QCheckBox") || widget->inherits("QLineEdit") ||
                     qobject_cast<SettingsForm::Toggle*>(widget)))
                    controls << widget;
            // Two apps with two ticks each and two name fields make six controls in step 2; step 3
            // has the login switch. The lower bound keeps the contrast loop from passing merely
            // because it found nothing.
            EXPECT_GE(controls.size(), step == 2 ? 6 : 1) << name;
            for (QWidget* control : controls)
                EXPECT_GE(rimContrast(*control), 3.0)
                    << name << " step " << step << ": " << control->metaObject()->className() << ' '
                    << control->objectName().toStdString();
        }
    }
    QApplication::setPalette(before);
}

TEST_F(OnboardingTest, NoStepSpeaksOfANotchOrAMenuBar) {
    workspace.launch("mail");
    for (int step = 1; step <= 3; ++step) {
        OnboardingView view(
            services(), [] {}, step);
        view.show();
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the offending texts.
        EXPECT_EQ(notchOrMenuBarTexts(view), QStringList()) << "step " << step;
    }
}

TEST(NotchPreview, PicturesTheFirstInstalledBrowserChatAndMusicApps) {
    struct Case {
        std::vector<std::string> installed;
        std::vector<std::string> pictured;
    };
    // One app per kind at most, in the order browser, chat, music, whatever the order of
    // installation. With chromium and firefox both there, firefox is taken, and rhythmbox goes
    // before spotify. A kind with nothing installed is skipped, so xterm alone gives an empty
    // picture.
    const Case cases[] = {
        {{"chromium", "firefox", "rhythmbox", "spotify"}, {"firefox", "rhythmbox"}},
        {{"org.gnome.Music", "discord", "firefox-esr"},
         {"firefox-esr", "discord", "org.gnome.Music"}},
        {{"xterm"}, {}},
    };
    for (const Case& c : cases) {
        // A new catalog for each case, since apps left from the one before would be pictured too.
        FakeApplicationCatalog catalog;
        for (const std::string& id : c.installed)
            catalog.install(id, QString::fromStdString(id));
        std::vector<std::string> pictured;
        for (const InstalledApp& app : NotchPreview::pictureApps(catalog))
            pictured.push_back(app.id);
        EXPECT_EQ(pictured, c.pictured);
    }
}

} // namespace
} // namespace corvane
