/*
 * Builds a settings page of status rows, and works out the texts that its desktop rows show. The
 * constructor lays out a fixed set of rows through addRow(), and refresh() then fills them by
 * position from the trust state and the list returned by the checks callback. Showing the page
 * starts a timer that repeats refresh(), and hiding it stops the timer. desktopChecks() keeps no
 * state: it turns a snapshot of the window manager, shortcuts and tray into entries in the form
 * that callback returns. Row order is the link between the two halves, as nothing else ties an
 * entry to its widgets.
 */
#include "settings/PermissionSettings.h"

#include "bar/BarPaint.h"
#include "platform/Accessibility.h"
#include "platform/PlatformTexts.h"
#include "settings/SettingsForm.h"
#include "symbols/Symbol.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace corvane {

namespace {

using namespace std::chrono_literals;

// Badges are green or orange, while the tiles of the desktop rows are blue or orange, so a passing
// check shows a green badge beside a blue tile.
const QColor kGreen(0x34, 0xc7, 0x59);
const QColor kOrange(0xff, 0x95, 0x00);
const QColor kBlue(0x0a, 0x84, 0xff);

// A symbol in white on a rounded square of `tint`.
class SymbolTile final : public QWidget {
public:
    SymbolTile(QString symbol, QColor tint)
        : m_symbol(std::move(symbol))
        , m_tint(tint) {
        setFixedSize(36, 36);
    }

    // Lets refresh() reuse the tile when a check's outcome changes; update() only schedules the
    // repaint, so repeated calls before the next paint cost one drawing.
    void set(const QString& symbol, const QColor& tint) {
        m_symbol = symbol;
        m_tint = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(BarPaint::continuousRoundedRect(QRectF(rect()), 9), m_tint);
        Symbol::paint(painter, QRectF(rect()), m_symbol.toStdString(), Qt::white, 20,
                      Symbol::Weight::Medium);
    }

private:
    QString m_symbol;
    QColor m_tint;
};

} // namespace

// Going through set() gives the badge a text from the start, so sizeHint() never measures an empty
// one.
StatusBadge::StatusBadge(QWidget* parent)
    : QWidget(parent) {
    set(false);
}

// An empty `text` selects the standard wording, so a check that leaves its badge text empty still
// gets a readable one.
void StatusBadge::set(bool allowed, const QString& text) {
    m_allowed = allowed;
    m_text = !text.isEmpty() ? text
             : allowed       ? QStringLiteral("Allowed")
                             : QStringLiteral("Not allowed");
    setAccessibleName(m_text);
    // The width follows the text, so the layout has to ask for sizeHint() again; update() alone
    // would repaint the new text in the old width.
    updateGeometry();
    update();
}

QSize StatusBadge::sizeHint() const {
    const QFontMetrics metrics(SettingsForm::font(10, QFont::DemiBold));
    // Left padding 8, symbol 14, gap 4, the text, right padding 8: a text 40 pixels wide gives 74.
    // paintEvent() places the symbol and text with the same numbers and the same font, so change
    // them together.
    return {8 + 14 + 4 + metrics.horizontalAdvance(m_text) + 8, metrics.height() + 6};
}

void StatusBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = m_allowed ? kGreen : kOrange;
    QColor fill = tint;
    fill.setAlphaF(0.15f);
    const QRectF capsule(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // A radius of half the height turns both ends into half circles, whatever height the font
    // gives.
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    Symbol::paint(painter, QRectF(8, 0, 14, height()),
                  m_allowed ? "checkmark.circle.fill" : "exclamationmark.circle.fill", tint, 11,
                  Symbol::Weight::Semibold);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(SettingsForm::font(10, QFont::DemiBold));
    // Text starts at 8 + 14 + 4 = 26. The rectangle reaches past the right edge, which does no
    // harm to left-aligned text: the width reserved by sizeHint() is what makes it fit.
    painter.drawText(QRectF(8 + 14 + 4, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_text);
}

PermissionSettings::PermissionSettings(Accessibility& accessibility, Checks checks, QWidget* parent)
    : QWidget(parent)
    , m_accessibility(accessibility)
    , m_checks(std::move(checks)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(8);

    auto* access = new SettingsForm::Section(QStringLiteral("Hiding apps"));
    column->addWidget(access);
    // Has to be the first addRow() call, because refresh() takes the front row for accessibility
    // and counts the desktop checks from the one after it.
    Row* accessibilityRow = addRow(QStringLiteral("accessibility"), kBlue);
    accessibilityRow->title->setText(QStringLiteral("Accessibility"));
    accessibilityRow->detail->setText(m_accessibility.detail());
    access->addWide(accessibilityRow->widget);

    auto* note = new QWidget;
    auto* noteLine = new QHBoxLayout(note);
    noteLine->setContentsMargins(0, 0, 0, 0);
    m_accessLabel = SettingsForm::secondaryLabel({}, 11, *this);
    noteLine->addWidget(m_accessLabel, 1);
    // Without such settings m_buttons stays null, and refresh() tests for that.
    if (PlatformTexts::accessibilityHasSettings()) {
        m_buttons = new QWidget;
        auto* buttons = new QHBoxLayout(m_buttons);
        buttons->setContentsMargins(0, 0, 0, 0);
        auto* allow = new QPushButton(QStringLiteral("Allow…"));
        // refresh() finds the button by this object name, so the two strings must stay equal.
        allow->setObjectName(QStringLiteral("allow"));
        allow->setDefault(true);
        // Nothing is refreshed here: the answer appears at a later tick of the timer, which reads
        // the trust state again.
        connect(allow, &QPushButton::clicked, this, [this] { m_accessibility.requestTrust(); });
        auto* open = new QPushButton(QStringLiteral("Open Accessibility Settings"));
        connect(open, &QPushButton::clicked, this, [] {
            QDesktopServices::openUrl(QUrl(QStringLiteral(
                "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility")));
        });
        buttons->addWidget(allow);
        buttons->addWidget(open);
        noteLine->addWidget(m_buttons);
    }
    access->addWide(note);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(4, 0, 0, 0);
    footer->setSpacing(4);
    auto* lock = new QLabel;
    lock->setPixmap(QPixmap::fromImage(
        Symbol::image("lock", 10, SettingsForm::secondary(*this), Symbol::Weight::Regular, 2)));
    auto* footerText = SettingsForm::secondaryLabel(
        QStringLiteral("Corvane only uses it to hide apps."), 11, *this);
    footer->addWidget(lock);
    footer->addWidget(footerText, 1);
    column->addLayout(footer);

    // An empty callback leaves out the whole desktop section, and accessibility is then the only
    // row.
    if (m_checks) {
        column->addSpacing(10);
        auto* desktop = new SettingsForm::Section(QStringLiteral("This desktop"));
        column->addWidget(desktop);
        m_rowsBox = desktop;
        // The number of rows is settled here for the life of the page: three checks make m_rows
        // four long. Title, texts and symbol stay blank until refresh() fills them in.
        for (std::size_t i = 0; i < m_checks().size(); ++i)
            desktop->addWide(addRow({}, kBlue)->widget);
    }
    column->addStretch(1);

    m_refresh.setInterval(1s);
    connect(&m_refresh, &QTimer::timeout, this, &PermissionSettings::refresh);
    // Comes last because it needs the front row, the note label and any desktop rows to exist. It
    // also gives the page its contents before it is first shown.
    refresh();
}

// Builds one row and appends it to m_rows, which owns the Row record but not the widgets it points
// to. The caller must put the returned row's `widget` into a section, since it has no parent yet.
PermissionSettings::Row* PermissionSettings::addRow(const QString& symbol, const QColor& tint) {
    auto row = std::make_unique<Row>();
    row->widget = new QWidget;
    auto* line = new QHBoxLayout(row->widget);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(14);
    auto* tile = new SymbolTile(symbol, tint);
    row->tile = tile;
    line->addWidget(tile, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(6);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    row->title = new QLabel;
    row->title->setFont(SettingsForm::font(13, QFont::DemiBold));
    row->badge = new StatusBadge;
    heading->addWidget(row->title);
    heading->addWidget(row->badge);
    heading->addStretch(1);
    row->action = new QPushButton;
    // Hidden until refresh() finds a check that has both a button text and something to run.
    row->action->setVisible(false);
    // The click handler keeps this pointer. It stays valid as m_rows grows, because the vector
    // moves the unique_ptrs and not the Row objects themselves.
    Row* const added = row.get();
    connect(row->action, &QPushButton::clicked, this, [this, added] {
        // Looked up at the time of the click, so the handler runs whatever action the latest
        // refresh() stored.
        if (added->act)
            added->act();
        // Shows the effect of the action at once instead of at the next tick.
        refresh();
    });
    heading->addWidget(row->action);
    text->addLayout(heading);
    row->detail = SettingsForm::secondaryLabel({}, 11, *this);
    text->addWidget(row->detail);
    line->addLayout(text, 1);
    m_rows.push_back(std::move(row));
    return m_rows.back().get();
}

void PermissionSettings::refresh() {
    const bool trusted = m_accessibility.isTrusted();
    m_rows.front()->badge->set(trusted);
    m_accessLabel->setText(m_accessibility.note(trusted));
    // Once access is granted the request button goes away, while the one that opens the system
    // settings stays.
    if (m_buttons)
        m_buttons->findChild<QPushButton*>(QStringLiteral("allow"))->setVisible(!trusted);
    if (!m_checks)
        return;
    const std::vector<Check> checks = m_checks();
    // Check i belongs to row i + 1, after accessibility. With four rows, checks 0 to 2 fill rows 1
    // to 3, and a fourth check would fail 3 + 1 < 4 and not be shown. A shorter list leaves the
    // last rows with their earlier contents, so the callback should return the same number in the
    // same order each time.
    for (std::size_t i = 0; i < checks.size() && i + 1 < m_rows.size(); ++i) {
        Row& row = *m_rows[i + 1];
        const Check& check = checks[i];
        row.title->setText(check.title);
        row.badge->set(check.ok, check.badge);
        row.detail->setText(check.detail);
        row.act = check.act;
        row.action->setText(check.action);
        row.action->setVisible(!check.action.isEmpty() && check.act);
        // Row holds the tile as a plain QWidget because SymbolTile is local to this file; the cast
        // is valid since addRow() puts nothing else there.
        static_cast<SymbolTile*>(row.tile)->set(check.symbol, check.ok ? kBlue : kOrange);
    }
}

void PermissionSettings::showEvent(QShowEvent* event) {
    // The first tick comes a full second after start(), so without this call the page would open
    // with the state from when it was last read.
    refresh();
    m_refresh.start();
    QWidget::showEvent(event);
}

void PermissionSettings::hideEvent(QHideEvent* event) {
    m_refresh.stop();
    QWidget::hideEvent(event);
}

// Returns three entries in a fixed order: window manager, shortcuts, tray. Their number does not
// depend on the state of the desktop, which suits the fixed rows of the page.
std::vector<PermissionSettings::Check> PermissionSettings::desktopChecks(const Desktop& desktop) {
    std::vector<PermissionSettings::Check> checks;

    const Workspace::WindowManager& manager = desktop.windowManager;
    // Filled by position: symbol, title, ok, badge, detail. Several of these are strings, so
    // reordering the fields of Check would mix up the texts without a compile error. The branches
    // below change only what differs from "Works".
    PermissionSettings::Check windows{QStringLiteral("sidebar.left"),
                                      QStringLiteral("Window manager"),
                                      true,
                                      QStringLiteral("Works"),
                                      {}};
    const QString name =
        manager.name.isEmpty() ? QStringLiteral("The window manager") : manager.name;
    const bool hidesInLayout = manager.hiding == Workspace::WindowManager::Hiding::HiddenState;
    // The order of these tests matters: an unavailable manager overrides everything else, and
    // honoursRequests is dereferenced only after the test that it holds an answer.
    if (!manager.unavailable.isEmpty()) {
        windows.ok = false;
        windows.badge = QStringLiteral("Unavailable");
        windows.detail = manager.unavailable;
        // The button needs both a label from the manager and a callback from the caller; with one
        // missing, the row just explains the problem.
        if (!manager.remedy.isEmpty() && desktop.remedy) {
            windows.action = manager.remedy;
            windows.act = desktop.remedy;
        }
    } else if (!manager.honoursRequests) {
        // `ok` stays true while the answer is pending, so the row is not shown in orange before
        // anything has failed.
        windows.badge = QStringLiteral("Checking");
        windows.detail =
            hidesInLayout
                ? QStringLiteral("%1 has no minimising: the first switch shows whether it hides "
                                 "windows and shows them again when Corvane asks.")
                      .arg(name)
                : QStringLiteral("%1: Corvane is checking how it minimises and restores windows.")
                      .arg(name);
    } else if (*manager.honoursRequests) {
        // Each case supplies the detail for a "Works" badge. There is no default, so a new Hiding
        // value without a case would leave the detail empty.
        switch (manager.hiding) {
        case Workspace::WindowManager::Hiding::Scratchpad:
            windows.detail = QStringLiteral("%1 has no minimising: Corvane moves switched-away "
                                            "windows to its scratchpad and back to their place "
                                            "in the layout.")
                                 .arg(name);
            break;
        case Workspace::WindowManager::Hiding::HiddenState:
            windows.detail = QStringLiteral("%1 has no minimising: Corvane asks it to hide "
                                            "switched-away windows, which keep their place in "
                                            "the layout, and to show them again with their group.")
                                 .arg(name);
            break;
        case Workspace::WindowManager::Hiding::Withdrawing:
            // arg() replaces both occurrences of %1 with the name.
            windows.detail = QStringLiteral("%1 cannot hide windows: Corvane takes switched-away "
                                            "windows off the screen itself and maps them again "
                                            "with their group, where %1 places them anew.")
                                 .arg(name);
            break;
        case Workspace::WindowManager::Hiding::Minimising:
            windows.detail =
                QStringLiteral("%1 minimises and restores windows when Corvane asks.").arg(name);
            break;
        }
    } else if (hidesInLayout) {
        windows.ok = false;
        windows.badge = QStringLiteral("Limited");
        windows.detail = QStringLiteral("%1 did not show a hidden window again when asked: "
                                        "switched-away windows may stay hidden.")
                             .arg(name);
    } else {
        windows.ok = false;
        windows.badge = QStringLiteral("Limited");
        // Tests the manager's own name, not `name`, which is never empty because of its fallback.
        windows.detail = manager.name.isEmpty()
                             ? QStringLiteral("No window manager answered. Switching needs one "
                                              "that follows the EWMH standard.")
                             : QStringLiteral("%1 did not restore a test window when asked: "
                                              "switched-away windows may stay minimised.")
                                   .arg(name);
    }
    checks.push_back(windows);

    PermissionSettings::Check keys{
        QStringLiteral("bolt"), QStringLiteral("Shortcuts"), true, QStringLiteral("Works"), {}};
    // A desktop without window switching comes first, since shortcuts have nothing to act on
    // there, whether they are on or taken.
    if (!manager.unavailable.isEmpty()) {
        keys.ok = false;
        keys.badge = QStringLiteral("Unavailable");
        keys.detail = QStringLiteral("%1 need a desktop where Corvane can switch windows.")
                          .arg(PlatformTexts::shortcutRange());
    } else if (!desktop.shortcutsOn) {
        // Turned off still counts as ok: the badge says "Off" but stays green.
        keys.badge = QStringLiteral("Off");
        keys.detail =
            QStringLiteral("%1 are turned off in General.").arg(PlatformTexts::shortcutRange());
    } else if (desktop.takenShortcuts.empty()) {
        keys.detail = QStringLiteral("%1 all reach Corvane.").arg(PlatformTexts::shortcutRange());
    } else {
        keys.ok = false;
        keys.badge = QStringLiteral("Limited");
        keys.detail = QStringLiteral("Another program holds %1. Free them there, or switch with "
                                     "the bar, the tray or corvane --select.")
                          .arg(PlatformTexts::shortcutList(desktop.takenShortcuts));
    }
    checks.push_back(keys);

    const bool tray = desktop.tray;
    // True exactly when the shortcuts entry above says "Works". The text for a missing tray
    // suggests the shortcuts only then: with one shortcut taken, it names just the bar and the
    // command line.
    const bool keysWork =
        manager.unavailable.isEmpty() && desktop.shortcutsOn && desktop.takenShortcuts.empty();
    checks.push_back(
        {QStringLiteral("dock.rectangle"), QStringLiteral("Tray"), tray,
         tray ? QStringLiteral("Works") : QStringLiteral("None"),
         tray       ? QStringLiteral("Corvane's icon and menu are in the tray.")
         : keysWork ? QStringLiteral("This desktop has no tray: switch groups with %1, the bar or "
                                     "corvane --select.")
                          .arg(PlatformTexts::shortcutRange())
                    : QStringLiteral("This desktop has no tray: switch groups with the bar or "
                                     "corvane --select.")});
    return checks;
}

} // namespace corvane
