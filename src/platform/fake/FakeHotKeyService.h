#pragma once

#include "platform/HotKeyService.h"

#include <map>
#include <vector>

namespace corvane {

// Hot keys without a keyboard: chords "taken by another application" are refused,
// and press() plays the part of the user.
class FakeHotKeyService final : public HotKeyService {
    Q_OBJECT
public:
    using HotKeyService::HotKeyService;

    std::vector<KeyChord> takenByOthers;

    // Presses the chord; emits pressed() when it is grabbed. False when nobody holds it.
    bool press(const KeyChord& chord);
    // The chords grabbed now, in grab order.
    std::vector<KeyChord> grabbed() const;

    std::optional<Handle> grab(const KeyChord& chord) override;
    void release(Handle handle) override { m_grabs.erase(handle); }

private:
    std::map<Handle, KeyChord> m_grabs;
    Handle m_nextHandle = 1;
};

} // namespace corvane
