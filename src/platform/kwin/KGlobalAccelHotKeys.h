#pragma once

#include "platform/HotKeyService.h"

#include <QDBusConnection>
#include <QString>

#include <map>

namespace corvane::kwin {

// Hot keys through KDE's global shortcut service (inside KWin on Plasma), registered under
// Corvane's own name, so that Plasma's shortcut settings list them with Corvane, where the
// user may also change them. A key another program holds there is refused, as on X11.
class KGlobalAccelHotKeys final : public HotKeyService {
    Q_OBJECT
public:
    explicit KGlobalAccelHotKeys(QDBusConnection bus, QObject* parent = nullptr);
    ~KGlobalAccelHotKeys() override;

    std::optional<Handle> grab(const KeyChord& chord) override;
    void release(Handle handle) override;

private slots:
    void onPressed(const QString& component, const QString& action, qlonglong timestamp);

private:
    QDBusConnection m_bus;
    // What the shortcut settings show for each registered key, by handle.
    std::map<Handle, QString> m_actions;
    Handle m_next = 1;
    bool m_listening = false;
};

} // namespace corvane::kwin
