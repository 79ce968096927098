#include "platform/x11/X11HotKeyService.h"

#include "X11Session.h"

#include <QSignalSpy>

#include <algorithm>
#include <vector>

namespace corvane::x11 {
namespace {

const KeyChord kAlt2{Qt::Key_2, Qt::AltModifier};
const KeyChord kAlt3{Qt::Key_3, Qt::AltModifier};

class X11HotKeyServiceTest : public X11Session {
protected:
    void press(const char* keys) {
        spawn(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
        m_clients.back()->waitForFinished(5000);
    }
};

TEST_F(X11HotKeyServiceTest, GrabbedChordsFireOncePerPressWhateverTheLocks) {
    X11HotKeyService hotKeys(*m_x);
    const auto handle = hotKeys.grab(kAlt2);
    ASSERT_TRUE(handle);
    QSignalSpy pressed(&hotKeys, &HotKeyService::pressed);

    press("alt+2");
    ASSERT_TRUE(waitFor([&] { return pressed.count() == 1; }));
    EXPECT_EQ(pressed.at(0).at(0).value<HotKeyService::Handle>(), *handle);

    // With Num Lock on the grab still holds; a digit without Alt does not fire.
    press("Num_Lock");
    press("alt+2");
    press("2");
    press("Num_Lock");
    ASSERT_TRUE(waitFor([&] { return pressed.count() == 2; }));
    settle();
    EXPECT_EQ(pressed.count(), 2);

    // Overlapping chords: the grab of Alt+1 ends with its release, so the release of 2
    // goes to another window; the next Alt+2 must still count.
    const auto alt1 = hotKeys.grab({Qt::Key_1, Qt::AltModifier});
    ASSERT_TRUE(alt1);
    const auto pressesOf = [&](HotKeyService::Handle which) {
        return std::count_if(pressed.begin(), pressed.end(), [&](const QList<QVariant>& args) {
            return args.at(0).value<HotKeyService::Handle>() == which;
        });
    };
    spawn(QStringLiteral("xdotool"),
          QStringLiteral("keydown alt keydown 1 keydown 2 keyup 1 keyup 2 keyup alt").split(' '));
    m_clients.back()->waitForFinished(5000);
    ASSERT_TRUE(waitFor([&] { return pressesOf(*alt1) == 1; }));
    settle();
    const auto before = pressesOf(*handle);
    press("alt+2");
    ASSERT_TRUE(waitFor([&] { return pressesOf(*handle) == before + 1; }));
    hotKeys.release(*alt1);

    const auto total = pressed.count();
    hotKeys.release(*handle);
    press("alt+2");
    settle();
    EXPECT_EQ(pressed.count(), total);
}

TEST_F(X11HotKeyServiceTest, AChordAnotherClientHoldsIsTaken) {
    auto other = X11Connection::open();
    ASSERT_TRUE(other);
    X11HotKeyService otherClient(*other);
    ASSERT_TRUE(otherClient.grab(kAlt3));

    X11HotKeyService hotKeys(*m_x);
    EXPECT_FALSE(hotKeys.grab(kAlt3));
    const auto alt2 = hotKeys.grab(kAlt2);
    ASSERT_TRUE(alt2);

    // Our failed attempt released nothing of the other client's.
    QSignalSpy otherPressed(&otherClient, &HotKeyService::pressed);
    QSignalSpy pressed(&hotKeys, &HotKeyService::pressed);
    press("alt+3");
    press("alt+2");
    ASSERT_TRUE(waitFor([&] {
        other->processEvents();
        return otherPressed.count() == 1 && pressed.count() == 1;
    }));
}

// The server announces a keymap whenever keys come from another keyboard (XTEST's
// included): the grabs must hold throughout, and follow a key that really moved.
TEST_F(X11HotKeyServiceTest, GrabsFollowTheKeymap) {
    X11HotKeyService hotKeys(*m_x);
    const auto handle = hotKeys.grab(kAlt2);
    ASSERT_TRUE(handle);
    QSignalSpy pressed(&hotKeys, &HotKeyService::pressed);

    // Move the digit 2 to a keycode without symbols, and back at the end.
    const xcb_setup_t* setup = xcb_get_setup(m_x->get());
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    auto map = reply(xcb_get_keyboard_mapping_reply(
        m_x->get(),
        xcb_get_keyboard_mapping(m_x->get(), setup->min_keycode, static_cast<quint8>(count)),
        nullptr));
    ASSERT_TRUE(map);
    const int perKeycode = map->keysyms_per_keycode;
    const xcb_keysym_t* original = xcb_get_keyboard_mapping_keysyms(map.get());
    std::vector<xcb_keysym_t> moved(original, original + count * perKeycode);
    const auto symbolsOf = [&](int keycode) {
        return moved.begin() + (keycode - first) * perKeycode;
    };
    int digit = 0, spare = 0;
    for (int keycode = first; keycode < first + count; ++keycode) {
        const bool empty = std::all_of(symbolsOf(keycode), symbolsOf(keycode) + perKeycode,
                                       [](xcb_keysym_t keysym) { return keysym == 0; });
        if (*symbolsOf(keycode) == '2' && digit == 0)
            digit = keycode;
        else if (empty && keycode > 100)
            spare = keycode;
    }
    ASSERT_TRUE(digit != 0 && spare != 0);
    std::copy(symbolsOf(digit), symbolsOf(digit) + perKeycode, symbolsOf(spare));
    std::fill(symbolsOf(digit), symbolsOf(digit) + perKeycode, 0);
    const auto setMap = [&](const xcb_keysym_t* keysyms) {
        xcb_change_keyboard_mapping(m_x->get(), static_cast<quint8>(count), setup->min_keycode,
                                    static_cast<quint8>(perKeycode), keysyms);
        m_x->flush();
        settle();
    };
    setMap(moved.data());
    press("alt+2");
    EXPECT_TRUE(waitFor([&] { return pressed.count() == 1; }));

    // Back where it was; a burst of announcements with nothing moved loses no press.
    setMap(original);
    for (int i = 0; i < 3; ++i) {
        xcb_change_keyboard_mapping(m_x->get(), 1, static_cast<xcb_keycode_t>(digit),
                                    static_cast<quint8>(perKeycode),
                                    original + (digit - first) * perKeycode);
        m_x->flush();
        press("alt+2");
    }
    EXPECT_TRUE(waitFor([&] { return pressed.count() == 4; })) << pressed.count();
}

} // namespace
} // namespace corvane::x11
