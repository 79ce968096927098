#pragma once

#include <QObject>

namespace corvane {

// Tells that the pointer moved, anywhere on the screen, without polling: while it is off,
// or while the pointer rests, nothing wakes Corvane. Where the pointer is comes from
// ScreenService::pointerLocation().
class PointerMotion : public QObject {
    Q_OBJECT
public:
    // While on, moved() follows soon after the pointer moves: about every 50 ms while it
    // keeps moving, and once more after it stopped, so the place it came to rest at is
    // always seen.
    virtual void setWatching(bool on) = 0;
    virtual bool isWatching() const = 0;

signals:
    void moved();
};

} // namespace corvane
