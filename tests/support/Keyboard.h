#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace corvane {

// Makes `window` the active window, where keys go; false when it does not become it.
inline bool activate(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// A key pressed and let go where the user's typing lands in `window`: its focused widget,
// or the window itself when nothing in it has the focus.
inline void pressKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == &window ? focused : &window, Qt::Key(key),
                    modifiers);
}

} // namespace corvane
