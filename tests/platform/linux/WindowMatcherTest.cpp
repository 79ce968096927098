#include "platform/linux/WindowMatcher.h"

#include <gtest/gtest.h>

namespace corvane::x11 {
namespace {

xdg::DesktopEntry entry(std::string id, QString startupWMClass = {}) {
    xdg::DesktopEntry e;
    e.id = std::move(id);
    e.name = QString::fromStdString(e.id);
    e.exec = "true";
    e.startupWMClass = std::move(startupWMClass);
    return e;
}

// A desktop as real systems have it: reverse-DNS GTK apps, a browser with an installed
// web app, Debian's xterm entry, and two entries fighting over one class.
const std::vector<xdg::DesktopEntry> kEntries{
    entry("org.gnome.TextEditor"),
    entry("org.gnome.Calculator"),
    entry("firefox-esr", "Firefox-esr"),
    entry("chromium"),
    entry("chrome-abcdefghijklmnop-Default", "crx_abcdefghijklmnop"),
    entry("debian-xterm"),
    entry("demo-terminal", "DemoTerminal"),
    entry("libreoffice-writer", "libreoffice-writer"),
    entry("first-claim", "Shared"),
    entry("second-claim", "Shared"),
    entry("org.kde.dolphin"),
    entry("slack", ""),
    entry("thunderbird"),
    entry("org.example.Notes"),
    entry("com.example.Notes"),
};

struct MatchCase {
    const char* what;
    WindowFacts window;
    ProcessFacts process;
    Match expected;
};

TEST(WindowMatcher, MatchesRealWorldWindowShapes) {
    const WindowMatcher matcher(kEntries);
    const auto id = [](const char* text) { return std::optional<std::string>(text); };
    for (const auto& c : std::vector<MatchCase>{
             {"xterm -class names the class",
              {"xterm", "DemoTerminal"},
              {},
              {id("demo-terminal"), MatchRule::StartupWMClass}},
             {"StartupWMClass compared without case",
              {"firefox-esr", "firefox-esr"},
              {},
              {id("firefox-esr"), MatchRule::StartupWMClass}},
             {"Chromium web app by its crx_ instance",
              {"crx_abcdefghijklmnop", "Chromium"},
              {},
              {id("chrome-abcdefghijklmnop-Default"), MatchRule::StartupWMClass}},
             {"plain Chromium window",
              {"chromium", "Chromium"},
              {},
              {id("chromium"), MatchRule::ClassName}},
             {"first entry claiming a class wins",
              {"x", "Shared"},
              {},
              {id("first-claim"), MatchRule::StartupWMClass}},
             {"GTK application ID",
              {"gnome-text-editor", "Gnome-text-editor", "org.gnome.TextEditor"},
              {},
              {id("org.gnome.TextEditor"), MatchRule::ApplicationId}},
             {"KDE desktop file",
              {"dolphin", "dolphin", "", "org.kde.dolphin"},
              {},
              {id("org.kde.dolphin"), MatchRule::ApplicationId}},
             {"unique reverse-DNS suffix",
              {"gnome-calculator", "Calculator"},
              {},
              {id("org.gnome.Calculator"), MatchRule::ClassName}},
             {"ambiguous suffix does not match",
              {"notes", "Notes"},
              {},
              {id("wmclass:Notes"), MatchRule::PseudoId}},
             {"lower-case class with dashes for spaces",
              {"Mail", "Thunderbird"},
              {},
              {id("thunderbird"), MatchRule::ClassName}},
             {"empty StartupWMClass is ignored",
              {"", "Slack"},
              {},
              {id("slack"), MatchRule::ClassName}},
             {"process launched by Corvane",
              {"main", "Main"},
              {id("debian-xterm"), {}, {}},
              {id("debian-xterm"), MatchRule::Process}},
             {"GIO launch evidence",
              {"main", "Main"},
              {std::nullopt, "/usr/share/applications/thunderbird.desktop", {}},
              {id("thunderbird"), MatchRule::Process}},
             {"systemd scope of a launcher",
              {"main", "Main"},
              {std::nullopt, {}, "app-gnome-org.gnome.TextEditor-4242.scope"},
              {id("org.gnome.TextEditor"), MatchRule::Process}},
             {"class that matches nothing",
              {"qemu", "Qemu-system-x86_64"},
              {},
              {id("wmclass:Qemu-system-x86_64"), MatchRule::PseudoId}},
             {"instance only", {"lonely", ""}, {}, {id("wmclass:lonely"), MatchRule::PseudoId}},
             {"no class at all", {}, {}, {std::nullopt, MatchRule::None}},
         }) {
        EXPECT_EQ(matcher.match(c.window, c.process), c.expected)
            << c.what << ": got " << matcher.match(c.window, c.process).id.value_or("nothing")
            << " by " << matchRuleName(matcher.match(c.window, c.process).rule);
    }
}

TEST(WindowMatcher, ReadsApplicationIdsFromSystemdUnits) {
    const WindowMatcher matcher(kEntries);
    for (const auto& [unit, expected] : std::vector<std::pair<QString, std::optional<std::string>>>{
             {"app-firefox\\x2desr@a1b2c3.service", "firefox-esr"},
             {"app-thunderbird-1234.scope", "thunderbird"},
             {"app-flatpak-org.gnome.Calculator-99.scope", "org.gnome.Calculator"},
             {"app-org.kde.dolphin@0f.service", "org.kde.dolphin"},
             {"app-unknown-42.scope", std::nullopt},
             {"session-2.scope", std::nullopt},
             {"app-thunderbird", std::nullopt},
             {"", std::nullopt},
         })
        EXPECT_EQ(matcher.idFromSystemdUnit(unit), expected) << unit.toStdString();
}

} // namespace
} // namespace corvane::x11
