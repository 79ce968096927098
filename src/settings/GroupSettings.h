#pragma once

#include "core/Uuid.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace corvane {

struct AppGroup;
class DockModel;
class Prompts;

// The questions the Groups tab asks; the program's prompts, or a test's answers.
struct GroupQuestions {
    std::function<std::optional<std::string>()> groupName;
    std::function<bool(const QString& message, const QString& detail)> confirmDelete;
    std::function<std::vector<std::string>()> pickApps;

    static GroupQuestions from(const Prompts& prompts);
};

// The symbol choices of one group in a 6-column grid, its own symbol highlighted, and
// "Match the group name" to go back to the symbol its name suggests.
class SymbolGrid final : public QWidget {
public:
    SymbolGrid(const std::optional<std::string>& selected, const std::string& suggested,
               std::function<void(std::optional<std::string>)> choose, QWidget* parent = nullptr);
};

class GroupDetail;

// The Groups tab: the groups on the left (drag to reorder, + and − below), the selected
// group on the right. Every change goes to DockModel; the tab keeps no copy of the
// groups, only the name being typed.
class GroupSettings final : public QWidget {
public:
    GroupSettings(DockModel& model, GroupQuestions questions, QWidget* parent = nullptr);
    ~GroupSettings() override;

    std::optional<Uuid> selection() const { return m_selection; }
    void select(const std::optional<Uuid>& id);
    void addGroup();
    void deleteSelected();
    // The detail's name field, when a group is shown.
    QLineEdit* nameField() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildList();
    void showDetail();
    void groupsDragged();

    DockModel& m_model;
    GroupQuestions m_questions;
    std::optional<Uuid> m_selection;
    QListWidget* m_list = nullptr;
    QToolButton* m_delete = nullptr;
    QStackedWidget* m_detailPane = nullptr;
    QWidget* m_placeholder = nullptr;
    GroupDetail* m_detail = nullptr;
};

// The summary under a group's name: "3 apps · Alt+2".
QString groupSummary(std::size_t apps, const std::optional<QString>& shortcut);

} // namespace corvane
