#include "platform/fake/FakeHotKeyService.h"

#include <algorithm>

namespace corvane {

bool FakeHotKeyService::press(const KeyChord& chord) {
    for (const auto& [handle, grabbedChord] : m_grabs) {
        if (grabbedChord == chord) {
            emit pressed(handle);
            return true;
        }
    }
    return false;
}

std::vector<KeyChord> FakeHotKeyService::grabbed() const {
    std::vector<KeyChord> result;
    for (const auto& [handle, chord] : m_grabs)
        result.push_back(chord);
    return result;
}

std::optional<HotKeyService::Handle> FakeHotKeyService::grab(const KeyChord& chord) {
    const bool taken =
        std::find(takenByOthers.begin(), takenByOthers.end(), chord) != takenByOthers.end() ||
        std::any_of(m_grabs.begin(), m_grabs.end(),
                    [&](const auto& grab) { return grab.second == chord; });
    if (taken)
        return std::nullopt;
    const Handle handle = m_nextHandle++;
    m_grabs.emplace(handle, chord);
    return handle;
}

} // namespace corvane
