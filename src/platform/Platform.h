#pragma once

namespace corvane {

// Corvane's own application ID (its desktop-file ID, set by the build): never hidden by a
// switch.
inline constexpr const char* kOwnBundleID = CORVANE_APP_ID;

class Accessibility;
class ApplicationCatalog;
class DesktopStatusMenu;
class HotKeyService;
class LoginItem;
class PanelWindows;
class PointerMotion;
class PreferencesStore;
class Scheduler;
class ScreenService;
class SystemDock;
class SystemLog;
class Workspace;

// The desktop services the shell hands to everything it builds. Which backend fills
// them is decided once, where the program starts.
struct Platform {
    Workspace& workspace;
    ApplicationCatalog& catalog;
    Accessibility& accessibility;
    HotKeyService& hotKeys;
    ScreenService& screens;
    PointerMotion& pointerMotion;
    PreferencesStore& preferences;
    Scheduler& scheduler;
    SystemLog& log;
    PanelWindows& panels;
    SystemDock& dock;
    LoginItem& loginItem;
    DesktopStatusMenu& statusMenu;
};

} // namespace corvane
