#include "platform/MacDockCommands.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "platform/fake/RecordingProcessRunner.h"
#include "platform/xdg/GnomeDockSystemDock.h"
#include "platform/xdg/QProcessRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable command lines in failure messages.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace corvane {
namespace {

using Commands = std::vector<QStringList>;

// ---- macOS: the exact command lines ------------------------------------------------

const Commands macSwitchOn{
    {"/usr/bin/defaults", "write", "com.apple.dock", "autohide", "-bool", "true"},
    {"/usr/bin/defaults", "write", "com.apple.dock", "autohide-delay", "-float", "1000"},
    {"/usr/bin/killall", "Dock"},
};

Commands macSwitchOff(const QString& autohide) {
    return {
        {"/usr/bin/defaults", "delete", "com.apple.dock", "autohide-delay"},
        {"/usr/bin/defaults", "write", "com.apple.dock", "autohide", "-bool", autohide},
        {"/usr/bin/killall", "Dock"},
    };
}

TEST(MacSystemDock, SwitchingOnThenOffPutsBackTheEarlierAutohide) {
    for (const bool autohideBefore : {true, false}) {
        SCOPED_TRACE(autohideBefore ? "autohide was on" : "autohide was off");
        MemoryPreferencesStore preferences;
        EXPECT_EQ(MacDockCommands::tuckAway({autohideBefore, 0}, preferences), macSwitchOn);
        EXPECT_EQ(preferences.object("systemDockAutohideBefore"), QVariant(autohideBefore));
        EXPECT_EQ(MacDockCommands::restore(preferences),
                  macSwitchOff(autohideBefore ? "true" : "false"));
    }
}

TEST(MacSystemDock, RestoreWithoutTuckAwayTurnsAutohideOff) {
    const MemoryPreferencesStore preferences;
    EXPECT_EQ(MacDockCommands::restore(preferences), macSwitchOff("false"));
}

TEST(MacSystemDock, TuckingAwayTwiceKeepsTheUsersChoice) {
    MemoryPreferencesStore preferences;
    MacDockCommands::tuckAway({false, 0}, preferences);
    // The Dock now shows what the first call wrote.
    EXPECT_EQ(MacDockCommands::tuckAway({true, 1000}, preferences), macSwitchOn);
    EXPECT_EQ(MacDockCommands::restore(preferences), macSwitchOff("false"));
}

TEST(MacSystemDock, DockTuckedAwayByOtherMeansIsRememberedAsItIs) {
    MemoryPreferencesStore preferences;
    MacDockCommands::tuckAway({true, 1000}, preferences);
    EXPECT_EQ(preferences.object("systemDockAutohideBefore"), QVariant(true));
}

TEST(MacSystemDock, TuckedAwayFromADelayOf1000Seconds) {
    const std::vector<std::pair<double, bool>> cases{
        {0, false}, {0.5, false}, {999.5, false}, {1000, true}, {86400, true}};
    for (const auto& [delay, tuckedAway] : cases)
        EXPECT_EQ(MacDockCommands::isTuckedAway(delay), tuckedAway) << delay;
}

// ---- Linux: the GNOME dock extension through gsettings -----------------------------

const QString schema = "org.gnome.shell.extensions.dash-to-dock";
const QString extensionDir = "/home/u/.local/share/gnome-shell/extensions/d/schemas";
const QStringList inExtensionDir{"--schemadir", extensionDir};

struct DockState {
    bool fixed;
    bool autohide;
    bool intellihide;
};

QString text(bool value) {
    return value ? "true" : "false";
}

QStringList gsettings(const QStringList& schemaOptions, const QStringList& arguments) {
    return QStringList{"gsettings"} + schemaOptions + arguments;
}

Commands findSchemaIn(const QStringList& schemaOptions) {
    Commands commands{gsettings({}, {"list-schemas"})};
    if (!schemaOptions.isEmpty())
        commands.push_back(gsettings(schemaOptions, {"list-schemas"}));
    return commands;
}

Commands readState(const QStringList& schemaOptions) {
    return {gsettings(schemaOptions, {"get", schema, "dock-fixed"}),
            gsettings(schemaOptions, {"get", schema, "autohide"}),
            gsettings(schemaOptions, {"get", schema, "intellihide"})};
}

Commands operator+(Commands first, const Commands& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A desktop whose gsettings answers as the test sets up.
struct Desktop {
    void schemaKnownIn(const QStringList& schemaOptions) {
        runner.answerOutput(gsettings(schemaOptions, {"list-schemas"}),
                            "org.gnome.desktop.a11y\n" + schema.toUtf8() + "\norg.gnome.shell\n");
    }

    void dockIs(const QStringList& schemaOptions, DockState state) {
        const auto answer = [&](const QString& key, bool value) {
            runner.answerOutput(gsettings(schemaOptions, {"get", schema, key}),
                                text(value).toUtf8() + "\n");
        };
        answer("dock-fixed", state.fixed);
        answer("autohide", state.autohide);
        answer("intellihide", state.intellihide);
    }

    std::optional<DockState> rememberedState() const {
        const auto value = [&](const char* key) { return preferences.object(key); };
        if (!value("systemDockFixedBefore").isValid() ||
            !value("systemDockAutohideBefore").isValid() ||
            !value("systemDockIntellihideBefore").isValid())
            return std::nullopt;
        return DockState{value("systemDockFixedBefore").toBool(),
                         value("systemDockAutohideBefore").toBool(),
                         value("systemDockIntellihideBefore").toBool()};
    }

    RecordingProcessRunner runner;
    MemoryPreferencesStore preferences;
    GnomeDockSystemDock dock{runner, preferences, {extensionDir}};
};

class GnomeDockSystemDockTest : public ::testing::Test, protected Desktop {};

TEST_F(GnomeDockSystemDockTest, WithoutTheSchemaNothingIsTouched) {
    const std::vector<std::pair<const char*, std::function<void(GnomeDockSystemDock&)>>> operations{
        {"isTuckedAway", [](auto& d) { d.isTuckedAway(); }},
        {"tuckAway", [](auto& d) { d.tuckAway(); }},
        {"restore", [](auto& d) { d.restore(); }}};
    runner.answerOutput({"gsettings", "list-schemas"}, "org.gnome.desktop.a11y\norg.gnome.shell\n");
    dockIs({}, {true, true, true}); // answers that must never be asked for

    EXPECT_FALSE(dock.isAvailable());
    for (const auto& [name, operation] : operations) {
        runner.commands.clear();
        operation(dock);
        EXPECT_EQ(runner.commands, findSchemaIn(inExtensionDir)) << name;
    }
    EXPECT_TRUE(preferences.writes.empty());
}

TEST_F(GnomeDockSystemDockTest, WithoutGsettingsThereIsNoDock) {
    runner.answer({"gsettings"}, std::nullopt);
    EXPECT_FALSE(dock.isAvailable());
    EXPECT_FALSE(dock.isTuckedAway());
}

TEST_F(GnomeDockSystemDockTest, SwitchingOnThenOffPutsBackTheUsersSettings) {
    struct Case {
        const char* name;
        QStringList schemaOptions;
        DockState before;
    };
    for (const Case& c : {
             Case{"extension defaults, system schema", {}, {false, true, true}},
             Case{"Ubuntu's fixed dock", {}, {true, true, true}},
             Case{"schema in the extension's folder", inExtensionDir, {false, false, true}},
         }) {
        SCOPED_TRACE(c.name);
        const QStringList& at = c.schemaOptions;
        Desktop desktop;
        desktop.schemaKnownIn(at);
        desktop.dockIs(at, c.before);
        EXPECT_TRUE(desktop.dock.isAvailable());

        desktop.runner.commands.clear();
        desktop.dock.tuckAway();
        const Commands switchOn = findSchemaIn(at) + readState(at) +
                                  Commands{
                                      gsettings(at, {"set", schema, "intellihide", "false"}),
                                      gsettings(at, {"set", schema, "autohide", "false"}),
                                      gsettings(at, {"set", schema, "dock-fixed", "false"}),
                                  };
        EXPECT_EQ(desktop.runner.commands, switchOn);
        ASSERT_TRUE(desktop.rememberedState());
        EXPECT_EQ(desktop.rememberedState()->fixed, c.before.fixed);
        EXPECT_EQ(desktop.rememberedState()->autohide, c.before.autohide);
        EXPECT_EQ(desktop.rememberedState()->intellihide, c.before.intellihide);

        desktop.runner.commands.clear();
        desktop.dock.restore();
        const Commands switchOff =
            findSchemaIn(at) +
            Commands{
                gsettings(at, {"set", schema, "dock-fixed", text(c.before.fixed)}),
                gsettings(at, {"set", schema, "autohide", text(c.before.autohide)}),
                gsettings(at, {"set", schema, "intellihide", text(c.before.intellihide)}),
            };
        EXPECT_EQ(desktop.runner.commands, switchOff);
    }
}

TEST_F(GnomeDockSystemDockTest, RestoreWithNothingRememberedResetsToTheDesktopsDefaults) {
    schemaKnownIn({});
    dock.restore();
    const Commands expected =
        findSchemaIn({}) + Commands{
                               gsettings({}, {"reset", schema, "dock-fixed"}),
                               gsettings({}, {"reset", schema, "autohide"}),
                               gsettings({}, {"reset", schema, "intellihide"}),
                           };
    EXPECT_EQ(runner.commands, expected);
}

TEST_F(GnomeDockSystemDockTest, TuckingAwayTwiceKeepsTheUsersSettings) {
    schemaKnownIn({});
    dockIs({}, {true, false, true});
    dock.tuckAway();
    dockIs({}, {false, false, false});
    dock.tuckAway();

    runner.commands.clear();
    dock.restore();
    const Commands expected =
        findSchemaIn({}) + Commands{
                               gsettings({}, {"set", schema, "dock-fixed", "true"}),
                               gsettings({}, {"set", schema, "autohide", "false"}),
                               gsettings({}, {"set", schema, "intellihide", "true"}),
                           };
    EXPECT_EQ(runner.commands, expected);
}

TEST_F(GnomeDockSystemDockTest, DockHiddenByOtherMeansIsRememberedAsItIs) {
    schemaKnownIn({});
    dockIs({}, {false, false, false});
    dock.tuckAway();
    ASSERT_TRUE(rememberedState());
    EXPECT_FALSE(rememberedState()->fixed);
    EXPECT_FALSE(rememberedState()->autohide);
    EXPECT_FALSE(rememberedState()->intellihide);
}

TEST_F(GnomeDockSystemDockTest, UnreadableSettingsAreLeftAlone) {
    using Answer = std::optional<ProcessRunner::Result>;
    schemaKnownIn({});
    dockIs({}, {true, true, true});
    for (const auto& [name, answer] : {std::pair{"fails", Answer{{1, ""}}},
                                       std::pair{"not a boolean", Answer{{0, "@mb nothing\n"}}},
                                       std::pair{"cannot start", Answer{}}}) {
        SCOPED_TRACE(name);
        runner.answer(gsettings({}, {"get", schema, "intellihide"}), answer);
        preferences.writes.clear();
        runner.commands.clear();

        EXPECT_FALSE(dock.isTuckedAway());
        dock.tuckAway();
        for (const QStringList& command : runner.commands)
            EXPECT_NE(command.value(1), "set") << command.join(' ').toStdString();
        EXPECT_TRUE(preferences.writes.empty());
    }
}

TEST_F(GnomeDockSystemDockTest, TuckedAwayWhenNoSettingShowsTheDock) {
    schemaKnownIn(inExtensionDir);
    for (const auto& [state, tuckedAway] : std::vector<std::pair<DockState, bool>>{
             {{false, false, false}, true},
             {{true, false, false}, false},
             {{false, true, false}, false},
             {{false, false, true}, false},
         }) {
        dockIs(inExtensionDir, state);
        EXPECT_EQ(dock.isTuckedAway(), tuckedAway)
            << state.fixed << state.autohide << state.intellihide;
    }
}

// ---- The real child processes -------------------------------------------------------

TEST(SystemDockQProcessRunner, RunsTheProgramWithItsArgumentsAsGiven) {
    QProcessRunner runner;
    struct Case {
        QString program;
        QStringList arguments;
        std::optional<ProcessRunner::Result> result;
    };
    for (const Case& c : {
             // A shell would expand the variable and the glob and split at the semicolon.
             Case{"printf", {"%s|%s", "two words", "$HOME;*"}, {{0, "two words|$HOME;*"}}},
             Case{"false", {}, {{1, ""}}},
             Case{"/nonexistent/corvane-helper", {}, std::nullopt},
         }) {
        EXPECT_EQ(runner.run(c.program, c.arguments), c.result) << c.program.toStdString();
    }
}

} // namespace
} // namespace corvane
