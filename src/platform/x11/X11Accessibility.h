#pragma once

#include "platform/Accessibility.h"

namespace corvane::x11 {

class X11Workspace;

// X11 lets any client manage other clients' windows: no permission to ask for. The
// stronger hide withdraws the windows (see X11Workspace::forceHide()).
class X11Accessibility final : public Accessibility {
public:
    explicit X11Accessibility(X11Workspace& workspace)
        : m_workspace(workspace) {}

    bool isTrusted() const override { return true; }
    void requestTrust() override {}
    void forceHide(const RunningApp& app) override;

private:
    X11Workspace& m_workspace;
};

} // namespace corvane::x11
