#include "prompts/AppPicker.h"

#include "platform/ApplicationCatalog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {
namespace {

constexpr int kIdRole = Qt::UserRole;
// Name and ID in one string so one fixed-string filter matches either; the line break
// keeps a query from matching across the two, and a search field cannot hold one.
constexpr int kSearchRole = Qt::UserRole + 1;

} // namespace

AppPicker::AppPicker(const ApplicationCatalog& catalog, QWidget* parent)
    : QDialog(parent)
    , m_apps(new QStandardItemModel(this))
    , m_shown(new QSortFilterProxyModel(this))
    , m_list(new QListView(this))
    , m_add(nullptr) {
    for (const InstalledApp& app : catalog.applications()) {
        auto* item = new QStandardItem(catalog.icon(app), app.displayName);
        const QString id = QString::fromStdString(app.id);
        item->setData(id, kIdRole);
        item->setData(app.displayName + QLatin1Char('\n') + id, kSearchRole);
        item->setEditable(false);
        m_apps->appendRow(item);
    }
    // Filtering through a proxy (rather than hiding rows) means rows the search hides are
    // gone from the view, so a Shift range or a stale selection can never pick them.
    m_shown->setSourceModel(m_apps);
    m_shown->setFilterRole(kSearchRole);
    m_shown->setFilterCaseSensitivity(Qt::CaseInsensitive);

    auto* message = new QLabel(QStringLiteral("Choose apps to add to this group"), this);
    auto* search = new QLineEdit(this);
    search->setPlaceholderText(QStringLiteral("Search"));
    search->setClearButtonEnabled(true);

    m_list->setModel(m_shown);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(24, 24));
    m_list->setUniformItemSizes(true);

    auto* buttons = new QDialogButtonBox(this);
    m_add = buttons->addButton(QStringLiteral("Add"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_add->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(search);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(420, 480);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(search, &QLineEdit::textChanged, m_shown, &QSortFilterProxyModel::setFilterFixedString);
    // Also runs when the search hides selected rows, since they leave the selection.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AppPicker::updateAddButton);
    // Not `activated`: styles that activate on a single click would end a multiple choice
    // at its first click.
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_add->isEnabled())
            accept();
    });

    // From the search the keyboard goes on to the list: Tab as the fields are laid out,
    // and Down as in a search box with results under it.
    setTabOrder(search, m_list);
    setTabOrder(m_list, buttons);
    search->installEventFilter(this);
    m_search = search;

    search->setFocus();
    updateAddButton();
}

bool AppPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && m_shown->rowCount() > 0) {
        m_list->setFocus(Qt::TabFocusReason);
        if (!m_list->currentIndex().isValid())
            m_list->selectionModel()->setCurrentIndex(m_shown->index(0, 0),
                                                      QItemSelectionModel::NoUpdate);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::vector<std::string> AppPicker::chosenIDs() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(m_shown->mapToSource(index).row());
    // The selection lists rows in the order they were clicked.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> ids;
    ids.reserve(rows.size());
    for (const int row : rows)
        ids.push_back(m_apps->item(row)->data(kIdRole).toString().toStdString());
    return ids;
}

void AppPicker::updateAddButton() {
    m_add->setEnabled(m_list->selectionModel()->hasSelection());
}

} // namespace corvane
