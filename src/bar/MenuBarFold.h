#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace corvane {

// When the menu-bar halves fold down to the current group's symbol until the pointer
// reaches them.
enum class MenuBarFold { Never, WithNotch, Always };

inline constexpr std::array<MenuBarFold, 3> allMenuBarFolds{
    MenuBarFold::Never, MenuBarFold::WithNotch, MenuBarFold::Always};

// The stored form under "menuBarFold".
inline QString rawValue(MenuBarFold fold) {
    switch (fold) {
    case MenuBarFold::Never:
        return QStringLiteral("never");
    case MenuBarFold::WithNotch:
        return QStringLiteral("withNotch");
    case MenuBarFold::Always:
        return QStringLiteral("always");
    }
    return {};
}

// Nothing for any text other than the exact raw values, so that the caller can fall
// back to the older preference.
inline std::optional<MenuBarFold> menuBarFoldFromRawValue(QStringView raw) {
    for (const MenuBarFold fold : allMenuBarFolds) {
        if (raw == rawValue(fold))
            return fold;
    }
    return std::nullopt;
}

} // namespace corvane
