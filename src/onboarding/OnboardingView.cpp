#include "onboarding/OnboardingView.h"

#include "analytics/Analytics.h"
#include "bar/BarPaint.h"
#include "model/DockModel.h"
#include "onboarding/NotchPreview.h"
#include "onboarding/ShortcutCard.h"
#include "platform/ApplicationCatalog.h"
#include "platform/LoginItem.h"
#include "platform/PlatformTexts.h"
#include "platform/Workspace.h"
#include "settings/SettingsForm.h"
#include "symbols/AppIcon.h"
#include "symbols/Symbol.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>

#include <algorithm>

namespace corvane {

namespace {

constexpr int kStepCount = 3;
constexpr QMargins kStepPadding(40, 28, 40, 16);
constexpr int kFooterPadding = 24;
constexpr int kFooterHeight = 60;
constexpr int kBoxRadius = 10;
constexpr int kNameColumn = 90;
constexpr int kRowIcon = 22;
constexpr int kHeaderIcon = 56;
constexpr int kDot = 8;
constexpr int kDotSpacing = 6;
// The platform's text styles, in points: body, callout, caption.
constexpr qreal kBody = 13;
constexpr qreal kCallout = 12;
constexpr qreal kCaption = 10;

// Only spaces and tabs count: a name is one line, and a line break in it is the user's.
QString trimmedName(const QString& name) {
    qsizetype first = 0;
    qsizetype last = name.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (first < last && blank(name[first]))
        ++first;
    while (last > first && blank(name[last - 1]))
        --last;
    return name.mid(first, last - first);
}

QLabel* label(const QString& text, const QFont& font) {
    auto* result = new QLabel(text);
    result->setFont(font);
    result->setTextFormat(Qt::PlainText);
    return result;
}

QLabel* title(const QString& text, qreal points) {
    return label(text, BarPaint::font(points, QFont::Bold));
}

QLabel* secondaryText(const QString& text, qreal points, const QWidget& palette) {
    QLabel* result = SettingsForm::secondaryLabel(text, points, palette);
    // The onboarding's window is of a fixed size, its text of the design's.
    result->setFont(BarPaint::font(points, QFont::Normal));
    result->setTextFormat(Qt::PlainText);
    return result;
}

// A step's content: a column with `spacing` between its parts.
QVBoxLayout* stepColumn(QWidget& content, int spacing) {
    auto* stack = new QVBoxLayout(&content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

// The title of a later step over its faded explanation.
QVBoxLayout* stepHeading(const QString& text, const QString& detail, const QWidget& palette) {
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(title(text, 20));
    QLabel* explanation = secondaryText(detail, kBody, palette);
    explanation->setObjectName(QStringLiteral("stepDetail"));
    titles->addWidget(explanation);
    return titles;
}

bool holds(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A rounded rectangle in the content background colour, optionally outlined, holding
// whatever is laid out in it.
class RoundedBox final : public QWidget {
public:
    explicit RoundedBox(bool outlined = false)
        : m_outlined(outlined) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = BarPaint::continuousRoundedRect(box, kBoxRadius - 0.5);
        painter.fillPath(shape, palette().color(QPalette::Base));
        if (m_outlined) {
            QColor separator = palette().color(QPalette::WindowText);
            separator.setAlphaF(0.15f);
            painter.setPen(QPen(separator, 1));
            painter.drawPath(shape);
        }
    }

private:
    bool m_outlined;
};

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette faded = line->palette();
    QColor separator = faded.color(QPalette::WindowText);
    separator.setAlphaF(0.15f);
    faded.setColor(QPalette::WindowText, separator);
    line->setPalette(faded);
    return line;
}

// The three progress dots: one accessible element, "Step 2 of 3".
class ProgressDots final : public QWidget {
public:
    explicit ProgressDots(int current)
        : m_current(current) {
        setFixedSize(kStepCount * kDot + (kStepCount - 1) * kDotSpacing, kDot);
        setAccessibleName(QStringLiteral("Step %1 of %2").arg(current).arg(kStepCount));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor other = SettingsForm::secondary(*this);
        other.setAlphaF(other.alphaF() * 0.4f);
        for (int step = 1; step <= kStepCount; ++step) {
            painter.setBrush(step == m_current ? palette().color(QPalette::WindowText) : other);
            painter.drawEllipse(QRectF((step - 1) * (kDot + kDotSpacing), 0, kDot, kDot));
        }
    }

private:
    int m_current;
};

// Centres `control` in a column as wide as a name field, so the ticks line up under
// the names they belong to.
QWidget* nameColumn(QWidget* control) {
    auto* column = new QWidget;
    column->setFixedWidth(kNameColumn);
    auto* layout = new QHBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 0, Qt::AlignCenter);
    return column;
}

} // namespace

std::optional<PickableApp> PickableApp::resolve(const ApplicationCatalog& catalog,
                                                std::string_view id, bool work, bool personal) {
    const auto app = catalog.application(id);
    if (!app)
        return std::nullopt;
    QString name = app->displayName;
    name.remove(QStringLiteral(".app"));
    return PickableApp{std::string(id), name, catalog.icon(*app), work, personal};
}

OnboardingView::OnboardingView(Services services, std::function<void()> close, int step,
                               QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_close(std::move(close))
    , m_step(std::clamp(step, 1, kStepCount)) {
    setFixedSize(kSize);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_stepArea = new QVBoxLayout;
    m_stepArea->setContentsMargins(kStepPadding);
    stack->addLayout(m_stepArea, 1);
    stack->addWidget(divider());
    auto* footer = new QWidget;
    footer->setFixedHeight(kFooterHeight);
    m_footer = new QHBoxLayout(footer);
    m_footer->setContentsMargins(kFooterPadding, 0, kFooterPadding, 0);
    stack->addWidget(footer);

    // Any way of making a group active counts as trying it, but only once the user has
    // been asked to: from step 3 on. So does switching to the group already active: the
    // user pressed its shortcut, and the screen cleared.
    connect(&m_services.model, &DockModel::activeIDChanged, this, [this] {
        if (const auto active = m_services.model.activeID())
            markTried(*active);
    });
    connect(&m_services.model, &DockModel::switched, this, &OnboardingView::markTried);
    // Switching opened up (GNOME's extension turned on): the last step stops saying it is
    // missing, and a list made while the desktop could list nothing takes in the open apps.
    connect(&m_services.workspace, &Workspace::windowManagerChanged, this, [this] {
        if (m_followsDesktop) {
            offerRunningApps();
            updateListTexts();
        }
        if (m_step == kStepCount)
            rebuild();
    });
    connect(&m_services.workspace, &Workspace::applicationLaunched, this, [this] {
        if (!m_followsDesktop)
            return;
        offerRunningApps();
        updateListTexts();
    });
    connect(&m_services.model, &DockModel::groupsChanged, this, [this] {
        if (m_step == kStepCount)
            rebuild();
    });
    // As in a dialog, whatever has the focus (nothing, after "Back" took its button away):
    // Return presses the step's last button, Escape closes as the window's close button.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] {
            if (m_defaultButton && m_defaultButton->isEnabled())
                m_defaultButton->click();
        });
    }
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, [this] {
        if (m_close)
            m_close();
    });
    rebuild();
}

void OnboardingView::setStep(int step) {
    step = std::clamp(step, 1, kStepCount);
    if (step == m_step)
        return;
    m_step = step;
    rebuild();
    capture(QStringLiteral("corvane_onboarding_step"), {{QStringLiteral("step"), m_step}});
}

void OnboardingView::markTried(const Uuid& id) {
    if (m_step != kStepCount || std::find(m_tried.begin(), m_tried.end(), id) != m_tried.end())
        return;
    m_tried.push_back(id);
    rebuild();
}

bool OnboardingView::canMakeGroups() const {
    return !trimmedName(m_firstName).isEmpty() && !trimmedName(m_secondName).isEmpty();
}

void OnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_appeared)
        return;
    m_appeared = true;
    loadRunningApps();
    capture(QStringLiteral("corvane_onboarding_step"), {{QStringLiteral("step"), m_step}});
}

void OnboardingView::loadRunningApps() {
    if (m_loaded)
        return;
    m_loaded = true;
    // The starter groups were Corvane's guess from the installed apps: their apps come
    // ticked, so that finishing without a change keeps the groups as they were, and an
    // untick is the user's own choice. The user's own groups (an onboarding shown again)
    // start from nothing ticked: step 2 makes new ones in their place.
    const std::vector<AppGroup>& groups = m_services.model.groups();
    const bool starters = m_services.model.holdsStarterGroups();
    const auto starterTicks = [&](const std::string& id) {
        // A row listed twice is ticked once: one untick takes the app out.
        const bool listed = std::any_of(m_apps.begin(), m_apps.end(),
                                        [&id](const PickableApp& app) { return app.id == id; });
        const auto in = [&](std::size_t n) {
            return starters && !listed && n < groups.size() && holds(groups[n].bundleIDs, id);
        };
        return std::pair{in(0), in(1)};
    };
    for (const RunningApp& running : m_services.workspace.runningApplications()) {
        if (!offerable(running))
            continue;
        const auto [work, personal] = starterTicks(*running.id);
        if (auto row = PickableApp::resolve(m_services.catalog, *running.id, work, personal)) {
            m_apps.push_back(std::move(*row));
            m_listsOpenApps = true;
        }
    }
    for (std::size_t n = 0; starters && n < std::min<std::size_t>(2, groups.size()); ++n) {
        for (const std::string& id : groups[n].bundleIDs) {
            const auto [work, personal] = starterTicks(id);
            if (!work && !personal)
                continue;
            if (auto row = PickableApp::resolve(m_services.catalog, id, work, personal))
                m_apps.push_back(std::move(*row));
        }
    }
    m_listsStarterApps = std::any_of(m_apps.begin(), m_apps.end(), [](const PickableApp& app) {
        return app.work || app.personal;
    });
    m_followsDesktop =
        !m_services.workspace.windowManager().unavailable.isEmpty() || !m_listsOpenApps;
    if (m_step == 2)
        rebuild();
}

bool OnboardingView::offerable(const RunningApp& running) const {
    return running.policy == ActivationPolicy::Regular && running.id &&
           *running.id != m_services.ownID;
}

bool OnboardingView::offerRunningApps() {
    bool added = false;
    for (const RunningApp& running : m_services.workspace.runningApplications()) {
        if (!offerable(running))
            continue;
        const std::string& id = *running.id;
        const bool listed = std::any_of(m_apps.begin(), m_apps.end(),
                                        [&id](const PickableApp& app) { return app.id == id; });
        if (listed) {
            m_listsOpenApps = true;
            continue;
        }
        if (auto row = PickableApp::resolve(m_services.catalog, id)) {
            m_apps.push_back(std::move(*row));
            m_listsOpenApps = true;
            added = true;
            if (m_rows)
                appendRow(m_apps.size() - 1);
        }
    }
    if (added)
        updateNames();
    return added;
}

void OnboardingView::addOtherApps() {
    const std::vector<std::string> picked = m_services.pickApps();
    bool added = false;
    for (const std::string& id : picked) {
        const bool listed = std::any_of(m_apps.begin(), m_apps.end(),
                                        [&id](const PickableApp& app) { return app.id == id; });
        if (listed)
            continue;
        if (auto row = PickableApp::resolve(m_services.catalog, id)) {
            m_apps.push_back(std::move(*row));
            added = true;
        }
    }
    if (added && m_step == 2)
        rebuild();
}

void OnboardingView::makeTheGroups() {
    if (!canMakeGroups())
        return;
    // An app listed twice and ticked twice is in its group once.
    const auto ticked = [this](bool PickableApp::*column) {
        std::vector<std::string> ids;
        for (const PickableApp& app : m_apps) {
            if (app.*column && !holds(ids, app.id))
                ids.push_back(app.id);
        }
        return ids;
    };
    const std::vector<std::string> first = ticked(&PickableApp::work);
    const std::vector<std::string> second = ticked(&PickableApp::personal);
    capture(QStringLiteral("corvane_groups_made"),
            {{QStringLiteral("apps_first"), static_cast<int>(first.size())},
             {QStringLiteral("apps_second"), static_cast<int>(second.size())}});
    m_services.model.replaceGroups(
        {AppGroup{Uuid::random(), trimmedName(m_firstName).toStdString(), first, std::nullopt},
         AppGroup{Uuid::random(), trimmedName(m_secondName).toStdString(), second, std::nullopt}});
    setStep(3);
}

void OnboardingView::finish() {
    capture(QStringLiteral("corvane_onboarding_finished"),
            {{QStringLiteral("open_at_login"), m_openAtLogin},
             {QStringLiteral("tried_shortcuts"), static_cast<int>(m_tried.size())}});
    // Not opening at login is no reason to keep the user here: the settings' switch shows
    // the login item as the system has it, off after a failure.
    if (m_openAtLogin)
        m_services.loginItem.setEnabled(true);
    m_close();
}

void OnboardingView::capture(const QString& event, const QVariantMap& properties) {
    m_services.analytics.capture(event, properties);
}

QWidget* OnboardingView::tip(const QString& title, const QString& detail) {
    auto* card = new RoundedBox;
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(4);
    stack->addWidget(label(title, BarPaint::font(kCallout, QFont::DemiBold)));
    stack->addWidget(secondaryText(detail, kCallout, *card));
    return card;
}

void OnboardingView::rebuild() {
    m_listDetail = nullptr;
    m_listTitle = nullptr;
    m_listStack = nullptr;
    m_note = nullptr;
    m_rows = nullptr;
    if (m_stepContent) {
        m_stepContent->hide();
        m_stepContent->deleteLater();
    }
    m_stepContent = m_step == 1 ? introStep() : m_step == 2 ? makeGroupsStep() : tryItStep();
    m_stepArea->addWidget(m_stepContent);
    // A layout shows new children of a visible widget only on the next turn of the event
    // loop; the step's buttons must work at once.
    if (isVisible())
        m_stepContent->show();
    buildFooter();
}

QWidget* OnboardingView::introStep() {
    auto* content = new QWidget;
    QVBoxLayout* stack = stepColumn(*content, 20);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* icon = new QLabel;
    icon->setPixmap(AppIcon::icon().pixmap(QSize(kHeaderIcon, kHeaderIcon), 2.0));
    icon->setFixedSize(kHeaderIcon, kHeaderIcon);
    header->addWidget(icon, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title(PlatformTexts::welcomeTitle(), 22));
    titles->addWidget(
        secondaryText(QStringLiteral("One group on screen at a time. Everything else steps aside."),
                      kBody, *content));
    header->addLayout(titles, 1);
    stack->addLayout(header);

    stack->addWidget(new NotchPreview(m_services.catalog));

    auto* tips = new QHBoxLayout;
    tips->setSpacing(12);
    tips->addWidget(tip(PlatformTexts::groupsHalfTitle(),
                        QStringLiteral("Your groups, as icons. Click one to switch.")),
                    1, Qt::AlignVCenter);
    tips->addWidget(
        tip(PlatformTexts::appsHalfTitle(), QStringLiteral("The apps in the current group.")), 1,
        Qt::AlignVCenter);
    stack->addLayout(tips);
    stack->addStretch();
    return content;
}

QWidget* OnboardingView::makeGroupsStep() {
    auto* content = new QWidget;
    QVBoxLayout* stack = stepColumn(*content, 14);
    m_listStack = stack;
    stack->addLayout(stepHeading(QStringLiteral("Make your first two groups"), {}, *content));
    m_listDetail = content->findChild<QLabel*>(QStringLiteral("stepDetail"));

    auto* box = new RoundedBox(true);
    auto* boxStack = new QVBoxLayout(box);
    boxStack->setContentsMargins(1, 1, 1, 1);
    boxStack->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 8, 12, 8);
    m_listTitle = label({}, BarPaint::font(kCaption, QFont::DemiBold));
    QPalette faded = m_listTitle->palette();
    faded.setColor(QPalette::WindowText, SettingsForm::secondary(*content));
    m_listTitle->setPalette(faded);
    header->addWidget(m_listTitle);
    header->addStretch();
    const auto nameField = [this](const char* name, const QString& placeholder,
                                  const QString& accessible, const QString& text) {
        auto* field = new QLineEdit(text);
        field->setObjectName(QLatin1String(name));
        field->setPlaceholderText(placeholder);
        field->setAccessibleName(accessible);
        // A little narrower than its column, so the two fields' borders stand apart.
        field->setFixedWidth(kNameColumn - 6);
        field->setStyleSheet(SettingsForm::fieldStyle(*field));
        return field;
    };
    QLineEdit* first = nameField("firstName", QStringLiteral("Group 1"),
                                 QStringLiteral("First group's name"), m_firstName);
    QLineEdit* second = nameField("secondName", QStringLiteral("Group 2"),
                                  QStringLiteral("Second group's name"), m_secondName);
    connect(first, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_firstName = text;
        updateNames();
    });
    connect(second, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_secondName = text;
        updateNames();
    });
    header->addWidget(nameColumn(first));
    header->addWidget(nameColumn(second));
    boxStack->addLayout(header);
    boxStack->addWidget(divider());

    auto* rows = new QWidget;
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addStretch();
    for (std::size_t i = 0; i < m_apps.size(); ++i)
        appendRow(i);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("openApps"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows sit on the box's own background, rounded corners included.
    scroll->setWidget(rows);
    scroll->viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
    boxStack->addWidget(scroll, 1);
    stack->addWidget(box, 1);
    // While the list scrolls, its bar takes width from the rows: the header's fields move
    // in by as much, so the ticks stay under their names.
    QScrollBar* bar = scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, box, [header, bar](int minimum, int maximum) {
        const int scrolling = maximum > minimum ? bar->sizeHint().width() : 0;
        header->setContentsMargins(12, 8, 12 + scrolling, 8);
    });

    auto* addRow = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add other apps…"));
    add->setIcon(QIcon(QPixmap::fromImage(Symbol::image(
        "plus", kBody, palette().color(QPalette::ButtonText), Symbol::Weight::Medium, 2))));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &OnboardingView::addOtherApps);
    addRow->addWidget(add);
    addRow->addStretch();
    stack->addLayout(addRow);
    updateListTexts();
    return content;
}

void OnboardingView::appendRow(std::size_t index) {
    const PickableApp& app = m_apps[index];
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(12, 5, 12, 5);
    auto* icon = new QLabel;
    icon->setPixmap(app.icon.pixmap(QSize(kRowIcon, kRowIcon), 2.0));
    icon->setFixedSize(kRowIcon, kRowIcon);
    row->addWidget(icon);
    row->addWidget(label(app.name, BarPaint::font(kBody, QFont::Normal)));
    row->addStretch();
    const auto tick = [this, index](const char* name, bool PickableApp::*column) {
        auto* check = new SettingsForm::Tick;
        check->setObjectName(QLatin1String(name));
        check->setChecked(m_apps[index].*column);
        connect(check, &QCheckBox::toggled, this,
                [this, index, column](bool on) { m_apps[index].*column = on; });
        return check;
    };
    row->addWidget(nameColumn(tick("work", &PickableApp::work)));
    row->addWidget(nameColumn(tick("personal", &PickableApp::personal)));
    // Before the stretch that keeps the rows at the top.
    m_rows->insertWidget(m_rows->count() - 1, line);
    // A row that arrives while the list shows is there at once, not a turn later.
    if (m_rows->parentWidget()->isVisible())
        line->show();
}

void OnboardingView::updateListTexts() {
    if (!m_listStack)
        return;
    const QString open = QStringLiteral("These are the apps you have open");
    const QString ticking = QStringLiteral(" Tick each one into a group, or add others from "
                                           "Applications.");
    m_listDetail->setText(
        !m_listsStarterApps ? open + QLatin1Char('.') + ticking
        : m_listsOpenApps
            ? open + QStringLiteral(", and those Corvane picked for your groups, ticked.") + ticking
            : QStringLiteral("These are the apps Corvane picked for your groups, ticked.") +
                  ticking);
    m_listTitle->setText(m_listsStarterApps ? QStringLiteral("Apps") : QStringLiteral("Open apps"));

    QWidget* note = listNote();
    const QString said = note ? note->findChild<QLabel*>()->text() : QString();
    if (m_note && m_note->findChild<QLabel*>()->text() == said) {
        delete note;
        return;
    }
    if (m_note) {
        m_note->hide();
        m_note->deleteLater();
    }
    m_note = note;
    if (note) {
        // Between the explanation and the list it explains.
        m_listStack->insertWidget(1, note);
        if (m_listStack->parentWidget()->isVisible())
            note->show();
    }
}

QWidget* OnboardingView::listNote() const {
    if (!m_followsDesktop)
        return nullptr;
    const Workspace::WindowManager manager = m_services.workspace.windowManager();
    if (!manager.unavailable.isEmpty())
        return desktopNote(QStringLiteral("Your open apps cannot be listed yet: ") +
                               manager.unavailable,
                           QStringLiteral("openAppsUnavailable"), manager.remedy);
    if (!m_listsOpenApps)
        return desktopNote(QStringLiteral("No open apps to list yet: apps you open now appear "
                                          "here."),
                           QStringLiteral("openAppsUnavailable"), {});
    return nullptr;
}

QWidget* OnboardingView::desktopNote(const QString& text, const QString& objectName,
                                     const QString& remedy) const {
    auto* note = new RoundedBox;
    note->setObjectName(objectName);
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(secondaryText(text, kBody, *note), 1);
    if (!remedy.isEmpty()) {
        auto* button = new QPushButton(remedy);
        button->setObjectName(QStringLiteral("remedy"));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this] { m_services.workspace.applyRemedy(); });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    return note;
}

QWidget* OnboardingView::tryItStep() {
    auto* content = new QWidget;
    QVBoxLayout* stack = stepColumn(*content, 18);
    // Keys another program holds never reach Corvane: the step says what works instead.
    std::vector<int> taken;
    if (m_services.takenShortcuts)
        for (const int digit : m_services.takenShortcuts())
            if (digit <= 2)
                taken.push_back(digit);
    stack->addLayout(stepHeading(
        QStringLiteral("Try it now"),
        taken.empty()
            ? QStringLiteral("Press each shortcut. Only that group's apps stay on screen.")
            : QStringLiteral("Another program holds %1 here: click each group in the bar "
                             "instead, or run corvane --select 1. Only that group's apps stay "
                             "on screen.")
                  .arg(PlatformTexts::shortcutList(taken)),
        *content));

    // Where switching needs something Corvane lacks, what to do comes before the trying.
    const Workspace::WindowManager manager = m_services.workspace.windowManager();
    if (!manager.unavailable.isEmpty())
        stack->addWidget(desktopNote(manager.unavailable, QStringLiteral("switchingUnavailable"),
                                     manager.remedy));

    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    const std::vector<AppGroup>& groups = m_services.model.groups();
    for (std::size_t n = 0; n < std::min<std::size_t>(2, groups.size()); ++n) {
        const AppGroup& group = groups[n];
        QStringList names;
        for (const DockApp& app : m_services.model.apps(group))
            names << app.name;
        cards->addWidget(
            new ShortcutCard(QString::number(n + 1), group, names,
                             std::find(m_tried.begin(), m_tried.end(), group.id) != m_tried.end()),
            1, Qt::AlignTop);
    }
    stack->addLayout(cards);

    stack->addWidget(secondaryText(
        taken.empty()
            ? QStringLiteral("Screen filling up again? Press the same shortcut to clear it.")
            : QStringLiteral("Screen filling up again? Choose the same group to clear it."),
        kBody, *content));

    auto* loginBox = new RoundedBox;
    auto* loginRow = new QHBoxLayout(loginBox);
    loginRow->setContentsMargins(12, 12, 12, 12);
    loginRow->addWidget(label(QStringLiteral("Open Corvane when you log in"),
                              BarPaint::font(kBody, QFont::Normal)));
    loginRow->addStretch();
    auto* toggle = new SettingsForm::Toggle;
    toggle->setObjectName(QStringLiteral("openAtLogin"));
    toggle->setAccessibleName(QStringLiteral("Open Corvane when you log in"));
    toggle->setChecked(m_openAtLogin);
    connect(toggle, &SettingsForm::Toggle::toggled, this, [this](bool on) { m_openAtLogin = on; });
    loginRow->addWidget(toggle);
    stack->addWidget(loginBox);
    stack->addStretch();
    return content;
}

void OnboardingView::buildFooter() {
    while (QLayoutItem* item = m_footer->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_footer->addWidget(new ProgressDots(m_step), 0, Qt::AlignVCenter);
    m_footer->addStretch();
    const auto button = [this](const QString& text, auto action) {
        auto* result = new QPushButton(text);
        result->setAutoDefault(false);
        result->setMinimumHeight(30);
        connect(result, &QPushButton::clicked, this, action);
        m_footer->addWidget(result, 0, Qt::AlignVCenter);
        if (isVisible())
            result->show();
        return result;
    };
    switch (m_step) {
    case 1:
        m_defaultButton = button(QStringLiteral("Get started"), [this] { setStep(2); });
        break;
    case 2:
        button(QStringLiteral("Back"), [this] { setStep(1); });
        m_defaultButton = button(QStringLiteral("Make these groups"), [this] { makeTheGroups(); });
        break;
    default:
        m_defaultButton = button(QStringLiteral("Done"), [this] { finish(); });
        break;
    }
    m_defaultButton->setDefault(true);
    updateNames();
}

void OnboardingView::updateNames() {
    if (m_step == 2 && m_defaultButton)
        m_defaultButton->setEnabled(canMakeGroups());
    if (!m_stepContent)
        return;
    const QList<QCheckBox*> work = m_stepContent->findChildren<QCheckBox*>(QStringLiteral("work"));
    const QList<QCheckBox*> personal =
        m_stepContent->findChildren<QCheckBox*>(QStringLiteral("personal"));
    for (qsizetype i = 0; i < work.size() && i < static_cast<qsizetype>(m_apps.size()); ++i)
        work[i]->setAccessibleName(m_apps[i].name + QStringLiteral(" in ") + m_firstName);
    for (qsizetype i = 0; i < personal.size() && i < static_cast<qsizetype>(m_apps.size()); ++i)
        personal[i]->setAccessibleName(m_apps[i].name + QStringLiteral(" in ") + m_secondName);
}

} // namespace corvane
