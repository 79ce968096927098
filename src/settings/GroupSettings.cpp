/*
 * Shows the groups in a sidebar and the selected one in a detail pane, and turns edits into calls
 * on DockModel. Changes go to the model first, and its groupsChanged signal then rebuilds the rows
 * and, if needed, the detail. GroupSettings records the chosen group in m_selection; GroupDetail
 * keeps an ID and looks the group up before each use, since a copy goes stale when the model
 * changes. Drags are reported after their event has finished. A typed name is sent on Return, when
 * its detail is replaced and when the tab is hidden.
 */
#include "settings/GroupSettings.h"

#include "bar/BarPaint.h"
#include "core/AppGroup.h"
#include "core/GroupSymbol.h"
#include "model/DockModel.h"
#include "platform/PlatformTexts.h"
#include "prompts/Prompts.h"
#include "settings/SettingsForm.h"
#include "symbols/Symbol.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <utility>

namespace corvane {

namespace {

// Written by the code that fills the lists and read by the delegates. kIdRole holds a group's UUID
// as text in the sidebar and an application's ID in the detail; ReorderList passes it on as a key
// without knowing which.
constexpr int kIdRole = Qt::UserRole;
constexpr int kSymbolRole = Qt::UserRole + 1;
constexpr int kCountRole = Qt::UserRole + 2;
constexpr int kCaptionRole = Qt::UserRole + 3;
constexpr int kSidebarWidth = 210;

// Gives the position of the group with this ID, or nothing once the group is gone. The index holds
// only until the model changes, so callers look it up again instead of keeping it.
std::optional<std::size_t> indexOf(const DockModel& model, const Uuid& id) {
    const auto& groups = model.groups();
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].id == id)
            return i;
    return std::nullopt;
}

// Icon buttons drawn as their icon alone: a border in the accent colour shows the
// keyboard's place, kept transparent otherwise so the icon never moves.
constexpr QSize kFocusBorder(2, 2);

// The icon sizes set next to this style leave room for the border on both sides: a 36 pixel button
// gets an icon of 36 - 2 * 2 = 32. The accent is written into the text here, so the ring keeps the
// colour it had when the style was made.
QString focusRingStyle(const QWidget& palette, int radius) {
    return QStringLiteral("QToolButton { border: %1px solid transparent; border-radius: %2px; "
                          "padding: 0; } QToolButton:focus { border-color: %3; }")
        .arg(kFocusBorder.width())
        .arg(radius)
        .arg(SettingsForm::accent(palette).name());
}

// The platform's "nothing here yet": a large faint symbol, a title, a description.
QWidget* placeholder(const char* symbol, const QString& title, const QString& description) {
    // Paints its texts instead of using labels, which is why the title is also set as the
    // accessible name below. The symbol pointer is stored as it is, not copied, so the characters
    // must outlive the widget, as a string literal does.
    class Placeholder final : public QWidget {
    public:
        Placeholder(const char* symbol, QString title, QString description)
            : m_symbol(symbol)
            , m_title(std::move(title))
            , m_description(std::move(description)) {}

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QColor faded = SettingsForm::secondary(*this);
            const qreal middle = height() / 2.0;
            Symbol::paint(painter, QRectF(0, middle - 80, width(), 56), m_symbol, faded, 40);
            painter.setPen(palette().color(QPalette::WindowText));
            painter.setFont(SettingsForm::font(16, QFont::DemiBold));
            painter.drawText(QRectF(20, middle - 14, width() - 40, 26), Qt::AlignCenter, m_title);
            painter.setPen(faded);
            painter.setFont(SettingsForm::font(12));
            painter.drawText(QRectF(30, middle + 16, width() - 60, 60),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_description);
        }

    private:
        const char* m_symbol;
        QString m_title;
        QString m_description;
    };
    auto* widget = new Placeholder(symbol, title, description);
    widget->setAccessibleName(title);
    widget->setObjectName(title);
    return widget;
}

// A sidebar row: the group's icon in the accent colour, its name, its number of apps.
class GroupRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {kSidebarWidth - 16, qRound(30 * SettingsForm::textScale())};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool selected = option.state & QStyle::State_Selected;
        const QWidget* view = option.widget;
        const QColor accent = SettingsForm::accent(*view);
        const QRectF pill = QRectF(option.rect).adjusted(6, 1, -6, -1);
        if (selected)
            painter->fillPath(BarPaint::continuousRoundedRect(pill, 6), accent);
        // The keyboard's place in the list, on the chosen row or another.
        if ((option.state & QStyle::State_HasFocus) && view->hasFocus()) {
            painter->setPen(QPen(selected ? QColor(Qt::white) : accent, 1.5));
            painter->drawPath(
                BarPaint::continuousRoundedRect(pill.adjusted(1.5, 1.5, -1.5, -1.5), 5));
        }
        const QColor text = selected ? Qt::white : view->palette().color(QPalette::WindowText);
        QRectF line = QRectF(option.rect).adjusted(14, 3, -14, -3);
        Symbol::paint(*painter, QRectF(line.left(), line.top(), 20, line.height()),
                      index.data(kSymbolRole).toString().toStdString(),
                      selected ? Qt::white : accent, 13);
        // The name shares what is left of the line with the count. In a row 194 wide the line runs
        // from 14 to 180, and moving its left edge past the icon leaves 44 to 180, which is 136. A
        // count measuring 14 in its own smaller font takes 14 + 4 = 18 of that, so the name is
        // elided at 118.
        line.setLeft(line.left() + 30);
        const QString count = index.data(kCountRole).toString();
        painter->setFont(SettingsForm::font(11));
        QColor faded = selected ? QColor(255, 255, 255, 200) : SettingsForm::secondary(*view);
        painter->setPen(faded);
        painter->drawText(line, Qt::AlignRight | Qt::AlignVCenter, count);
        const int countWidth = QFontMetrics(painter->font()).horizontalAdvance(count) + 4;
        painter->setFont(SettingsForm::font(13));
        painter->setPen(text);
        const QString name = QFontMetrics(painter->font())
                                 .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                             int(line.width()) - countWidth);
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->restore();
    }
};

// An application row: its icon, its name over "Running · also in another group…", and
// the remove button at the right.
class AppRowDelegate final : public QStyledItemDelegate {
public:
    AppRowDelegate(std::function<void(const QString&)> remove, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_remove(std::move(remove)) {}

    // The one definition of the button's place, used for painting and for hit testing, so both
    // move together. A row 300 wide starting at 0 gives 265 to 293, and the text, from 54 to 256,
    // ends short of it.
    static QRectF removeRect(const QRect& row) {
        return QRectF(row.right() - 34, row.top(), 28, row.height());
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {300, qRound(46 * SettingsForm::textScale())};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QWidget* view = option.widget;
        const QRect row = option.rect;
        if (index.row() > 0) {
            QColor line = view->palette().color(QPalette::Text);
            line.setAlphaF(0.1f);
            painter->setPen(line);
            painter->drawLine(row.left() + 54, row.top(), row.right() - 10, row.top());
        }
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        icon.paint(painter, QRect(row.left() + 12, row.center().y() - 15, 30, 30));
        // Name and caption meet near the middle. In a row 46 high starting at 0 the text area runs
        // from 4 to 42; the name sits at the bottom of 4 to 25 and the caption hangs from the top
        // of 25 to 44.
        const QRectF text(row.left() + 54, row.top() + 4, row.width() - 54 - 44, row.height() - 8);
        painter->setPen(view->palette().color(QPalette::WindowText));
        painter->setFont(SettingsForm::font(13));
        painter->drawText(QRectF(text.left(), text.top(), text.width(), text.height() / 2 + 2),
                          Qt::AlignLeft | Qt::AlignBottom, index.data(Qt::DisplayRole).toString());
        painter->setPen(SettingsForm::secondary(*view));
        painter->setFont(SettingsForm::font(10.5));
        painter->drawText(
            QRectF(text.left(), text.center().y() + 2, text.width(), text.height() / 2),
            Qt::AlignLeft | Qt::AlignTop, index.data(kCaptionRole).toString());
        Symbol::paint(*painter, removeRect(row), "minus.circle", SettingsForm::secondary(*view),
                      15);
        if ((option.state & QStyle::State_HasFocus) && view->hasFocus()) {
            painter->setPen(QPen(SettingsForm::accent(*view), 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(
                BarPaint::continuousRoundedRect(QRectF(row).adjusted(3, 2, -3, -2), 6));
        }
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Acts on release, so a press can still select the row or start a drag. Returning false
        // leaves the event to the view. The type is checked first because the cast to QMouseEvent
        // depends on it.
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* click = static_cast<QMouseEvent*>(event);
        if (!removeRect(option.rect).contains(click->position()))
            return false;
        // The callback may end in a rebuild of this list, which would invalidate the index, so the
        // ID is taken out as a string and the index is not touched afterwards.
        m_remove(index.data(kIdRole).toString());
        return true;
    }

private:
    std::function<void(const QString&)> m_remove;
};

// A list whose rows the user drags into a new order; `moved` gets the keys in the new order.
class ReorderList final : public QListWidget {
public:
    explicit ReorderList(std::function<void(const QStringList&)> moved)
        : m_moved(std::move(moved)) {
        setDragDropMode(QAbstractItemView::InternalMove);
        setDefaultDropAction(Qt::MoveAction);
        setSelectionMode(QAbstractItemView::SingleSelection);
        // One drop can be reported both here and by dropEvent(), depending on how the view carries
        // it out; m_reportPending makes one report of the two.
        connect(model(), &QAbstractItemModel::rowsMoved, this, &ReorderList::reportOrder);
    }

    // What Delete or Backspace does to the current row: given its key.
    void onRemoveKey(std::function<void(const QString&)> remove) { m_remove = std::move(remove); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The key press ends here when a row is current and a handler is set; otherwise it goes on
        // to the list's normal handling. In the sidebar the handler asks before it deletes the
        // group, while in the detail it removes the application at once.
        if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && m_remove &&
            currentItem()) {
            m_remove(currentItem()->data(kIdRole).toString());
            return;
        }
        QListWidget::keyPressEvent(event);
    }

    // A press below the rows leaves the chosen group chosen, as sidebars do; the view
    // would clear the highlight and leave a group chosen that no row shows.
    void mousePressEvent(QMouseEvent* event) override {
        if (!indexAt(event->position().toPoint()).isValid()) {
            event->accept();
            return;
        }
        QListWidget::mousePressEvent(event);
    }

    // However the view carries out the move, the order after the drop is what counts.
    void dropEvent(QDropEvent* event) override {
        QListWidget::dropEvent(event);
        reportOrder();
    }

private:
    void reportOrder() {
        if (m_reportPending)
            return;
        // Set until the queued call runs, so further reports in between are dropped. Nothing is
        // lost by that, because the keys are read when the call runs, not when it is queued. With
        // this list as the context object, the call is discarded if the list is destroyed first.
        m_reportPending = true;
        // The model answers with its own order, which rebuilds this list: not while the
        // list is still finishing the move.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_reportPending = false;
                QStringList keys;
                for (int i = 0; i < count(); ++i)
                    keys << item(i)->data(kIdRole).toString();
                m_moved(keys);
            },
            Qt::QueuedConnection);
    }

    std::function<void(const QStringList&)> m_moved;
    std::function<void(const QString&)> m_remove;
    bool m_reportPending = false;
};

} // namespace

// The functions hold a reference to prompts, which must therefore outlive the GroupQuestions made
// here. The braces fill the members by position, so their order in the struct matters: name,
// delete confirmation, choice of applications.
GroupQuestions GroupQuestions::from(const Prompts& prompts) {
    return {[&prompts] { return prompts.text(QStringLiteral("New group"), {}); },
            [&prompts](const QString& message, const QString& detail) {
                return prompts.confirm(message, detail);
            },
            [&prompts] { return prompts.pickApps(); }};
}

QString groupSummary(std::size_t apps, const std::optional<QString>& shortcut) {
    QString text = apps == 1 ? QStringLiteral("1 app") : QStringLiteral("%1 apps").arg(apps);
    if (shortcut)
        text += QStringLiteral(" · ") + *shortcut;
    return text;
}

// An empty selected means that no symbol was picked by hand: no cell matches, so none is checked,
// and the button at the bottom is disabled because it would set the state that already holds.
// choose gets a symbol from a cell and nothing from that button. The tiles are drawn once, here,
// and keep their colours after a choice.
SymbolGrid::SymbolGrid(const std::optional<std::string>& selected, const std::string& suggested,
                       std::function<void(std::optional<std::string>)> choose, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    int cell = 0;
    for (const std::string_view name : GroupSymbol::choices) {
        const std::string symbol(name);
        const bool isSelected = selected == symbol;
        auto* button = new QToolButton;
        button->setFixedSize(36, 36);
        button->setCheckable(true);
        button->setChecked(isSelected);
        button->setAutoRaise(true);
        button->setObjectName(QString::fromStdString(symbol));
        button->setAccessibleName(
            QString::fromStdString(symbol).replace(QLatin1Char('.'), QLatin1Char(' ')));
        const QColor accent = SettingsForm::accent(*this);
        QColor cellFill = palette().color(QPalette::WindowText);
        cellFill.setAlphaF(0.12f);
        button->setIcon(QIcon(SettingsForm::symbolTile(
            symbol, 36, 8, isSelected ? accent : cellFill,
            isSelected ? QColor(Qt::white) : palette().color(QPalette::WindowText), 16)));
        button->setIconSize(QSize(36, 36) - 2 * kFocusBorder);
        button->setStyleSheet(focusRingStyle(*this, 10));
        connect(button, &QToolButton::clicked, this, [choose, symbol] { choose(symbol); });
        // Six cells to a row, filled from left to right: cell 8 lands in row 1, column 2.
        grid->addWidget(button, cell / 6, cell % 6);
        ++cell;
    }
    column->addLayout(grid);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    column->addWidget(line);
    auto* match = new QToolButton;
    match->setObjectName(QStringLiteral("matchName"));
    match->setText(QStringLiteral("Match the group name"));
    match->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    match->setAutoRaise(true);
    match->setIcon(QIcon(QPixmap::fromImage(Symbol::image(
        suggested, 13, palette().color(QPalette::WindowText), Symbol::Weight::Regular, 2))));
    match->setEnabled(selected.has_value());
    connect(match, &QToolButton::clicked, this, [choose] { choose(std::nullopt); });
    column->addWidget(match, 0, Qt::AlignLeft);
}

// The selected group: its icon button, name field and summary, and its applications.
class GroupDetail final : public QWidget {
public:
    // The model and the questions are kept as references, the latter to a member of the
    // GroupSettings that makes this widget, so both must outlive it. From group only the ID is
    // kept; its name is just the starting text of the field.
    GroupDetail(DockModel& model, GroupQuestions& questions, const AppGroup& group)
        : m_model(model)
        , m_questions(questions)
        , m_id(group.id) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(16);

        auto* header = new QHBoxLayout;
        header->setSpacing(12);
        m_symbolButton = new QToolButton;
        m_symbolButton->setObjectName(QStringLiteral("groupIcon"));
        m_symbolButton->setFixedSize(48, 48);
        m_symbolButton->setIconSize(QSize(48, 48) - 2 * kFocusBorder);
        m_symbolButton->setToolTip(QStringLiteral("Change icon"));
        m_symbolButton->setAccessibleName(QStringLiteral("Group icon"));
        m_symbolButton->setStyleSheet(focusRingStyle(*this, 13));
        connect(m_symbolButton, &QToolButton::clicked, this, &GroupDetail::pickSymbol);
        header->addWidget(m_symbolButton);

        auto* titles = new QVBoxLayout;
        titles->setSpacing(2);
        m_name = new QLineEdit(QString::fromStdString(group.name));
        m_name->setObjectName(QStringLiteral("groupName"));
        m_name->setFrame(false);
        m_name->setPlaceholderText(QStringLiteral("Group name"));
        m_name->setAccessibleName(QStringLiteral("Group name"));
        m_name->setFont(SettingsForm::font(17, QFont::DemiBold));
        QPalette flat = m_name->palette();
        flat.setColor(QPalette::Base, Qt::transparent);
        m_name->setPalette(flat);
        connect(m_name, &QLineEdit::returnPressed, this, &GroupDetail::commitName);
        titles->addWidget(m_name);
        m_summary = SettingsForm::secondaryLabel({}, 11, *this);
        m_summary->setObjectName(QStringLiteral("summary"));
        titles->addWidget(m_summary);
        header->addLayout(titles, 1);
        auto* add = new QPushButton(QStringLiteral("Add Apps"));
        add->setObjectName(QStringLiteral("addApps"));
        add->setIcon(QIcon(QPixmap::fromImage(Symbol::image(
            "plus", 12, palette().color(QPalette::ButtonText), Symbol::Weight::Medium, 2))));
        add->setMinimumHeight(30);
        connect(add, &QPushButton::clicked, this, &GroupDetail::addApps);
        header->addWidget(add, 0, Qt::AlignVCenter);
        column->addLayout(header);

        // Both the empty state and the list sit on a rounded card.
        auto* card = new SettingsForm::Card;
        auto* cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(1, 1, 1, 1);
        m_content = new QStackedWidget;
        cardLayout->addWidget(m_content);
        m_empty = placeholder("square.dashed", QStringLiteral("No Apps Yet"),
                              QStringLiteral("Add apps with the button above, or drag them from "
                                             "your file manager onto this group in the group "
                                             "bar."));
        m_content->addWidget(m_empty);
        m_apps = new ReorderList([this](const QStringList& ids) { appsDragged(ids); });
        m_apps->setObjectName(QStringLiteral("apps"));
        m_apps->setItemDelegate(
            new AppRowDelegate([this](const QString& id) { removeApp(id); }, m_apps));
        m_apps->onRemoveKey([this](const QString& id) { removeApp(id); });
        m_apps->setFrameShape(QFrame::NoFrame);
        m_apps->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
        m_content->addWidget(m_apps);
        column->addWidget(card, 1);
        m_hint = SettingsForm::secondaryLabel(
            QStringLiteral("Drag apps to change their order in the group bar."), 11, *this);
        column->addWidget(m_hint);

        refresh();
        connect(&m_model, &DockModel::groupsChanged, this, &GroupDetail::refresh);
        connect(&m_model, &DockModel::runningChanged, this, &GroupDetail::refresh);
    }

    const Uuid& id() const { return m_id; }
    QLineEdit* nameField() const { return m_name; }

    // Trimmed of spaces and tabs; an empty or unchanged name is not sent.
    void commitName() {
        // The group may be gone already, for instance when showDetail() commits the name of a
        // detail whose group was deleted; there is nothing to rename then.
        const auto group = current();
        if (!group)
            return;
        const QString trimmed = trimSpacesAndTabs(m_name->text());
        if (trimmed.isEmpty() || trimmed.toStdString() == group->name)
            return;
        m_model.rename(*group, trimmed.toStdString());
    }

private:
    // Moves both ends inwards and copies once. For "  Web " begin stops at 2 and end at 5, so
    // mid(2, 3) gives "Web". In text made of blanks alone begin runs up to end and the result is
    // empty. Only the ordinary space and the tab count as blank.
    static QString trimSpacesAndTabs(const QString& text) {
        qsizetype begin = 0, end = text.size();
        const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        while (begin < end && blank(text[begin]))
            ++begin;
        while (end > begin && blank(text[end - 1]))
            --end;
        return text.mid(begin, end - begin);
    }

    // Returns a copy taken at the moment of the call, or nothing when the group no longer exists.
    // Callers fetch it right before use and hand the copy to the model, so the argument stays
    // valid while the model alters its own list.
    std::optional<AppGroup> current() const {
        const auto index = indexOf(m_model, m_id);
        if (!index)
            return std::nullopt;
        return m_model.groups()[*index];
    }

    // Runs on both model signals and leaves m_name alone, so a name not yet sent survives an
    // application starting or quitting. When the group is gone it returns with the old contents in
    // place, as the signal may arrive before showDetail() takes this widget away.
    void refresh() {
        const auto group = current();
        if (!group)
            return;
        // Has a value, since current() has just found the same ID. The first nine groups get a
        // shortcut label, numbered from one: index 0 asks for label 1, index 8 for label 9, and
        // index 9 gets none.
        const auto index = indexOf(m_model, m_id);
        const std::vector<DockApp> apps = m_model.apps(*group);
        m_summary->setText(groupSummary(
            apps.size(), *index < 9 ? std::optional(PlatformTexts::shortcutLabel(int(*index) + 1))
                                    : std::nullopt));
        m_symbolButton->setIcon(QIcon(
            SettingsForm::symbolTile(group->displaySymbol(), 48, 11, SettingsForm::accent(*this),
                                     Qt::white, 22, Symbol::Weight::Medium)));

        m_apps->clear();
        for (const DockApp& app : apps) {
            // Counts groups, not entries: the comparison turns each tally into 0 or 1, so an ID
            // listed twice in one group adds 1. This group is among those counted, so only 2 or
            // more means that another group has the application too.
            int groupsWithApp = 0;
            for (const AppGroup& other : m_model.groups())
                groupsWithApp +=
                    std::count(other.bundleIDs.begin(), other.bundleIDs.end(), app.id) > 0;
            QString caption =
                app.isRunning ? QStringLiteral("Running") : QStringLiteral("Not running");
            if (groupsWithApp > 1)
                caption += QStringLiteral(" · also in another group, with all its windows");
            auto* item = new QListWidgetItem(app.icon, app.name, m_apps);
            item->setData(kIdRole, QString::fromStdString(app.id));
            item->setData(kCaptionRole, caption);
            item->setToolTip(QStringLiteral("Remove from this group"));
        }
        m_content->setCurrentWidget(apps.empty() ? m_empty : static_cast<QWidget*>(m_apps));
        m_hint->setVisible(!apps.empty());
    }

    void pickSymbol() {
        const auto group = current();
        if (!group)
            return;
        // A popup closes on a click outside it, and WA_DeleteOnClose then frees it together with
        // the grid. It is also a child of this detail, so it goes if the detail does.
        auto* popover = new QFrame(this, Qt::Popup);
        popover->setAttribute(Qt::WA_DeleteOnClose);
        popover->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(popover);
        layout->setContentsMargins(0, 0, 0, 0);
        // The group is looked up again when a symbol is chosen, as it may have changed while the
        // popover was open. Closing the popover from a click inside it works because the deletion
        // waits for the event loop, after the button has finished its signal.
        layout->addWidget(new SymbolGrid(group->symbol, GroupSymbol::suggested(group->name),
                                         [this, popover](std::optional<std::string> symbol) {
                                             if (const auto chosen = current())
                                                 m_model.setSymbol(symbol, *chosen);
                                             popover->close();
                                         }));
        popover->adjustSize();
        // Below the button, its arrow side on the button's bottom edge.
        popover->move(m_symbolButton->mapToGlobal(QPoint(0, m_symbolButton->height() + 4)));
        popover->show();
    }

    void addApps() {
        for (const std::string& id : m_questions.pickApps()) {
            // Each addition changes the group: look it up again every time.
            if (const auto group = current())
                m_model.addApp(id, *group);
        }
    }

    void removeApp(const QString& id) {
        if (const auto group = current())
            m_model.removeApp(id.toStdString(), *group);
    }

    // ids lists the rows from top to bottom, so it replaces the group's whole order and does not
    // describe a single move.
    void appsDragged(const QStringList& ids) {
        std::vector<std::string> order;
        for (const QString& id : ids)
            order.push_back(id.toStdString());
        if (const auto group = current())
            m_model.setApps(order, *group);
    }

    DockModel& m_model;
    GroupQuestions& m_questions;
    Uuid m_id;
    QToolButton* m_symbolButton = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_summary = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_empty = nullptr;
    ReorderList* m_apps = nullptr;
    QLabel* m_hint = nullptr;
};

GroupSettings::GroupSettings(DockModel& model, GroupQuestions questions, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_questions(std::move(questions)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* sidebar = new QWidget;
    sidebar->setFixedWidth(kSidebarWidth);
    sidebar->setAutoFillBackground(true);
    QPalette shade = sidebar->palette();
    shade.setColor(QPalette::Window, shade.color(QPalette::Window).darker(104));
    sidebar->setPalette(shade);
    auto* sideColumn = new QVBoxLayout(sidebar);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(0);
    auto* list = new ReorderList([this](const QStringList&) { groupsDragged(); });
    list->onRemoveKey([this](const QString&) { deleteSelected(); });
    m_list = list;
    m_list->setObjectName(QStringLiteral("groups"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new GroupRowDelegate(m_list));
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    // By click or by arrow key; rebuilding the list changes nothing here.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            select(Uuid::parse(item->data(kIdRole).toString().toStdString()));
    });
    sideColumn->addWidget(m_list, 1);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    sideColumn->addWidget(divider);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 4, 6, 4);
    buttons->setSpacing(0);
    const auto toolButton = [&](const char* symbol, const QString& label) {
        auto* button = new QToolButton;
        button->setAutoRaise(true);
        button->setFixedSize(28, 24);
        button->setIcon(QIcon(QPixmap::fromImage(Symbol::image(
            symbol, 12, palette().color(QPalette::WindowText), Symbol::Weight::Medium, 2))));
        button->setToolTip(label);
        button->setAccessibleName(label);
        buttons->addWidget(button);
        return button;
    };
    auto* add = toolButton("plus", QStringLiteral("New group"));
    add->setObjectName(QStringLiteral("addGroup"));
    connect(add, &QToolButton::clicked, this, &GroupSettings::addGroup);
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::VLine);
    separator->setFixedHeight(16);
    buttons->addWidget(separator);
    m_delete = toolButton("minus", QStringLiteral("Delete group"));
    m_delete->setObjectName(QStringLiteral("deleteGroup"));
    connect(m_delete, &QToolButton::clicked, this, &GroupSettings::deleteSelected);
    buttons->addStretch(1);
    sideColumn->addLayout(buttons);
    row->addWidget(sidebar);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    row->addWidget(line);

    m_detailPane = new QStackedWidget;
    m_placeholder = placeholder("square.grid.2x2", QStringLiteral("No Group Selected"),
                                QStringLiteral("Choose a group on the left, or add one with +."));
    m_detailPane->addWidget(m_placeholder);
    row->addWidget(m_detailPane, 1);

    rebuildList();
    showDetail();
    connect(&m_model, &DockModel::groupsChanged, this, [this] {
        rebuildList();
        showDetail();
    });
    connect(&m_model, &DockModel::runningChanged, this, &GroupSettings::rebuildList);
}

GroupSettings::~GroupSettings() = default;

// Null while no group is shown, so callers have to test it. The field belongs to the current
// detail and goes with it when another group is selected.
QLineEdit* GroupSettings::nameField() const {
    return m_detail ? m_detail->nameField() : nullptr;
}

// Selection changes from clicks, arrow keys and code all come through here. The member is set
// before the list is touched, so a nested call with the same ID returns at once. An empty ID
// clears the highlight, disables the delete button and brings back the placeholder.
void GroupSettings::select(const std::optional<Uuid>& id) {
    if (id == m_selection)
        return;
    m_selection = id;
    // Only the highlight moves: rebuilding the rows under a press would end the drag it
    // may be starting.
    const auto rowOf = [](const QListWidgetItem* item) {
        return item ? Uuid::parse(item->data(kIdRole).toString().toStdString()) : std::nullopt;
    };
    if (rowOf(m_list->currentItem()) != id) {
        // Blocks only what m_list itself emits, so currentItemChanged does not lead back here
        // while the current row is cleared and set; the selection model still signals and the view
        // repaints. If no row has the ID, none stays current.
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentItem(nullptr);
        for (int i = 0; i < m_list->count(); ++i)
            if (rowOf(m_list->item(i)) == id)
                m_list->setCurrentItem(m_list->item(i));
    }
    m_delete->setEnabled(m_selection.has_value());
    showDetail();
}

void GroupSettings::rebuildList() {
    // Keeps the removal and return of the rows from reaching the handler that calls select(). The
    // row whose ID equals m_selection is made current again; a selection whose group is gone
    // matches no row, and m_selection itself is not changed here.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const AppGroup& group : m_model.groups()) {
        auto* item = new QListWidgetItem(QString::fromStdString(group.name), m_list);
        item->setData(kIdRole, QString::fromStdString(group.id.string()));
        item->setData(kSymbolRole, QString::fromStdString(group.displaySymbol()));
        item->setData(kCountRole, QString::number(m_model.apps(group).size()));
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
        if (group.id == m_selection)
            m_list->setCurrentItem(item);
    }
    m_delete->setEnabled(m_selection.has_value());
}

void GroupSettings::showDetail() {
    const auto shown = [this] { return m_selection && indexOf(m_model, *m_selection); };
    // A detail is kept while its group stays selected and exists, so a change to that group does
    // not replace the field being typed in.
    if (m_detail && (!shown() || m_detail->id() != *m_selection)) {
        // m_detail is emptied before commitName(), because a rename can emit groupsChanged and run
        // this function again inside itself. The inner run then finds no old detail and creates
        // the new one, and the outer run sees m_detail set below and creates no second one.
        // deleteLater() keeps the old widget alive through this call and through a handler of its
        // own that may have led here.
        GroupDetail* old = std::exchange(m_detail, nullptr);
        m_detailPane->removeWidget(old);
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
        // The name being typed is kept as the detail goes (the rename may come back here).
        old->commitName();
        // The old detail lives on until the event loop deletes it, so the model is cut off from it
        // to stop further refreshes.
        QObject::disconnect(&m_model, nullptr, old, nullptr);
    }
    if (shown() && !m_detail) {
        m_detail = new GroupDetail(m_model, m_questions,
                                   m_model.groups()[*indexOf(m_model, *m_selection)]);
        m_detailPane->addWidget(m_detail);
    }
    m_detailPane->setCurrentWidget(m_detail ? static_cast<QWidget*>(m_detail) : m_placeholder);
}

// The model is given the question, not an answer. Selecting the ID it returns opens the new
// group's detail.
void GroupSettings::addGroup() {
    // Adding never changes the active group; a cancelled or empty name adds nothing.
    if (const auto id = m_model.addGroup(false, m_questions.groupName))
        select(*id);
}

void GroupSettings::deleteSelected() {
    if (!m_selection)
        return;
    const auto index = indexOf(m_model, *m_selection);
    if (!index)
        return;
    // A copy, since the model's list can change while the confirmation waits for an answer, and a
    // reference into it might not survive that.
    const AppGroup group = m_model.groups()[*index];
    if (!m_questions.confirmDelete(
            QStringLiteral("Delete the group “%1”?").arg(QString::fromStdString(group.name)),
            QStringLiteral("The apps stay installed and running.")))
        return;
    m_model.deleteGroup(group);
    // The first group left is chosen: with A, B and C, deleting B or C selects A, and deleting A
    // selects B. With none left the selection is emptied and the placeholder returns.
    const auto& groups = m_model.groups();
    select(groups.empty() ? std::nullopt : std::optional(groups.front().id));
}

// Reads the rows themselves and not the keys ReorderList passes, which come from the same rows in
// the same order, and skips text that does not parse as a UUID. It runs from the queued report, so
// the rows have settled by then.
void GroupSettings::groupsDragged() {
    std::vector<Uuid> order;
    for (int i = 0; i < m_list->count(); ++i)
        if (const auto id = Uuid::parse(m_list->item(i)->data(kIdRole).toString().toStdString()))
            order.push_back(*id);
    m_model.reorderGroups(order);
}

void GroupSettings::showEvent(QShowEvent* event) {
    // Shown with nothing selected, the tab opens on the active group, if there is one.
    if (!m_selection)
        select(m_model.activeID());
    QWidget::showEvent(event);
}

// Sends a name that was typed without pressing Return. The detail itself stays in place for the
// next time the tab is shown.
void GroupSettings::hideEvent(QHideEvent* event) {
    if (m_detail)
        m_detail->commitName();
    QWidget::hideEvent(event);
}

} // namespace corvane
