#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace corvane {

// A key with modifiers, e.g. Qt::Key_2 with Qt::AltModifier.
struct KeyChord {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;

    friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

// The digits (1 to 9) of the group shortcuts that another program holds, as last
// registered: the texts that would tell the user to press them say what works instead.
using TakenShortcuts = std::function<std::vector<int>()>;

// System-wide hot keys: pressed() fires for a grabbed chord whichever window has focus.
class HotKeyService : public QObject {
    Q_OBJECT
public:
    using Handle = quint32;

    using QObject::QObject;

    // Grabs the chord; nothing when another application holds it already.
    virtual std::optional<Handle> grab(const KeyChord& chord) = 0;
    virtual void release(Handle handle) = 0;

signals:
    // Presses only (no releases, no auto-repeat).
    void pressed(corvane::HotKeyService::Handle handle);
};

} // namespace corvane
