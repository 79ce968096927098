#pragma once

#include "core/Uuid.h"
#include "platform/HotKeyService.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QPushButton;

namespace corvane {

class Analytics;
class ApplicationCatalog;
class DockModel;
class LoginItem;
class Workspace;
struct RunningApp;

// One application offered on the second step, with the user's two ticks.
struct PickableApp {
    std::string id;
    QString name;
    QIcon icon;
    bool work = false;
    bool personal = false;

    // The row for an installed application; nothing when the catalog does not know `id`.
    static std::optional<PickableApp> resolve(const ApplicationCatalog& catalog,
                                              std::string_view id, bool work = false,
                                              bool personal = false);
};

// The onboarding's content, 640 × 520: what the group bar is (step 1), the first two
// groups made from the open applications (step 2), and the shortcuts to try (step 3),
// with progress dots and the step's buttons below. Its state lives as long as the view:
// every onboarding starts afresh, and going back to step 1 keeps the list and its ticks.
//
// Step 2's ticks are what the two groups will hold. On a first run the starter groups'
// apps come ticked in their column, so finishing without a change keeps them; a desktop
// that cannot list its windows yet (GNOME before Corvane's extension runs) is said so, and
// the list takes in the open apps as they come.
class OnboardingView final : public QWidget {
public:
    struct Services {
        DockModel& model;
        Workspace& workspace;
        const ApplicationCatalog& catalog;
        Analytics& analytics;
        LoginItem& loginItem;
        // The modal application picker: the chosen IDs, none when cancelled.
        std::function<std::vector<std::string>()> pickApps;
        // Corvane's own application ID, never offered.
        std::string ownID;
        TakenShortcuts takenShortcuts;
    };

    static constexpr QSize kSize{640, 520};

    OnboardingView(Services services, std::function<void()> close, int step = 1,
                   QWidget* parent = nullptr);

    int step() const { return m_step; }
    void setStep(int step);
    QString firstName() const { return m_firstName; }
    QString secondName() const { return m_secondName; }
    const std::vector<PickableApp>& apps() const { return m_apps; }
    // The groups made active while step 3 showed, each once, in the order they were.
    const std::vector<Uuid>& tried() const { return m_tried; }
    bool openAtLogin() const { return m_openAtLogin; }
    // Whether both names have something left after trimming.
    bool canMakeGroups() const;

    // Offers the running regular applications, once per view, with the starter groups'
    // apps ticked while the groups are still those.
    void loadRunningApps();
    // Asks for more applications and adds those not in the list yet, unticked, at its end.
    void addOtherApps();
    // Replaces every group with the two ticked ones (each app once) and moves on to step 3.
    void makeTheGroups();
    // Sends the summary, opens Corvane at login if chosen, and closes the window.
    void finish();

    // A titled tip on a rounded card, as on the first step.
    static QWidget* tip(const QString& title, const QString& detail);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void capture(const QString& event, const QVariantMap& properties);
    void markTried(const Uuid& id);
    void rebuild();
    QWidget* introStep();
    QWidget* makeGroupsStep();
    // Appends the running applications not listed yet, unticked; whether any was.
    bool offerRunningApps();
    bool offerable(const RunningApp& running) const;
    void appendRow(std::size_t index);
    // Step 2's texts that follow the list and the desktop: the explanation, the list's
    // title, and why open apps are missing.
    void updateListTexts();
    QWidget* listNote() const;
    QWidget* desktopNote(const QString& text, const QString& objectName,
                         const QString& remedy) const;
    QWidget* tryItStep();
    void buildFooter();
    void updateNames();

    Services m_services;
    std::function<void()> m_close;
    int m_step;
    QString m_firstName = QStringLiteral("Work");
    QString m_secondName = QStringLiteral("Personal");
    std::vector<PickableApp> m_apps;
    std::vector<Uuid> m_tried;
    bool m_openAtLogin = true;
    bool m_appeared = false;
    bool m_loaded = false;
    // Whether an open app is in the list (not only the starter groups' or picked ones).
    bool m_listsOpenApps = false;
    bool m_listsStarterApps = false;
    // The desktop could list no open app when the list was made: it takes in those that
    // come later.
    bool m_followsDesktop = false;

    QBoxLayout* m_stepArea = nullptr;
    QBoxLayout* m_footer = nullptr;
    QWidget* m_stepContent = nullptr;
    QWidget* m_dots = nullptr;
    QPushButton* m_defaultButton = nullptr;
    // Step 2's parts that change while it shows; null on the other steps.
    QLabel* m_listDetail = nullptr;
    QLabel* m_listTitle = nullptr;
    QVBoxLayout* m_listStack = nullptr;
    QWidget* m_note = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

} // namespace corvane
