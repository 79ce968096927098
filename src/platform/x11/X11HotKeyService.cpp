#include "platform/x11/X11HotKeyService.h"

#include "platform/x11/X11Connection.h"

#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <iterator>

namespace corvane::x11 {

namespace {

constexpr xcb_keysym_t kAltL = 0xffe9, kAltR = 0xffea, kMetaL = 0xffe7, kSuperL = 0xffeb,
                       kNumLock = 0xff7f, kScrollLock = 0xff14;

// Printable Qt keys share their code with the Latin-1 keysym of the unshifted key.
std::optional<xcb_keysym_t> keysymFor(Qt::Key key) {
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return static_cast<xcb_keysym_t>(key - Qt::Key_A + 'a');
        return static_cast<xcb_keysym_t>(key);
    }
    return std::nullopt;
}

} // namespace

X11HotKeyService::X11HotKeyService(X11Connection& connection, QObject* parent)
    : HotKeyService(parent)
    , m_x(connection)
    , m_symbols(xcb_key_symbols_alloc(connection.get())) {
    readModifierMasks();
    connect(&m_x, &X11Connection::event, this, &X11HotKeyService::onEvent);
}

X11HotKeyService::~X11HotKeyService() {
    for (const auto& [handle, grab] : m_grabs)
        ungrabCombos(grab.combos);
    m_x.flush();
    xcb_key_symbols_free(m_symbols);
}

void X11HotKeyService::readModifierMasks() {
    // Which of Mod1…Mod5 carries Alt, Super, Num Lock and Scroll Lock depends on the
    // keymap; read it rather than assume Mod1 and Mod2.
    auto mapping = reply(
        xcb_get_modifier_mapping_reply(m_x.get(), xcb_get_modifier_mapping(m_x.get()), nullptr));
    m_x.processEventsSoon();
    if (!mapping)
        return;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    m_numLockMask = m_scrollLockMask = 0;
    bool altFound = false, superFound = false;
    for (int modifier = 0; modifier < 8; ++modifier) {
        const auto mask = static_cast<quint16>(1 << modifier);
        for (int k = 0; k < perModifier; ++k) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + k];
            if (keycode == 0)
                continue;
            for (int column = 0; column < 4; ++column) {
                const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(m_symbols, keycode, column);
                if ((keysym == kAltL || keysym == kAltR || keysym == kMetaL) && !altFound) {
                    m_altMask = mask;
                    altFound = true;
                } else if (keysym == kSuperL && !superFound) {
                    m_superMask = mask;
                    superFound = true;
                } else if (keysym == kNumLock) {
                    m_numLockMask = mask;
                } else if (keysym == kScrollLock) {
                    m_scrollLockMask = mask;
                }
            }
        }
    }
}

std::vector<quint16> X11HotKeyService::lockVariants() const {
    std::vector<quint16> variants{0};
    for (const quint16 lock : {quint16(XCB_MOD_MASK_LOCK), m_numLockMask, m_scrollLockMask}) {
        if (lock == 0)
            continue;
        const std::size_t count = variants.size();
        for (std::size_t i = 0; i < count; ++i)
            variants.push_back(static_cast<quint16>(variants[i] | lock));
    }
    return variants;
}

std::optional<HotKeyService::Handle> X11HotKeyService::grab(const KeyChord& chord) {
    for (const auto& [handle, existing] : m_grabs)
        if (existing.chord == chord)
            return std::nullopt;
    auto grab = resolve(chord);
    if (!grab)
        return std::nullopt;
    if (!grabCombos(grab->combos)) {
        // Ungrabbing only ever releases our own grabs, so the other client keeps its.
        ungrabCombos(grab->combos);
        m_x.flush();
        return std::nullopt;
    }
    const Handle handle = m_nextHandle++;
    m_grabs.emplace(handle, std::move(*grab));
    return handle;
}

void X11HotKeyService::release(Handle handle) {
    const auto it = m_grabs.find(handle);
    if (it == m_grabs.end())
        return;
    ungrabCombos(it->second.combos);
    m_x.flush();
    m_grabs.erase(it);
}

std::optional<X11HotKeyService::Grab> X11HotKeyService::resolve(const KeyChord& chord) const {
    const auto keysym = keysymFor(chord.key);
    if (!keysym)
        return std::nullopt;
    Grab grab;
    grab.chord = chord;
    if (chord.modifiers & Qt::AltModifier)
        grab.modifiers |= m_altMask;
    if (chord.modifiers & Qt::ControlModifier)
        grab.modifiers |= XCB_MOD_MASK_CONTROL;
    if (chord.modifiers & Qt::ShiftModifier)
        grab.modifiers |= XCB_MOD_MASK_SHIFT;
    if (chord.modifiers & Qt::MetaModifier)
        grab.modifiers |= m_superMask;

    if (xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(m_symbols, *keysym)) {
        for (const xcb_keycode_t* k = keycodes; *k != XCB_NO_SYMBOL; ++k)
            grab.keycodes.push_back(*k);
        std::free(keycodes);
    }
    if (grab.keycodes.empty())
        return std::nullopt;
    for (const xcb_keycode_t keycode : grab.keycodes)
        for (const quint16 locks : lockVariants())
            grab.combos.emplace(static_cast<quint16>(grab.modifiers | locks), keycode);
    return grab;
}

bool X11HotKeyService::grabCombos(const std::set<Combo>& combos) {
    std::vector<xcb_void_cookie_t> cookies;
    for (const auto& [modifiers, keycode] : combos)
        cookies.push_back(xcb_grab_key_checked(m_x.get(), 1, m_x.root(), modifiers, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // BadAccess means another client holds that variant; any error leaves the chord
    // unusable, so all of them count as "taken".
    bool failed = false;
    for (const auto cookie : cookies)
        if (reply(xcb_request_check(m_x.get(), cookie)))
            failed = true;
    m_x.processEventsSoon();
    return !failed;
}

void X11HotKeyService::ungrabCombos(const std::set<Combo>& combos) {
    for (const auto& [modifiers, keycode] : combos)
        xcb_ungrab_key(m_x.get(), keycode, m_x.root(), modifiers);
}

void X11HotKeyService::keymapChanged() {
    readModifierMasks();
    // The server announces a keymap whenever the keyboard a key comes from changes (a
    // real one, XTEST's), mostly with nothing moved. A chord keeps its grabs unless its
    // keys did move, and then the new ones are taken before the old ones go: a press
    // arriving meanwhile still finds a grab.
    for (auto& [handle, grab] : m_grabs) {
        auto fresh = resolve(grab.chord);
        if (!fresh) {
            // No key makes the chord's key any more: its old keys now mean something else.
            ungrabCombos(grab.combos);
            grab.combos.clear();
            grab.keycodes.clear();
            continue;
        }
        if (fresh->combos == grab.combos)
            continue;
        grabCombos(fresh->combos);
        std::set<Combo> gone;
        std::set_difference(grab.combos.begin(), grab.combos.end(), fresh->combos.begin(),
                            fresh->combos.end(), std::inserter(gone, gone.end()));
        ungrabCombos(gone);
        grab = std::move(*fresh);
    }
    m_x.flush();
}

void X11HotKeyService::onEvent(const xcb_generic_event_t* event) {
    switch (event->response_type) {
    case XCB_KEY_PRESS: {
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
        // A held key repeats as release/press pairs that share a timestamp (this
        // connection never asks for detectable auto-repeat). Tracking keys as "down"
        // instead would miss releases that go elsewhere once the grab has ended.
        if (press->detail == m_lastReleased && press->time == m_lastReleaseTime)
            return;
        const auto locks =
            static_cast<quint16>(XCB_MOD_MASK_LOCK | m_numLockMask | m_scrollLockMask);
        const auto modifiers = static_cast<quint16>(press->state & ~locks & 0xFF);
        for (const auto& [handle, grab] : m_grabs) {
            if (grab.modifiers == modifiers && std::find(grab.keycodes.begin(), grab.keycodes.end(),
                                                         press->detail) != grab.keycodes.end()) {
                emit pressed(handle);
                return;
            }
        }
        return;
    }
    case XCB_KEY_RELEASE: {
        const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(event);
        m_lastReleased = release->detail;
        m_lastReleaseTime = release->time;
        return;
    }
    case XCB_MAPPING_NOTIFY: {
        auto* mapping = const_cast<xcb_mapping_notify_event_t*>(
            reinterpret_cast<const xcb_mapping_notify_event_t*>(event));
        if (mapping->request == XCB_MAPPING_POINTER)
            return;
        xcb_refresh_keyboard_mapping(m_symbols, mapping);
        keymapChanged();
        return;
    }
    default:
        return;
    }
}

} // namespace corvane::x11
