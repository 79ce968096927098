#include "platform/x11/X11Accessibility.h"

#include "platform/x11/X11Workspace.h"

namespace corvane::x11 {

void X11Accessibility::forceHide(const RunningApp& app) {
    m_workspace.forceHide(app);
}

} // namespace corvane::x11
