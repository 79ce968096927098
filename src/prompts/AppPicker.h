#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;

namespace corvane {

class ApplicationCatalog;

// Lets the user choose installed applications for a group. A list of the installed
// applications rather than a file dialog, because desktop entries are not something users
// browse as files.
class AppPicker final : public QDialog {
    Q_OBJECT
public:
    explicit AppPicker(const ApplicationCatalog& catalog, QWidget* parent = nullptr);

    // The IDs of the selected applications the search still shows, in list order.
    std::vector<std::string> chosenIDs() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateAddButton();

    QStandardItemModel* m_apps;
    QSortFilterProxyModel* m_shown;
    QListView* m_list;
    QLineEdit* m_search = nullptr;
    QPushButton* m_add;
};

} // namespace corvane
