/*
 * Checks how WindowMatcher ties a window to a desktop entry, using one fixed list of entries and
 * tables of inputs with expected answers. The main table feeds window and process facts to match()
 * and compares both the id found and the rule that found it, so a right id reached by the wrong
 * rule fails too. Two smaller tests feed the text readers directly: flatpakAppId() is static and
 * needs no entries, while idFromSystemdUnit() runs on a matcher, because a unit name counts only
 * if it leads to a known entry.
 */
#include "platform/xdg/WindowMatcher.h"

#include <gtest/gtest.h>

namespace corvane::xdg {
namespace {

// Without a startupWMClass the entry can be found only through its id, which is what the ClassName
// and ApplicationId rows rely on.
DesktopEntry entry(std::string id, QString startupWMClass = {}) {
    DesktopEntry e;
    e.id = std::move(id);
    // Reads e.id and not id, which has been moved from by now.
    e.name = QString::fromStdString(e.id);
    e.exec = "true";
    e.startupWMClass = std::move(startupWMClass);
    return e;
}

// A desktop as real systems have it: reverse-DNS GTK apps, a browser with an installed
// web app, Debian's xterm entry, and two entries fighting over one class.
const std::vector<DesktopEntry> kEntries{
    entry("org.gnome.TextEditor"),
    entry("org.gnome.Calculator"),
    entry("firefox-esr", "Firefox-esr"),
    entry("chromium"),
    entry("chrome-abcdefghijklmnop-Default", "crx_abcdefghijklmnop"),
    entry("debian-xterm", "XTerm"),
    entry("image-viewer", "ImageViewer"),
    entry("org.signal.Signal"),
    entry("firefox_firefox"),
    entry("my-tool_my-tool"),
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

// One row of the table. Trailing members may be left out of the braces and are then
// value-initialised, so {} for process means a window about whose process nothing is known.
struct MatchCase {
    const char* what;
    WindowFacts window;
    ProcessFacts process;
    Match expected;
};

// The rows pin down the order of the rules as well as the rules. For {"xterm", "DemoTerminal"} the
// instance equals "XTerm" only when case is ignored, while the class equals a StartupWMClass
// exactly, so demo-terminal wins. For {"crx_abcdefghijklmnop", "Chromium"} the exact
// StartupWMClass of the instance beats the class that would lead to chromium. "Notes" ends two
// ids, org.example.Notes and com.example.Notes, so neither is taken and the class becomes the
// pseudo id "wmclass:Notes".
TEST(WindowMatcher, MatchesRealWorldWindowShapes) {
    // The order of kEntries matters: first-claim must stay ahead of second-claim for the row about
    // a shared class.
    const WindowMatcher matcher(kEntries);
    const auto id = [](const char* text) { return std::optional<std::string>(text); };
    // Rows about process evidence use names such as "main" and "Main" that no entry has, so only
    // the process facts can produce the expected id.
    for (const auto& c : std::vector<MatchCase>{
             {"xterm -class names the class",
              {"xterm", "DemoTerminal"},
              {},
              {id("demo-terminal"), MatchRule::StartupWMClass}},
             {"StartupWMClass compared without case, when nothing else matches",
              {"imageviewer", "imageviewer"},
              {},
              {id("image-viewer"), MatchRule::StartupWMClass}},
             {"a generic instance does not take a class that names an entry",
              {"xterm", "org.example.Notes"},
              {},
              {id("org.example.Notes"), MatchRule::ClassName}},
             {"the generic program itself",
              {"xterm", "XTerm"},
              {},
              {id("debian-xterm"), MatchRule::StartupWMClass}},
             {"Flatpak sandbox's own file",
              {"electron", "Electron"},
              {std::nullopt, {}, "app-flatpak-org.signal.Signal-4242.scope", "org.signal.Signal"},
              {id("org.signal.Signal"), MatchRule::Sandbox}},
             {"Flatpak scope alone",
              {"electron", "Electron"},
              {std::nullopt, {}, "app-flatpak-org.signal.Signal-4242.scope", {}},
              {id("org.signal.Signal"), MatchRule::Sandbox}},
             {"Snap scope",
              {"Navigator", "Navigator"},
              {std::nullopt,
               {},
               "snap.firefox.firefox-9f2c1a2b-58b1-4b7e-9d3e-2c6a4b1e0f11.scope",
               {}},
              {id("firefox_firefox"), MatchRule::Sandbox}},
             {"Snap service of an app with dashes",
              {"tool", "Tool"},
              {std::nullopt, {}, "snap.my-tool.my-tool.service", {}},
              {id("my-tool_my-tool"), MatchRule::Sandbox}},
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
        // The calls in the message run only when the comparison fails; they repeat the match to
        // show which id and rule came out.
        EXPECT_EQ(matcher.match(c.window, c.process), c.expected)
            << c.what << ": got " << matcher.match(c.window, c.process).id.value_or("nothing")
            << " by " << matchRuleName(matcher.match(c.window, c.process).rule);
    }
}

// The key "name" counts only inside the [Application] group: the same key under [Runtime] yields
// an empty result, so a runtime is not mistaken for an application.
TEST(WindowMatcher, ReadsTheApplicationIdOfAFlatpakInfoFile) {
    const QByteArray info = "[Application]\n"
                            "name=org.signal.Signal\n"
                            "runtime=runtime/org.freedesktop.Platform/x86_64/23.08\n"
                            "\n"
                            "[Instance]\n"
                            "instance-id=1234\n";
    EXPECT_EQ(WindowMatcher::flatpakAppId(info), "org.signal.Signal");
    EXPECT_EQ(WindowMatcher::flatpakAppId("[Runtime]\nname=org.gnome.Platform\n"), "");
    EXPECT_EQ(WindowMatcher::flatpakAppId(""), "");
}

// The id sits between the "app-" prefix, with an optional launcher such as "flatpak-", and a tail
// of "-number.scope" or "@text.service". In the first row the C++ literal holds one backslash, and
// \x2d is systemd's escape for a dash, so the unit gives firefox-esr. "app-unknown-42.scope" has
// the right shape but gives nothing, as no entry has that id; "app-thunderbird" names an entry but
// lacks the unit suffix.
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
} // namespace corvane::xdg
