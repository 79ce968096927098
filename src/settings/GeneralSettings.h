#pragma once

#include "platform/HotKeyService.h"
#include "platform/LoginItem.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace corvane {

class DockStyle;
class PreferencesStore;
class SystemDock;

namespace SettingsForm {
class Section;
class SettingLabel;
class Toggle;
} // namespace SettingsForm

// The General tab: where the bar is and how it looks, the shortcuts, the desktop's dock,
// opening at login and usage sharing. Every switch acts at once; the display switches
// go through DockStyle, so changes made elsewhere show here too.
class GeneralSettings final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        DockStyle& style;
        PreferencesStore& preferences;
        SystemDock& dock;
        LoginItem& loginItem;
        TakenShortcuts takenShortcuts;
    };
    // `confirm(message, detail, button)` asks a yes/no question; true for `button`.
    using Confirm = std::function<bool(const QString&, const QString&, const QString&)>;

    GeneralSettings(Services services, std::function<void()> showOnboarding, Confirm confirm,
                    QWidget* parent = nullptr);

    // The headers of the sections on show, in order.
    QStringList visibleSections() const;
    // "Show Again…": asks, and shows the onboarding when the user agrees.
    void askToShowOnboarding();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void refresh();
    void setOpenAtLogin(bool enabled);

    Services m_services;
    std::function<void()> m_showOnboarding;
    Confirm m_confirm;
    // Read when the tab is made and kept, as the system last reported them.
    bool m_dockAvailable = false;
    bool m_hideSystemDock = false;
    LoginItem::Status m_loginStatus = LoginItem::Status::NotRegistered;
    std::optional<QString> m_loginError;

    std::vector<SettingsForm::Section*> m_sections;
    SettingsForm::Section* m_position = nullptr;
    SettingsForm::Section* m_appearance = nullptr;
    SettingsForm::Section* m_developer = nullptr;
    SettingsForm::SettingLabel* m_showBarLabel = nullptr;
    SettingsForm::Toggle* m_showBar = nullptr;
    QWidget* m_foldRow = nullptr;
    QComboBox* m_fold = nullptr;
    QWidget* m_compactRow = nullptr;
    SettingsForm::Toggle* m_compact = nullptr;
    QWidget* m_namesRow = nullptr;
    SettingsForm::Toggle* m_names = nullptr;
    SettingsForm::SettingLabel* m_shortcutsLabel = nullptr;
    SettingsForm::Toggle* m_shortcuts = nullptr;
    SettingsForm::Toggle* m_hideDock = nullptr;
    SettingsForm::Toggle* m_openAtLogin = nullptr;
    SettingsForm::Toggle* m_shareUsage = nullptr;
    QWidget* m_approvalRow = nullptr;
    QWidget* m_errorRow = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace corvane
