#include "platform/mac/MacSystemDock.h"

#include "platform/MacDockCommands.h"
#include "platform/ProcessRunner.h"

#include <CoreFoundation/CoreFoundation.h>

namespace corvane::mac {

namespace {

// CFPreferences is the store behind NSUserDefaults and reads another application's
// domain from C++, without Objective-C.
MacDockCommands::DockDefaults readDockDefaults() {
    const CFStringRef domain = CFSTR("com.apple.dock");
    // The tool that changes the Dock runs in another process; drop any cached copy.
    CFPreferencesAppSynchronize(domain);

    MacDockCommands::DockDefaults defaults;
    Boolean valid = false;
    const Boolean autohide = CFPreferencesGetAppBooleanValue(CFSTR("autohide"), domain, &valid);
    defaults.autohide = valid && autohide;

    if (CFPropertyListRef value = CFPreferencesCopyAppValue(CFSTR("autohide-delay"), domain)) {
        if (CFGetTypeID(value) == CFNumberGetTypeID()) {
            double delay = 0;
            if (CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &delay))
                defaults.autohideDelay = delay;
        } else if (CFGetTypeID(value) == CFStringGetTypeID()) {
            // Written as text by hand ("defaults write … -string 1000"); read as a number.
            defaults.autohideDelay = CFStringGetDoubleValue(static_cast<CFStringRef>(value));
        }
        CFRelease(value);
    }
    return defaults;
}

} // namespace

MacSystemDock::MacSystemDock(ProcessRunner& runner, PreferencesStore& preferences)
    : m_runner(runner)
    , m_preferences(preferences) {}

bool MacSystemDock::isTuckedAway() {
    return MacDockCommands::isTuckedAway(readDockDefaults().autohideDelay);
}

void MacSystemDock::tuckAway() {
    for (const QStringList& command : MacDockCommands::tuckAway(readDockDefaults(), m_preferences))
        m_runner.run(command.first(), command.mid(1));
}

void MacSystemDock::restore() {
    for (const QStringList& command : MacDockCommands::restore(m_preferences))
        m_runner.run(command.first(), command.mid(1));
}

} // namespace corvane::mac
