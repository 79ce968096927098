#include "settings/SettingsWindow.h"

#include "platform/Platform.h"
#include "settings/SettingsForm.h"
#include "symbols/AppIcon.h"
#include "symbols/Symbol.h"

#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

namespace corvane {

namespace {

constexpr QSize kContentSize(680, 520);
// Room for the window manager's title bar before it tells its frame.
constexpr int kTitleBarAllowance = 32;

// A tab's page: laid out in the window's content size, scrolled when the screen leaves
// less room than that or the tab holds more (the General form with larger text).
class TabPage final : public QScrollArea {
public:
    explicit TabPage(QWidget* tab) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // The keyboard goes to the controls; the page scrolls to the one it reaches.
        setFocusPolicy(Qt::NoFocus);
        setWidget(tab);
    }

    QSize sizeHint() const override { return kContentSize; }

    // The height that shows the whole tab at the page's present width.
    int wholeHeight() const {
        const QWidget* tab = widget();
        const int width = viewport()->width();
        return tab->hasHeightForWidth() ? tab->heightForWidth(width)
                                        : tab->minimumSizeHint().height();
    }
};

bool askInFront(const QString& message, const QString& detail, const QString& button) {
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Corvane"));
    box.setWindowIcon(AppIcon::icon());
    box.setText(message);
    box.setInformativeText(detail);
    QPushButton* yes = box.addButton(button, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    return box.clickedButton() == yes;
}

// What screen readers hear of a tab button: a page tab, chosen or not, that a press
// chooses (a checkable button would be heard as a check box).
class TabAccessible final : public QAccessibleWidget {
public:
    explicit TabAccessible(QToolButton* button)
        : QAccessibleWidget(button, QAccessible::PageTab) {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? button()->text() : QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction())
            button()->click();
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
};

const char* const kTabProperty = "corvaneSettingsTab";

QAccessibleInterface* accessibleTab(const QString&, QObject* object) {
    auto* button = qobject_cast<QToolButton*>(object);
    return button && button->property(kTabProperty).toBool() ? new TabAccessible(button) : nullptr;
}

// A tab of the toolbar: its symbol over its title; the chosen one tinted.
QToolButton* tabButton(const QString& title, const char* symbol, QWidget& window) {
    // Qt keeps the factories for the process.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleTab);
        return true;
    }();
    Q_UNUSED(installed)
    auto* button = new QToolButton;
    button->setProperty(kTabProperty, true);
    button->setText(title);
    button->setObjectName(title);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumWidth(76);
    QIcon icon;
    const QColor plain = window.palette().color(QPalette::WindowText);
    icon.addPixmap(QPixmap::fromImage(Symbol::image(symbol, 18, plain, Symbol::Weight::Regular, 2)),
                   QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(Symbol::image(symbol, 18, SettingsForm::accent(window),
                                                    Symbol::Weight::Regular, 2)),
                   QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    button->setIconSize(Symbol::size(18).toSize());
    // The chosen tab is told by its tint, not by a box around it; a box shows where the
    // keyboard is.
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 6px; "
                       "padding: 3px 9px; } QToolButton:checked { color: %1; } "
                       "QToolButton:focus { border-color: %1; }")
            .arg(SettingsForm::accent(window).name()));
    return button;
}

} // namespace

SettingsWindow::SettingsWindow(Services services)
    : m_services(std::move(services)) {}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::makeWindowIfNeeded() {
    if (m_window)
        return;
    m_window =
        std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowTitleHint |
                                               Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    QWidget& window = *m_window;
    window.setObjectName(QStringLiteral("settings"));
    window.setWindowIcon(AppIcon::icon());
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(8, 6, 8, 6);
    toolbar->setSpacing(4);
    toolbar->addStretch(1);
    column->addLayout(toolbar);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    column->addWidget(line);
    m_tabs = new QStackedWidget;
    column->addWidget(m_tabs);
    m_tabButtons = new QButtonGroup(&window);
    m_tabButtons->setExclusive(true);

    const Platform& platform = m_services.platform;
    const auto addTab = [&](const QString& title, const char* symbol, QWidget* view) {
        auto* button = tabButton(title, symbol, window);
        toolbar->addWidget(button);
        m_tabButtons->addButton(button, m_tabs->count());
        m_tabs->addWidget(new TabPage(view));
        m_titles << title;
    };
    addTab(QStringLiteral("General"), "gearshape",
           new GeneralSettings(
               {m_services.style, platform.preferences, platform.dock, platform.loginItem,
                m_services.takenShortcuts},
               [this] {
                   if (onShowOnboarding)
                       onShowOnboarding();
               },
               askInFront));
    addTab(QStringLiteral("Groups"), "square.grid.2x2",
           new GroupSettings(m_services.model, GroupQuestions::from(m_services.prompts)));
    addTab(QStringLiteral("Permissions"), "lock.shield",
           new PermissionSettings(platform.accessibility, m_services.checks));
    toolbar->addStretch(1);
    QObject::connect(m_tabButtons, &QButtonGroup::idClicked, &window,
                     [this](int index) { selectTab(index); });
    // The keys tabbed windows share; the last tab wraps round to the first.
    const auto step = [this](int by) {
        const int count = m_tabs->count();
        selectTab((m_tabs->currentIndex() + by + count) % count);
    };
    for (const auto& [keys, by] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                   {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                   {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                   {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
                                   {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* shortcut = new QShortcut(keys, &window);
        QObject::connect(shortcut, &QShortcut::activated, &window, [step, by] { step(by); });
    }
    selectTab(0);
}

void SettingsWindow::fitScreen() {
    const QScreen* screen = m_window->screen();
    if (!screen)
        return;
    // The frame the window manager adds is known once the window was shown; before, a
    // title bar's worth is kept free.
    const QSize frame = m_window->isVisible() ? m_window->frameGeometry().size() - m_window->size()
                                              : QSize(0, kTitleBarAllowance);
    const QSize room = screen->availableGeometry().size() - frame;
    m_window->setFixedSize(m_window->sizeHint().boundedTo(room));
}

void SettingsWindow::selectTab(int index) {
    makeWindowIfNeeded();
    if (index < 0 || index >= m_tabs->count())
        return;
    m_tabs->setCurrentIndex(index);
    m_tabButtons->button(index)->setChecked(true);
    // The title follows the tab, as preference windows do.
    m_window->setWindowTitle(m_titles.at(index));
}

int SettingsWindow::tabCount() const {
    return m_tabs ? m_tabs->count() : 0;
}

void SettingsWindow::show() {
    makeWindowIfNeeded();
    fitScreen();
    if (!m_placed) {
        // Centred the first time only; afterwards it stays where the user moved it.
        m_placed = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // The frame, title bar included, is centred; moving a window places its frame.
            const QRect room = screen->availableGeometry();
            QRect placed(QPoint(), m_window->size() + QSize(0, kTitleBarAllowance));
            placed.moveCenter(room.center());
            m_window->move(std::max(placed.left(), room.left()),
                           std::max(placed.top(), room.top()));
        }
    }
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void SettingsWindow::renderTabs(const QString& directory,
                                const std::function<bool(QWidget&, const QString&)>& snapshot) {
    makeWindowIfNeeded();
    // Laid out as on screen, without being shown.
    m_window->setAttribute(Qt::WA_DontShowOnScreen);
    const QDir into(directory);
    // Sized freely while drawn (showing fixes the size again): a tab that scrolls on
    // screen is drawn whole, in a taller picture.
    m_window->setMinimumSize(0, 0);
    m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize designed = m_window->sizeHint();
    for (int i = 0; i < m_tabs->count(); ++i) {
        selectTab(i);
        m_window->resize(designed);
        m_window->ensurePolished();
        m_window->layout()->activate();
        // Tabs read their state when shown; drawing off-screen shows them too.
        m_window->show();
        auto* page = static_cast<TabPage*>(m_tabs->currentWidget());
        // Nothing left to scroll to, and so no scroll bar in the picture.
        page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int hidden = page->wholeHeight() - page->viewport()->height();
        if (hidden > 0) {
            m_window->resize(m_window->width(), m_window->height() + hidden);
            m_window->layout()->activate();
        }
        snapshot(*m_window,
                 into.filePath(QStringLiteral("settings-%1.png").arg(m_titles.at(i).toLower())));
        page->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_window->hide();
    }
    m_window->setAttribute(Qt::WA_DontShowOnScreen, false);
}

} // namespace corvane
