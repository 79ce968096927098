#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace corvane {

struct Platform;

// Draws the views into PNG files, for checking their look without clicking through the
// program. Nothing is shown on screen; every image is twice its size in points.
namespace DevRender {

struct Outcome {
    int written = 0;
    // What could not be written, and why, one sentence each.
    QStringList failures;
};

// Writes every view into `directory` (made with its parents when missing): the settings
// tabs, also under three bar choices, the onboarding's steps as "onboarding-<n>.png" and
// the bar in its main variants as "dock-<variant>.png". Reads the user's groups and display
// preferences through `platform`, and writes neither. A file or folder that cannot be
// written is skipped and named in the outcome.
Outcome renderAll(const QString& directory, const Platform& platform);
// Lays `view` out at its natural size and writes it to `file`; on failure, says why in
// `error` when given.
bool render(QWidget& view, const QString& file, QString* error = nullptr);
// Draws an already laid-out view into `file` at twice its size.
bool snapshot(QWidget& view, const QString& file, QString* error = nullptr);

} // namespace DevRender
} // namespace corvane
