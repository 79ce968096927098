#pragma once

#include "platform/SystemDock.h"

namespace corvane {

class PreferencesStore;
class ProcessRunner;

namespace mac {

// The macOS system Dock, hidden by setting its own preferences: it hides automatically,
// with a delay so long that it never comes up, and the earlier "autohide" is put back.
class MacSystemDock final : public SystemDock {
public:
    MacSystemDock(ProcessRunner& runner, PreferencesStore& preferences);

    bool isAvailable() override { return true; }
    bool isTuckedAway() override;
    void tuckAway() override;
    void restore() override;

private:
    ProcessRunner& m_runner;
    PreferencesStore& m_preferences;
};

} // namespace mac
} // namespace corvane
