#pragma once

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

} // namespace corvane::PlatformTexts
