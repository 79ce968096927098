#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <vector>

namespace corvane::PlatformTexts {

// The modifier of the group shortcuts as this platform's keyboards label it.
inline QString shortcutModifier() {
#ifdef Q_OS_MACOS
    return QStringLiteral("Option");
#else
    return QStringLiteral("Alt");
#endif
}

// The modifier as its key is printed on this platform's keyboards: the onboarding's
// drawn key cap.
inline QString modifierKeycap() {
#ifdef Q_OS_MACOS
    return QStringLiteral("⌥");
#else
    return QStringLiteral("Alt");
#endif
}

// The label of the group shortcut for `digit` (1 to 9), as the platform's menus write
// it: "Alt+1" here, the modifier glyph and the digit where keyboards print glyphs.
inline QString shortcutLabel(int digit) {
    return QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + digit)).toString(QKeySequence::NativeText);
}

// "Alt+1 to Alt+9": the whole range of group shortcuts.
inline QString shortcutRange() {
    return shortcutLabel(1) + QStringLiteral(" to ") + shortcutLabel(9);
}

// Some of the group shortcuts, for a sentence: "Alt+1, Alt+2".
inline QString shortcutList(const std::vector<int>& digits) {
    if (digits.size() == 9)
        return shortcutRange();
    QStringList labels;
    for (const int digit : digits)
        labels << shortcutLabel(digit);
    return labels.join(QStringLiteral(", "));
}

// What works instead of the group shortcuts another program holds.
inline QString takenShortcutsDetail(const std::vector<int>& digits) {
    return QStringLiteral("Another program holds %1: switch with the bar, the tray or "
                          "corvane --select.")
        .arg(shortcutList(digits));
}

// The settings' shortcut switch: its title, and what the keys cost in other programs.
inline QString shortcutsTitle() {
    return QStringLiteral("Use ") + shortcutRange();
}
inline QString shortcutsDetail() {
#ifdef Q_OS_MACOS
    return QStringLiteral("Option plus a number switches group. Those keys stop typing ¡ ™ £ … "
                          "in other apps.");
#else
    return QStringLiteral("Alt plus a number switches group. Apps that use those keys "
                          "themselves, like tabs in browsers and terminals, stop getting them.");
#endif
}

// Where the user switches groups when the bar is hidden: the icon in the menu bar on
// macOS, in the tray here.
inline QString statusIconName() {
#ifdef Q_OS_MACOS
    return QStringLiteral("the menu bar icon");
#else
    return QStringLiteral("the tray icon");
#endif
}

// The settings' dock switch.
inline QString hideDockTitle() {
#ifdef Q_OS_MACOS
    return QStringLiteral("Hide the macOS Dock");
#else
    return QStringLiteral("Hide the dock");
#endif
}

// The settings' Accessibility row: what the permission is for, and the note under it
// (trusted, or not yet). Only where the system has a page for it are there buttons.
inline QString accessibilityDetail() {
#ifdef Q_OS_MACOS
    return QStringLiteral("Optional. Corvane works without it. It helps hide the few apps that "
                          "ignore a normal hide request.");
#else
    return QStringLiteral("Nothing to allow here: on X11 Corvane asks the window manager to "
                          "minimise windows, and takes the few that ignore it off the screen "
                          "itself. They always come back with their group.");
#endif
}
inline QString accessibilityNote(bool trusted) {
#ifdef Q_OS_MACOS
    return trusted ? QStringLiteral("To turn it off, switch Corvane off in Accessibility settings.")
                   : QStringLiteral("macOS asks you to confirm in System Settings.");
#else
    Q_UNUSED(trusted);
    return QStringLiteral("X11 gives every program this control; there is no setting for it.");
#endif
}
// The same row where a compositor carries out Corvane's requests from inside (through
// Corvane's own extension or script), as on Wayland: nothing of X11's applies there.
inline QString compositorAccessibilityDetail(const QString& compositor) {
    return QStringLiteral("Nothing to allow here: Corvane asks %1 to minimise and restore "
                          "windows. They always come back with their group.")
        .arg(compositor);
}
inline QString compositorAccessibilityNote(const QString& compositor) {
    return QStringLiteral("There is no setting for it: the Window manager row below says "
                          "whether %1 takes Corvane's requests.")
        .arg(compositor);
}
inline constexpr bool accessibilityHasSettings() {
#ifdef Q_OS_MACOS
    return true;
#else
    return false;
#endif
}

// Where the top bar hangs: beside the notch on Macs that have one; here no screen has a
// notch or a menu bar, and the halves meet at the top centre.
inline QString welcomeTitle() {
#ifdef Q_OS_MACOS
    return QStringLiteral("Your apps, in groups, by the notch.");
#else
    return QStringLiteral("Your apps, in groups, at the top.");
#endif
}
inline QString groupsHalfTitle() {
#ifdef Q_OS_MACOS
    return QStringLiteral("Left of the notch");
#else
    return QStringLiteral("Left of centre");
#endif
}
inline QString appsHalfTitle() {
#ifdef Q_OS_MACOS
    return QStringLiteral("Right of the notch");
#else
    return QStringLiteral("Right of centre");
#endif
}

// The position of the bar in the two halves at the top.
inline QString topPositionTitle() {
#ifdef Q_OS_MACOS
    return QStringLiteral("Menu Bar");
#else
    return QStringLiteral("Top");
#endif
}

// The fold setting's note, and whether its "on notched screens" choice means anything:
// where no screen has a notch it folds exactly as "Never" does, so it is not offered.
inline QString foldDetail() {
#ifdef Q_OS_MACOS
    return QStringLiteral("Shows only the current group's icon by the notch, so app menus and "
                          "status icons stay visible.");
#else
    return QStringLiteral("Shows only the current group's icon at the top centre, so the "
                          "windows' title bars stay visible.");
#endif
}
inline constexpr bool screensMayHaveNotch() {
#ifdef Q_OS_MACOS
    return true;
#else
    return false;
#endif
}

// What the onboarding's picture of the group bar shows, for screen readers.
inline QString notchPictureDescription() {
#ifdef Q_OS_MACOS
    return QStringLiteral("The top of a MacBook screen: groups left of the notch, the current "
                          "group's apps right of it");
#else
    return QStringLiteral("The top of a screen: groups left of centre, the current group's apps "
                          "right of it");
#endif
}

} // namespace corvane::PlatformTexts
