/*
 * Drives the text, confirmation and app picker prompts through key and mouse events, as a user
 * would. A prompt blocks its caller in a modal loop, so a test first queues its answer with
 * answerNextPrompt() and then calls the prompt; the answer runs inside that loop. In the other
 * order the prompt would wait for a user. Answers are functions on the open dialog, and press()
 * and clickButton() build the common ones. Tests that look at the picker between steps create an
 * AppPicker directly and need no modal loop.
 */
#include "prompts/Prompts.h"

#include "platform/fake/FakeApplicationCatalog.h"
#include "prompts/AppPicker.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace corvane {
namespace {

using Answer = std::function<void(QDialog&)>;

// Answers the next prompt from inside its modal loop. An answer that leaves the prompt
// open is a failure, and the prompt is then dismissed so the test ends instead of waiting
// for a user.
void answerNextPrompt(Answer answer) {
    // The zero timer fires once an event loop turns, which is the loop of the prompt the caller
    // opens next. One call answers one prompt, so it is needed again before each further one.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no prompt is open";
            return;
        }
        answer(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the prompt is still open";
            dialog->reject();
        }
    });
}

// Where a key typed by the user lands.
QWidget* keyTarget(QDialog& dialog) {
    // When no child has the focus the dialog gets the key itself, so Return and Escape can still
    // act.
    return dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
}

Answer press(Qt::Key key) {
    return [key](QDialog& dialog) { QTest::keyClick(keyTarget(dialog), key); };
}

// Compares the whole label. A missing button fails the test and yields null, which clickButton()
// checks before it clicks.
QPushButton* button(QDialog& dialog, const QString& text) {
    for (auto* candidate : dialog.findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

Answer clickButton(const QString& text) {
    return [text](QDialog& dialog) {
        if (auto* target = button(dialog, text))
            QTest::mouseClick(target, Qt::LeftButton);
    };
}

// ---- text prompt ----

struct TextCase {
    // Also becomes the name of the test instance, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    QString initial;
    QString typed;
    Qt::Key key;
    std::optional<std::string> expected;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class TextPrompt : public testing::TestWithParam<TextCase> {};

TEST_P(TextPrompt, AnswersWithTheTrimmedTextOrNothing) {
    const TextCase& c = GetParam();
    FakeApplicationCatalog catalog;
    answerNextPrompt([&c](QDialog& dialog) {
        // Typing must go straight into the field, with no click first.
        auto* field = qobject_cast<QLineEdit*>(dialog.focusWidget());
        // A failed ASSERT_NE returns from the lambda only; the prompt is then still open and
        // answerNextPrompt() dismisses it.
        ASSERT_NE(field, nullptr);
        // The initial text has to be selected when the prompt opens: typing " New " over "Old"
        // then replaces it, and trimming gives "New".
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, c.key);
    });
    EXPECT_EQ(Prompts(catalog).text(QStringLiteral("Rename group"), c.initial.toStdString()),
              c.expected);
}

// Trimming takes tabs and Unicode spaces but stops at a line break: " \nWork\n " loses one space
// at each end and keeps both breaks. Text that trims to nothing gives the same answer as Escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextPrompt,
    testing::Values(TextCase{"SpacesAround", "  Work  ", "", Qt::Key_Return, "Work"},
                    TextCase{"TabsAround", "\tWork\t", "", Qt::Key_Return, "Work"},
                    TextCase{"UnicodeSpacesAround", QStringLiteral("\u00a0Work\u2003"), "",
                             Qt::Key_Return, "Work"},
                    TextCase{"InnerSpacesKept", " Deep \twork ", "", Qt::Key_Return, "Deep \twork"},
                    TextCase{"NonAsciiKept", QStringLiteral(" Café ☕ "), "", Qt::Key_Return,
                             "Caf\xc3\xa9 \xe2\x98\x95"},
                    TextCase{"LineBreaksKept", " \nWork\n ", "", Qt::Key_Return, "\nWork\n"},
                    TextCase{"TypingReplacesInitial", "Old", " New ", Qt::Key_Return, "New"},
                    TextCase{"OnlySpacesIsNothing", " \t  ", "", Qt::Key_Return, std::nullopt},
                    TextCase{"EmptyIsNothing", "", "", Qt::Key_Return, std::nullopt},
                    TextCase{"EscapeWithTextIsNothing", "Work", "", Qt::Key_Escape, std::nullopt},
                    TextCase{"EscapeAfterTypingIsNothing", "", "Work", Qt::Key_Escape,
                             std::nullopt}),
    [](const testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

TEST(TextPromptButtons, OkAnswersAndCancelDoesNot) {
    FakeApplicationCatalog catalog;
    const Prompts prompts(catalog);
    answerNextPrompt(clickButton("OK"));
    EXPECT_EQ(prompts.text("New group", " Work "), "Work");
    answerNextPrompt(clickButton("Cancel"));
    EXPECT_EQ(prompts.text("New group", "Work"), std::nullopt);
}

// ---- confirmation ----

TEST(ConfirmPrompt, OnlyTheDestructiveButtonConfirms) {
    const struct {
        const char* how;
        Answer answer;
        bool expected;
    } cases[] = {
        {"Return takes the default button", press(Qt::Key_Return), true},
        {"Escape cancels", press(Qt::Key_Escape), false},
        {"Delete clicked", clickButton("Delete"), true},
        {"Cancel clicked", clickButton("Cancel"), false},
    };
    FakeApplicationCatalog catalog;
    const Prompts prompts(catalog);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Capturing `c` by reference holds because confirm() runs the answer before it returns,
        // within the same turn of the loop.
        answerNextPrompt([&c](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QStringLiteral("Delete the group “Work”?"));
            EXPECT_EQ(box->informativeText(), "The apps stay installed and running.");
            c.answer(dialog);
        });
        EXPECT_EQ(prompts.confirm(QStringLiteral("Delete the group “Work”?"),
                                  "The apps stay installed and running."),
                  c.expected);
    }
}

// ---- application picker ----

class AppPickerTest : public testing::Test {
protected:
    // Name order and ID order differ here: debian-xterm is first by ID but last by name, as XTerm.
    // The apps are installed in neither order, so the list has to be sorted by the picker. "gnome"
    // occurs in IDs only, which lets a search show that IDs are matched too.
    AppPickerTest() {
        catalog.install("org.gnome.TextEditor", "Text Editor");
        catalog.install("debian-xterm", "XTerm");
        catalog.install("firefox-esr", "Firefox ESR");
        catalog.install("org.gnome.Terminal", "Terminal");
        catalog.install("gimp", "GNU Image Manipulation Program");
    }

    static QListView& list(QDialog& dialog) {
        auto* view = dialog.findChild<QListView*>();
        EXPECT_NE(view, nullptr);
        return *view;
    }
    static QLineEdit& search(QDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>();
        EXPECT_NE(field, nullptr);
        return *field;
    }
    // Reads the model behind the view, so rows the search filters out are missing and the names
    // come in display order.
    static QStringList shownNames(QDialog& dialog) {
        const QAbstractItemModel& model = *list(dialog).model();
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.index(row, 0).data().toString();
        return names;
    }
    // Holds Ctrl unless told otherwise, so that a click adds an app to the selection; a plain
    // click would replace what was selected. The app must be among the rows shown.
    static void click(QDialog& dialog, const QString& name,
                      Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QListView& view = list(dialog);
        const QModelIndexList found = view.model()->match(
            view.model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString() << " is not shown";
        // An item view takes its mouse events on the viewport, and visualRect() is in the
        // viewport's coordinates.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers,
                          view.visualRect(found.front()).center());
    }

    FakeApplicationCatalog catalog;
};

TEST_F(AppPickerTest, ReturnsTheChosenIDsInListOrderWhateverTheClickOrder) {
    answerNextPrompt([](QDialog& dialog) {
        EXPECT_EQ(shownNames(dialog), (QStringList{"Firefox ESR", "GNU Image Manipulation Program",
                                                   "Terminal", "Text Editor", "XTerm"}));
        EXPECT_FALSE(button(dialog, "Add")->isEnabled());
        click(dialog, "XTerm");
        EXPECT_TRUE(button(dialog, "Add")->isEnabled());
        click(dialog, "Firefox ESR");
        click(dialog, "Terminal");
        // Return takes the default button, Add.
        QTest::keyClick(keyTarget(dialog), Qt::Key_Return);
    });
    // The list is sorted by name, so XTerm comes back last although it was clicked first.
    EXPECT_EQ(Prompts(catalog).pickApps(),
              (std::vector<std::string>{"firefox-esr", "org.gnome.Terminal", "debian-xterm"}));
}

TEST_F(AppPickerTest, CancellingReturnsNothingWhateverWasSelected) {
    const Prompts prompts(catalog);
    for (const auto& [how, cancel] :
         {std::pair{"Escape", press(Qt::Key_Escape)}, std::pair{"Cancel", clickButton("Cancel")}}) {
        SCOPED_TRACE(how);
        answerNextPrompt([&cancel](QDialog& dialog) {
            click(dialog, "XTerm");
            click(dialog, "Terminal");
            cancel(dialog);
        });
        EXPECT_TRUE(prompts.pickApps().empty());
    }
}

TEST_F(AppPickerTest, DoubleClickAddsThatApp) {
    answerNextPrompt([](QDialog& dialog) {
        click(dialog, "XTerm");
        QListView& view = list(dialog);
        // Rows count from 0 in name order, so row 2 is Terminal. The plain click drops XTerm from
        // the selection, which leaves Terminal alone in the result.
        const QPoint terminal = view.visualRect(view.model()->index(2, 0)).center();
        // The events of a real double click: a click, then a double click.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, terminal);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, terminal);
    });
    EXPECT_EQ(Prompts(catalog).pickApps(), std::vector<std::string>{"org.gnome.Terminal"});
}

TEST_F(AppPickerTest, SearchMatchesNameOrIDIgnoringCase) {
    // "te" finds XTerm in the middle of its name, and "debian-" finds it by ID alone. "rorg" would
    // match only if "Text Editor" and "org.gnome.TextEditor" were joined without a break.
    const struct {
        QString query;
        QStringList shown;
    } cases[] = {
        {"", {"Firefox ESR", "GNU Image Manipulation Program", "Terminal", "Text Editor", "XTerm"}},
        {"te", {"Terminal", "Text Editor", "XTerm"}},
        {"TERM", {"Terminal", "XTerm"}},
        {"gnome", {"Terminal", "Text Editor"}},
        {"debian-", {"XTerm"}},
        {"esr", {"Firefox ESR"}},
        // The end of one name and the start of its ID are not one word.
        {"rorg", {}},
        {"zzz", {}},
    };
    AppPicker picker(catalog);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        // The picker is reused, so the last query has to go or the next one would be added to it.
        search(picker).clear();
        QTest::keyClicks(&search(picker), c.query);
        EXPECT_EQ(shownNames(picker), c.shown);
    }
}

TEST_F(AppPickerTest, AppsTheSearchHidesAreNotChosen) {
    AppPicker picker(catalog);
    // show() returns at once, so the test can look at the picker between its steps.
    picker.show();
    click(picker, "XTerm");
    click(picker, "Terminal");
    QTest::keyClicks(&search(picker), "xterm");
    EXPECT_EQ(picker.chosenIDs(), std::vector<std::string>{"debian-xterm"});

    // Typed after the earlier query, so the field now holds "xtermzzz", which matches no app.
    QTest::keyClicks(&search(picker), "zzz");
    EXPECT_TRUE(picker.chosenIDs().empty());
    EXPECT_FALSE(button(picker, "Add")->isEnabled());

    // Clearing the search brings the apps back unselected: what is chosen is what is seen.
    search(picker).clear();
    EXPECT_TRUE(picker.chosenIDs().empty());
    EXPECT_FALSE(button(picker, "Add")->isEnabled());
}

// The search leads on to the list (Down, or Tab), where arrows and Space choose and
// Return adds.
TEST_F(AppPickerTest, TheKeyboardAloneSearchesChoosesAndAdds) {
    // The query leaves Terminal, Text Editor and XTerm. The first Down only moves the focus into
    // the list; the second, together with Space, ends with Text Editor chosen, and Return adds it.
    answerNextPrompt([](QDialog& dialog) {
        QTest::keyClicks(keyTarget(dialog), "te");
        QTest::keyClick(keyTarget(dialog), Qt::Key_Down);
        EXPECT_EQ(keyTarget(dialog), &list(dialog));
        EXPECT_FALSE(button(dialog, "Add")->isEnabled()) << "entering the list chooses nothing";
        QTest::keyClick(keyTarget(dialog), Qt::Key_Down);
        QTest::keyClick(keyTarget(dialog), Qt::Key_Space);
        QTest::keyClick(keyTarget(dialog), Qt::Key_Return);
    });
    EXPECT_EQ(Prompts(catalog).pickApps(), std::vector<std::string>{"org.gnome.TextEditor"});

    answerNextPrompt([](QDialog& dialog) {
        QTest::keyClick(keyTarget(dialog), Qt::Key_Tab);
        EXPECT_EQ(keyTarget(dialog), &list(dialog));
        // Escape must close the whole picker even when the focus is in the list.
        QTest::keyClick(keyTarget(dialog), Qt::Key_Escape);
    });
    EXPECT_TRUE(Prompts(catalog).pickApps().empty());
}

// ---- all prompts ----

TEST_F(AppPickerTest, EveryPromptStaysAboveOtherWindows) {
    const Prompts prompts(catalog);
    // The return values do not matter here: the queued answer checks the window flag and rejects
    // the prompt.
    const std::pair<const char*, std::function<void()>> asks[] = {
        {"text", [&] { prompts.text("New group", ""); }},
        {"confirm", [&] { prompts.confirm("Delete?", "Detail"); }},
        {"pickApps", [&] { prompts.pickApps(); }},
    };
    for (const auto& [name, ask] : asks) {
        SCOPED_TRACE(name);
        answerNextPrompt([](QDialog& dialog) {
            EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            dialog.reject();
        });
        ask();
    }
}

} // namespace
} // namespace corvane
