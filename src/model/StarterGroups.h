#pragma once

#include <string>
#include <vector>

namespace corvane {

// The groups a first run starts with: each keeps only the candidates that are installed,
// in this order. The candidates are common Linux desktop IDs for mail, calendar and chat
// (Work) and for messages, music, photos and the web browser (Personal).
struct StarterGroup {
    std::string name;
    std::vector<std::string> candidates;
};

inline const std::vector<StarterGroup>& starterGroups() {
    static const std::vector<StarterGroup> groups{
        {"Work",
         {"org.gnome.Evolution", "thunderbird", "org.mozilla.Thunderbird", "org.gnome.Calendar",
          "org.kde.korganizer", "slack", "com.slack.Slack", "org.gnome.Notes", "obsidian"}},
        {"Personal",
         {"signal-desktop", "org.signal.Signal", "org.gnome.Music", "rhythmbox",
          "org.gnome.Rhythmbox3", "org.gnome.Shotwell", "shotwell", "firefox-esr", "firefox",
          "org.mozilla.firefox", "chromium"}},
    };
    return groups;
}

} // namespace corvane
