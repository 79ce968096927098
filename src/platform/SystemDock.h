#pragma once

namespace corvane {

// The desktop's own dock, which Corvane can keep out of its group bar's way and bring
// back as the user had it. Every operation may run helper programs and waits for them;
// failures leave things as they are and are not reported.
class SystemDock {
public:
    virtual ~SystemDock() = default;

    // Whether this desktop has a dock Corvane can control. When not, the settings leave
    // the switch out and the operations below do nothing.
    virtual bool isAvailable() = 0;
    // Whether the dock is set up the way tuckAway() leaves it, by whoever did it, since
    // no separate flag is kept: the settings switch starts in this position.
    virtual bool isTuckedAway() = 0;
    // Hides the dock for good, remembering the user's own choice for restore(). The dock
    // stays hidden after Corvane quits.
    virtual void tuckAway() = 0;
    // Puts back the dock's behaviour that tuckAway() remembered.
    virtual void restore() = 0;
};

} // namespace corvane
