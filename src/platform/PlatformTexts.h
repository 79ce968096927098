#pragma once

#include <QKeySequence>
#include <QString>

namespace corvane::PlatformTexts {

// The modifier of the group shortcuts as this platform's keyboards label it.
inline QString shortcutModifier() {
#ifdef Q_OS_MACOS
    return QStringLiteral("Option");
#else
    return QStringLiteral("Alt");
#endif
}

// The label of the group shortcut for `digit` (1 to 9), as the platform's menus write
// it: "Alt+1" here, the modifier glyph and the digit where keyboards print glyphs.
inline QString shortcutLabel(int digit) {
    return QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + digit)).toString(QKeySequence::NativeText);
}

} // namespace corvane::PlatformTexts
