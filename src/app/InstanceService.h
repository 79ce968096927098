#pragma once

#include <QDBusContext>
#include <QObject>
#include <QStringList>

#include <functional>

namespace corvane {

class DockModel;
class DockStyle;

// What the running instance answers on the session bus: its groups, which one is active,
// selecting one (exactly what Alt+N does), being opened again, and quitting.
class InstanceService final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.corvane.Corvane1")
public:
    // Longer names than any a group is given: a call with one is refused before any work
    // is done on it.
    static constexpr qsizetype kLongestName = 4096;
    // The error a selection gets while the desktop cannot move windows.
    static constexpr const char* kCannotSwitch = "io.corvane.Corvane1.Error.CannotSwitch";

    struct Actions {
        std::function<void()> reopen;
        std::function<void()> quit;
    };

    InstanceService(DockModel& model, DockStyle& style, Actions actions, QObject* parent = nullptr);

public slots:
    // Group names in shortcut order.
    Q_SCRIPTABLE QStringList Groups() const;
    // The active group's position (1-based, like Alt+N); 0 when there is none.
    Q_SCRIPTABLE int ActivePosition() const;
    // False for a position no group has; where the desktop cannot move windows now, the
    // error kCannotSwitch with the reason, and the active group stays.
    Q_SCRIPTABLE bool SelectPosition(int position);
    // The first group with exactly this name; false for a name no group can have.
    Q_SCRIPTABLE bool SelectName(const QString& name);
    // Corvane was started again while running.
    Q_SCRIPTABLE void Reopen();
    // Quits as from the menu; answered at once, before the windows come back.
    Q_SCRIPTABLE void Quit();
    // One of the bar's display choices by name; the empty text when it was applied, else
    // why not.
    Q_SCRIPTABLE QString SetBarOption(const QString& name, const QString& value);

private:
    // False, with the error kCannotSwitch sent back, while no switch can be made.
    bool canSwitch();

    DockModel& m_model;
    DockStyle& m_style;
    Actions m_actions;
};

} // namespace corvane
