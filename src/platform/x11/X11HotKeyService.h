#pragma once

#include "platform/HotKeyService.h"

#include <xcb/xcb.h>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

struct _XCBKeySymbols;

namespace corvane::x11 {

class X11Connection;

// Global hot keys as passive key grabs on the root window. Every Caps/Num/Scroll Lock
// combination is grabbed too, so the chord works whatever locks are on; a chord that
// another client grabbed already is reported as taken (BadAccess on any variant).
class X11HotKeyService final : public HotKeyService {
    Q_OBJECT
public:
    explicit X11HotKeyService(X11Connection& connection, QObject* parent = nullptr);
    ~X11HotKeyService() override;

    std::optional<Handle> grab(const KeyChord& chord) override;
    void release(Handle handle) override;

private:
    // One passive grab: a modifier state (locks included) and a keycode.
    using Combo = std::pair<quint16, xcb_keycode_t>;
    struct Grab {
        KeyChord chord;
        std::vector<xcb_keycode_t> keycodes;
        quint16 modifiers = 0;  // without locks, as presses are compared
        std::set<Combo> combos; // what is grabbed on the server
    };

    void readModifierMasks();
    // The keycodes, modifiers and combos of `chord` in the current keymap; nothing when
    // no key produces it.
    std::optional<Grab> resolve(const KeyChord& chord) const;
    // Grabs every combo; false when any of them is another client's.
    bool grabCombos(const std::set<Combo>& combos);
    void ungrabCombos(const std::set<Combo>& combos);
    void keymapChanged();
    std::vector<quint16> lockVariants() const;
    void onEvent(const xcb_generic_event_t* event);

    X11Connection& m_x;
    _XCBKeySymbols* m_symbols;
    quint16 m_altMask = XCB_MOD_MASK_1;
    quint16 m_superMask = XCB_MOD_MASK_4;
    quint16 m_numLockMask = 0;
    quint16 m_scrollLockMask = 0;
    std::map<Handle, Grab> m_grabs;
    Handle m_nextHandle = 1;
    xcb_keycode_t m_lastReleased = 0;
    xcb_timestamp_t m_lastReleaseTime = 0;
};

} // namespace corvane::x11
