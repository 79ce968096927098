#pragma once

#include "platform/Accessibility.h"
#include "platform/bridge/BridgedWorkspace.h"

namespace corvane::bridge {

// A component inside the compositor needs no permission of the user's, and the
// compositor honours every minimise: the stronger hide is asking again.
class BridgedAccessibility final : public Accessibility {
public:
    explicit BridgedAccessibility(BridgedWorkspace& workspace)
        : m_workspace(workspace) {}

    bool isTrusted() const override { return true; }
    void requestTrust() override {}
    void forceHide(const RunningApp& app) override { m_workspace.forceHide(app); }

    QString detail() const override {
        return PlatformTexts::compositorAccessibilityDetail(m_workspace.windowManager().name);
    }
    QString note(bool) const override {
        return PlatformTexts::compositorAccessibilityNote(m_workspace.windowManager().name);
    }

private:
    BridgedWorkspace& m_workspace;
};

} // namespace corvane::bridge
