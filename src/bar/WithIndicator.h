#pragma once

#include <QWidget>

namespace corvane {

class DockStyle;

// Decorates an app's tile with whether the app runs: a dot between the icon and the
// screen edge the bar is attached to, or, in the menu bar, a dimmed icon when it does not.
class WithIndicator : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `content`.
    WithIndicator(const DockStyle& style, bool isOn, QWidget* content, QWidget* parent = nullptr);

    bool isOn() const { return m_isOn; }
    QWidget* content() const { return m_content; }
    // The indicator dot; none in the menu bar.
    QWidget* dot() const { return m_dot; }

private:
    bool m_isOn;
    QWidget* m_content;
    QWidget* m_dot = nullptr;
};

} // namespace corvane
