#pragma once

#include "platform/Accessibility.h"
#include "platform/kwin/KWinWorkspace.h"

namespace corvane::kwin {

// KWin asks no permission of its own scripts, and honours every minimise: the stronger
// hide is asking again.
class KWinAccessibility final : public Accessibility {
public:
    explicit KWinAccessibility(KWinWorkspace& workspace)
        : m_workspace(workspace) {}

    bool isTrusted() const override { return true; }
    void requestTrust() override {}
    void forceHide(const RunningApp& app) override { m_workspace.forceHide(app); }

private:
    KWinWorkspace& m_workspace;
};

} // namespace corvane::kwin
