#include "platform/linux/X11HotKeyService.h"

#include "X11Session.h"

#include <QSignalSpy>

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

} // namespace
} // namespace corvane::x11
