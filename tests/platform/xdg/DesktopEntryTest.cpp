#include "platform/xdg/DesktopEntry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace corvane::xdg {
namespace {

std::optional<DesktopEntry> parse(const QByteArray& contents, const QStringList& languages = {}) {
    return parseDesktopEntry(contents, "org.example.App", "/data/applications/app.desktop",
                             languages);
}

// A valid application entry with `extra` lines added to its [Desktop Entry] group.
QByteArray application(const QByteArray& extra = {}) {
    return "[Desktop Entry]\nType=Application\nName=App\nExec=app\n" + extra;
}

TEST(DesktopEntryParsing, ReadsEveryKeyFromTheDesktopEntryGroupOnly) {
    const QByteArray contents = "# A comment before the group\n"
                                "Name=Before any group\n"
                                "\n"
                                "[Desktop Entry]\r\n"
                                "Version=1.5\n"
                                "Type=Application\n"
                                "  # an indented comment\n"
                                "Name = Text Editor  \n"
                                "Icon=org.gnome.TextEditor\n"
                                "Exec=gnome-text-editor %U\n"
                                "TryExec=gnome-text-editor\n"
                                "Path=/home/me/work\n"
                                "StartupWMClass=gnome-text-editor\n"
                                "DBusActivatable=true\n"
                                "Terminal=false\n"
                                "NoDisplay=true\n"
                                "X-Unknown[de]=ignored\n"
                                "a line without an equals sign\n"
                                "Bad Key=ignored\n"
                                "\n"
                                "[Desktop Action new-window]\n"
                                "Name=New Window\n"
                                "Exec=gnome-text-editor --new-window\n"
                                "Terminal=true\n";

    DesktopEntry expected;
    expected.id = "org.example.App";
    expected.location = "/data/applications/app.desktop";
    expected.name = "Text Editor";
    expected.icon = "org.gnome.TextEditor";
    expected.exec = "gnome-text-editor %U";
    expected.tryExec = "gnome-text-editor";
    expected.workingDirectory = "/home/me/work";
    expected.startupWMClass = "gnome-text-editor";
    expected.dbusActivatable = true;
    expected.terminal = false;
    expected.noDisplay = true;
    EXPECT_EQ(parse(contents), expected);
}

struct RejectCase {
    const char* what;
    QByteArray contents;
};

void PrintTo(const RejectCase& c, std::ostream* os) {
    *os << c.what;
}

class DesktopEntryRejection : public testing::TestWithParam<RejectCase> {};

TEST_P(DesktopEntryRejection, YieldsNothing) {
    EXPECT_EQ(parse(GetParam().contents), std::nullopt) << GetParam().contents.left(200).data();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopEntryRejection,
    testing::Values(
        RejectCase{"empty file", ""},
        RejectCase{"no group header", "Type=Application\nName=App\nExec=app\n"},
        RejectCase{"group names are case-sensitive",
                   "[desktop entry]\nType=Application\nName=App\nExec=app\n"},
        RejectCase{"keys only in another group",
                   "[Desktop Entry]\n[Other]\nType=Application\nName=App\nExec=app\n"},
        RejectCase{"a link", "[Desktop Entry]\nType=Link\nName=App\nURL=https://example.org\n"},
        RejectCase{"a directory", "[Desktop Entry]\nType=Directory\nName=App\nExec=app\n"},
        RejectCase{"no Type", "[Desktop Entry]\nName=App\nExec=app\n"},
        RejectCase{"hidden", application("Hidden=true\n")},
        RejectCase{"no Name", "[Desktop Entry]\nType=Application\nExec=app\n"},
        RejectCase{"empty Name", "[Desktop Entry]\nType=Application\nName=\nExec=app\n"},
        RejectCase{"only a localised Name",
                   "[Desktop Entry]\nType=Application\nName[de]=App\nExec=app\n"},
        RejectCase{"no Exec", "[Desktop Entry]\nType=Application\nName=App\n"},
        RejectCase{"empty Exec, not D-Bus activatable",
                   "[Desktop Entry]\nType=Application\nName=App\nExec= \nDBusActivatable=false\n"},
        RejectCase{"over the size limit",
                   application() + "Comment=" + QByteArray(1024 * 1024, 'x') + "\n"},
        RejectCase{"binary junk", QByteArray("\x00\xff[Desk\x00top Entry]\n\x01=\x02\n", 23)}));

TEST(DesktopEntryParsing, DBusActivatableNeedsNoExec) {
    const auto entry =
        parse("[Desktop Entry]\nType=Application\nName=Maps\nDBusActivatable=true\n");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->dbusActivatable);
    EXPECT_EQ(entry->exec, "");
}

TEST(DesktopEntryParsing, BooleansAreOnlyTheWordTrue) {
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {"True", false},  {"TRUE", false}, {"1", false},
        {"yes", false}, {"false", false}, {"", false},
    };
    for (const auto& [value, expected] : cases) {
        const QByteArray v(value);
        const auto entry = parse(
            application("NoDisplay=" + v + "\nTerminal=" + v + "\nDBusActivatable=" + v + "\n"));
        ASSERT_TRUE(entry) << value;
        EXPECT_EQ(entry->noDisplay, expected) << value;
        EXPECT_EQ(entry->terminal, expected) << value;
        EXPECT_EQ(entry->dbusActivatable, expected) << value;
        EXPECT_EQ(parse(application("Hidden=" + v + "\n")).has_value(), !expected) << value;
    }
}

TEST(DesktopEntryParsing, OnlyTheFirstOfDuplicateKeysAndGroupsCounts) {
    const auto entry = parse("[Desktop Entry]\nType=Application\nName=First\nExec=app\n"
                             "Name=Second\n[Desktop Entry]\nName=Third\nHidden=true\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "First");
}

TEST(DesktopEntryParsing, InvalidUtf8BecomesReplacementCharacters) {
    const auto entry =
        parse(application("Icon=bad\xff\xfe icon\n").replace("Name=App", "Name=\xc3"));
    ASSERT_TRUE(entry);
    const QChar replacement = QChar::ReplacementCharacter;
    EXPECT_EQ(entry->name, QString(replacement));
    EXPECT_EQ(entry->icon, "bad" + QString(2, replacement) + " icon");
}

struct EscapeCase {
    QByteArray raw;
    QString value;
};

TEST(DesktopEntryParsing, UndoesStringEscapesAndTrimsOnlyUnescapedSpace) {
    const EscapeCase cases[] = {
        {R"(a\sb)", "a b"},
        {R"(\sleading and trailing\s)", " leading and trailing "},
        {"   spaces around   ", "spaces around"},
        {R"(line\nbreak\ttab\rreturn)", "line\nbreak\ttab\rreturn"},
        {R"(back\\slash)", R"(back\slash)"},
        {R"(\\s is not a space)", R"(\s is not a space)"},
        // Left for the Exec quoting rules, which give these their meaning.
        {R"(\"quoted\" \$HOME \`cmd\`)", R"(\"quoted\" \$HOME \`cmd\`)"},
        {R"(trailing\)", R"(trailing\)"},
    };
    for (const auto& c : cases) {
        const auto entry = parse(application("StartupWMClass=" + c.raw + "\n"));
        ASSERT_TRUE(entry) << c.raw.data();
        EXPECT_EQ(entry->startupWMClass, c.value) << c.raw.data();
    }
}

struct LocaleCase {
    QStringList languages;
    QString name;
};

void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.languages.join(':').toStdString();
}

class DesktopEntryLocalisation : public testing::TestWithParam<LocaleCase> {};

TEST_P(DesktopEntryLocalisation, PicksTheBestMatchingName) {
    const auto entry = parse("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Exec=app\n"
                             "Name=Default\n"
                             "Name[sr]=sr\n"
                             "Name[sr@latin]=sr@latin\n"
                             "Name[sr_RS]=sr_RS\n"
                             "Name[sr_RS@latin]=sr_RS@latin\n"
                             "Name[de]=de\n"
                             "Name[pt_BR]=pt_BR\n"
                             "Name[fr_FR.UTF-8]=fr_FR\n",
                             GetParam().languages);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopEntryLocalisation,
    testing::Values(LocaleCase{{"sr_RS.UTF-8@latin"}, "sr_RS@latin"},
                    LocaleCase{{"sr_RS.UTF-8"}, "sr_RS"}, LocaleCase{{"sr_ME@latin"}, "sr@latin"},
                    LocaleCase{{"sr_ME"}, "sr"}, LocaleCase{{"sr"}, "sr"},
                    LocaleCase{{"de_AT.UTF-8"}, "de"},
                    // A key with a country never matches a language without one.
                    LocaleCase{{"pt"}, "Default"}, LocaleCase{{"pt_PT"}, "Default"},
                    LocaleCase{{"pt_BR"}, "pt_BR"},
                    // The encoding is ignored on both sides.
                    LocaleCase{{"fr_FR"}, "fr_FR"}, LocaleCase{{"fr_FR.ISO-8859-1"}, "fr_FR"},
                    // Later languages are fallbacks.
                    LocaleCase{{"it_IT", "de_DE"}, "de"}, LocaleCase{{"de", "sr"}, "de"},
                    LocaleCase{{"C"}, "Default"}, LocaleCase{{}, "Default"}));

TEST(DesktopEntryParsing, IconIsLocalisedLikeName) {
    const auto entry = parse(application("Icon=app\nIcon[de]=app-de\n"), {"de_DE"});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->icon, "app-de");
}

} // namespace
} // namespace corvane::xdg
