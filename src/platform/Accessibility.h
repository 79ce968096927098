#pragma once

#include "platform/PlatformTexts.h"
#include "platform/RunningApp.h"

namespace corvane {

// Permission to control other applications, and the stronger hide it allows for
// applications that ignore an ordinary hide request.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    virtual bool isTrusted() const = 0;
    // Asks the user for the permission where the system has such a prompt.
    virtual void requestTrust() = 0;
    // Hides the application by force. Always undone by Workspace::unhide().
    virtual void forceHide(const RunningApp& app) = 0;

    // What the settings say of the permission here: what it is for, and the note under
    // it (trusted, or not yet).
    virtual QString detail() const { return PlatformTexts::accessibilityDetail(); }
    virtual QString note(bool trusted) const { return PlatformTexts::accessibilityNote(trusted); }
};

} // namespace corvane
