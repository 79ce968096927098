#pragma once

#include <QString>

#include <memory>

namespace corvane {

// One Corvane per display even without a session bus to hold its name: a lock on a file
// in the user's runtime folder, named after the display, held as long as the process
// lives (the system drops it when the process dies, however it dies).
class InstanceLock final {
public:
    // The lock; nothing when another Corvane holds it (`error` empty) or it cannot be
    // taken (`error` says why).
    static std::unique_ptr<InstanceLock> take(QString& error);
    // The file for the display Corvane starts on.
    static QString defaultPath();
    ~InstanceLock();

private:
    explicit InstanceLock(int descriptor)
        : m_descriptor(descriptor) {}
    int m_descriptor;
};

// With no session bus named, the bus library would start a bus of its own through a helper
// that outlives Corvane: the user's bus at its standard place is named instead, or none.
void nameSessionBus();

} // namespace corvane
