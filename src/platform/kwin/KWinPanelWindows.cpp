#include "platform/kwin/KWinPanelWindows.h"

#include "platform/Platform.h"
#include "platform/kwin/KWinRules.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace corvane::kwin {

namespace {

const QString kRuleName = QStringLiteral("corvane-bar");
// Every panel's title starts so: the rule matches them, and only them, by it.
const QString kTitle = QStringLiteral("Corvane bar");

KWinRules::Entries ruleEntries() {
    // Each setting forced (rule 2), so that nothing the window asks for overrides it.
    return {
        {QStringLiteral("Description"), QStringLiteral("Corvane's bar (added by Corvane)")},
        {QStringLiteral("wmclass"), QString::fromLatin1(kOwnBundleID)},
        {QStringLiteral("wmclassmatch"), QStringLiteral("1")},
        {QStringLiteral("wmclasscomplete"), QStringLiteral("false")},
        {QStringLiteral("title"), QStringLiteral("^") + kTitle},
        {QStringLiteral("titlematch"), QStringLiteral("3")},
        {QStringLiteral("above"), QStringLiteral("true")},
        {QStringLiteral("aboverule"), QStringLiteral("2")},
        {QStringLiteral("acceptfocus"), QStringLiteral("false")},
        {QStringLiteral("acceptfocusrule"), QStringLiteral("2")},
        {QStringLiteral("skiptaskbar"), QStringLiteral("true")},
        {QStringLiteral("skiptaskbarrule"), QStringLiteral("2")},
        {QStringLiteral("skipswitcher"), QStringLiteral("true")},
        {QStringLiteral("skipswitcherrule"), QStringLiteral("2")},
        {QStringLiteral("skippager"), QStringLiteral("true")},
        {QStringLiteral("skippagerrule"), QStringLiteral("2")},
    };
}

} // namespace

KWinPanelWindows::KWinPanelWindows(KWinBridge& bridge, QDBusConnection bus, QString rulesFile,
                                   QObject* parent)
    : PanelWindows(parent)
    , m_bridge(bridge)
    , m_bus(std::move(bus))
    , m_rulesFile(std::move(rulesFile)) {
    // As early as can be: KWin reads its rules again a moment after it is asked, and a
    // panel that maps before then is an ordinary window once (focused at map).
    m_ruleWritten = writeRule(true);
    connect(&m_bridge, &KWinBridge::added, this, &KWinPanelWindows::onWindow);
    connect(&m_bridge, &KWinBridge::changed, this, &KWinPanelWindows::onWindow);
    connect(&m_bridge, &KWinBridge::listed, this,
            [this](const std::vector<bridge::BridgeWindow>& windows) {
                for (const bridge::BridgeWindow& window : windows)
                    onWindow(window);
            });
    connect(&m_bridge, &KWinBridge::removed, this, [this](const QString& id) {
        for (auto& [title, panel] : m_panels)
            if (panel.window == id)
                panel.window.clear();
    });
}

KWinPanelWindows::~KWinPanelWindows() {
    if (m_ruleWritten)
        writeRule(false);
}

QString KWinPanelWindows::defaultRulesFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/kwinrulesrc");
}

bool KWinPanelWindows::writeRule(bool present) {
    const QFileInfo info(m_rulesFile);
    QByteArray text;
    if (info.exists()) {
        QFile file(m_rulesFile);
        // The user's rules are never overwritten with what could not be read.
        if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
            qWarning("corvane: cannot read KWin's window rules in %s", qPrintable(m_rulesFile));
            return false;
        }
        text = file.readAll();
    } else if (!present) {
        return true;
    }
    const QByteArray changed = present ? KWinRules::withRule(text, kRuleName, ruleEntries())
                                       : KWinRules::withoutRule(text, kRuleName);
    if (changed != text) {
        QDir().mkpath(info.path());
        QSaveFile file(m_rulesFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(changed) != changed.size() ||
            !file.commit()) {
            qWarning("corvane: cannot write KWin's window rules in %s: %s", qPrintable(m_rulesFile),
                     qPrintable(file.errorString()));
            return false;
        }
    }
    // KWin reads its rules again, and applies them to the windows already on screen too.
    m_bus.call(QDBusMessage::createMethodCall(
                   QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"),
                   QStringLiteral("org.kde.KWin"), QStringLiteral("reconfigure")),
               QDBus::Block, 2000);
    m_reconfigured.start();
    return true;
}

void KWinPanelWindows::preparePanel(QWidget& panel, Level /*level*/) {
    for (const auto& [title, known] : m_panels)
        if (known.widget == &panel)
            return;
    // KWin reads its rules a fixed moment after it is asked to (200 ms in 5.27 and 6): a
    // panel mapped before then is an ordinary window to it once, and takes the focus.
    if (m_reconfigured.isValid() && m_reconfigured.elapsed() < kRulesReadMs)
        QThread::msleep(static_cast<unsigned long>(kRulesReadMs - m_reconfigured.elapsed()));
    m_reconfigured.invalidate();
    const QString title = QStringLiteral("%1 %2").arg(kTitle).arg(m_panels.size() + 1);
    panel.setWindowTitle(title);
    panel.installEventFilter(this);
    m_panels[title] = Panel{&panel, {}};
}

void KWinPanelWindows::onWindow(const bridge::BridgeWindow& window) {
    if (window.pid != QCoreApplication::applicationPid())
        return;
    const auto it = m_panels.find(window.title);
    if (it == m_panels.end() || it->second.window == window.id)
        return;
    it->second.window = window.id;
    place(it->second);
}

bool KWinPanelWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
        event->type() == QEvent::Show) {
        for (const auto& [title, panel] : m_panels)
            if (panel.widget == watched)
                place(panel);
    }
    return PanelWindows::eventFilter(watched, event);
}

void KWinPanelWindows::place(const Panel& panel) {
    if (!panel.widget || panel.window.isEmpty() || !panel.widget->isVisible())
        return;
    const QPoint at = panel.widget->geometry().topLeft();
    m_bridge.place(panel.window, at.x(), at.y());
}

} // namespace corvane::kwin
