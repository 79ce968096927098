#pragma once

#include <QIcon>

namespace corvane::AppIcon {

// Corvane's own icon (resources/icons/corvane.svg), sharp at every size a window
// decoration, a task list or a header asks for.
QIcon icon();

} // namespace corvane::AppIcon
