#pragma once

#include "platform/Accessibility.h"
#include "platform/fake/FakeWorkspace.h"

namespace corvane {

// Permission a test grants or withholds; forced hides go to the fake workspace.
class FakeAccessibility final : public Accessibility {
public:
    explicit FakeAccessibility(FakeWorkspace& workspace)
        : m_workspace(workspace) {}

    bool trusted = false;
    int trustRequests = 0;

    bool isTrusted() const override { return trusted; }
    void requestTrust() override { ++trustRequests; }
    void forceHide(const RunningApp& app) override { m_workspace.forceHide(app); }

private:
    FakeWorkspace& m_workspace;
};

} // namespace corvane
