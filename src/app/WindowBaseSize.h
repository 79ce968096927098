#pragma once

#include <QObject>

namespace corvane {

// Under a fractional scale factor Qt tells X11 window managers a base size of -2 pixels
// (its "none", -1, scaled) beside a resize step of 2; fluxbox then grows such a window
// to 65534 pixels square, and Corvane with it to gigabytes. Every window of the
// application gets a base size of zero instead, which Qt tells as none. Installed on the
// application, it watches windows as they are made.
class WindowBaseSize final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace corvane
