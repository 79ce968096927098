#pragma once

#include <QString>

class QWidget;

namespace corvane {

struct Platform;

// Draws the views into PNG files, for checking their look without clicking through the
// program. Nothing is shown on screen; every image is twice its size in points.
namespace DevRender {

// Writes every view into `directory` (made with its parents when missing): the settings
// tabs, also under three bar choices, the onboarding's steps as "onboarding-<n>.png" and
// the bar in its main variants as "dock-<variant>.png". Reads the user's groups and display
// preferences through `platform`, and writes neither. Unwritable files are skipped.
void renderAll(const QString& directory, const Platform& platform);
// Lays `view` out at its natural size and writes it to `file`.
bool render(QWidget& view, const QString& file);
// Draws an already laid-out view into `file` at twice its size.
bool snapshot(QWidget& view, const QString& file);

} // namespace DevRender
} // namespace corvane
