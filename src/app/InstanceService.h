#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

namespace corvane {

class DockModel;

// What the running instance answers on the session bus: its groups, which one is active,
// selecting one (exactly what Alt+N does), and being opened again.
class InstanceService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.corvane.Corvane1")
public:
    InstanceService(DockModel& model, std::function<void()> reopen, QObject* parent = nullptr);

public slots:
    // Group names in shortcut order.
    Q_SCRIPTABLE QStringList Groups() const;
    // The active group's position (1-based, like Alt+N); 0 when there is none.
    Q_SCRIPTABLE int ActivePosition() const;
    Q_SCRIPTABLE bool SelectPosition(int position);
    // The first group with exactly this name.
    Q_SCRIPTABLE bool SelectName(const QString& name);
    // Corvane was started again while running.
    Q_SCRIPTABLE void Reopen();

private:
    DockModel& m_model;
    std::function<void()> m_reopen;
};

} // namespace corvane
