#pragma once

#include "platform/Accessibility.h"
#include "platform/HotKeyService.h"
#include "platform/PanelWindows.h"
#include "platform/PointerMotion.h"
#include "platform/PreferencesStore.h"
#include "platform/SystemDock.h"
#include "platform/Workspace.h"

#include <QHash>

namespace corvane {

// Services for a run that only draws (rendering the views to files), or on a desktop
// Corvane has no way into: it sees no running applications, touches no window and grabs
// no key.
class OfflineWorkspace final : public Workspace {
public:
    // `unavailable`: why this desktop gives Corvane no windows; empty for a run that draws.
    explicit OfflineWorkspace(QString unavailable = {})
        : m_unavailable(std::move(unavailable)) {}

    std::vector<RunningApp> runningApplications() const override { return {}; }
    bool hide(const RunningApp&) override { return false; }
    void unhide(const RunningApp&) override {}
    void whenUnhidden(Completion done) override {
        QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
    }
    bool isHidden(const RunningApp&) const override { return false; }
    bool isTerminated(const RunningApp&) const override { return true; }
    std::set<qint64> pidsWithWindowsOnScreen() const override { return {}; }
    void open(const InstalledApp&, Completion completion) override {
        if (completion)
            completion();
    }
    WindowManager windowManager() const override {
        WindowManager manager;
        manager.honoursRequests = m_unavailable.isEmpty();
        manager.unavailable = m_unavailable;
        return manager;
    }

private:
    QString m_unavailable;
};

class OfflineAccessibility final : public Accessibility {
public:
    bool isTrusted() const override { return true; }
    void requestTrust() override {}
    void forceHide(const RunningApp&) override {}
};

class OfflineHotKeyService final : public HotKeyService {
public:
    std::optional<Handle> grab(const KeyChord&) override { return std::nullopt; }
    void release(Handle) override {}
};

class OfflinePanelWindows final : public PanelWindows {
    Q_OBJECT
public:
    void preparePanel(QWidget&, Level) override {}
    bool translucencyAvailable() const override { return true; }
};

// A pointer that never moves.
class OfflinePointerMotion final : public PointerMotion {
    Q_OBJECT
public:
    void setWatching(bool) override {}
    bool isWatching() const override { return false; }
};

// A desktop without a dock Corvane could control.
class OfflineSystemDock final : public SystemDock {
public:
    bool isAvailable() override { return false; }
    bool isTuckedAway() override { return false; }
    void tuckAway() override {}
    void restore() override {}
};

// Reads the user's preferences but keeps every write to itself: a run that only draws
// must leave the stored groups and choices exactly as they were.
class OverlayPreferencesStore final : public PreferencesStore {
public:
    explicit OverlayPreferencesStore(const PreferencesStore& base)
        : m_base(base) {}

    QVariant object(const QString& key) const override {
        const auto written = m_written.find(key);
        return written != m_written.end() ? *written : m_base.object(key);
    }
    void setObject(const QString& key, const QVariant& value) override { m_written[key] = value; }
    void remove(const QString& key) override { m_written[key] = QVariant(); }

private:
    const PreferencesStore& m_base;
    QHash<QString, QVariant> m_written;
};

} // namespace corvane
