#include "bar/TapTarget.h"

#include "bar/BarContext.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>

namespace corvane {

namespace {

class TapTargetAccessible final : public QAccessibleWidget {
public:
    explicit TapTargetAccessible(TapTarget* target)
        : QAccessibleWidget(target, QAccessible::Button) {
        addControllingSignal(QStringLiteral("destroyed(QObject*)"));
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = target()->isSelected();
        return state;
    }
    // The item speaks as one: its parts are drawn, not separate elements.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction())
            target()->activate();
    }

private:
    TapTarget* target() const { return static_cast<TapTarget*>(widget()); }
};

QAccessibleInterface* accessibleTapTarget(const QString&, QObject* object) {
    if (auto* target = qobject_cast<TapTarget*>(object))
        return new TapTargetAccessible(target);
    return nullptr;
}

} // namespace

TapTarget::TapTarget(BarContext& bar, QWidget* parent)
    : QWidget(parent)
    , m_bar(bar) {
    // Qt keeps the factories for the process; adding the same one twice would only ask
    // it twice.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleTapTarget);
        return true;
    }();
    Q_UNUSED(installed)
}

void TapTarget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
}

void TapTarget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - *m_pressedAt).manhattanLength() <
            QApplication::startDragDistance())
        return;
    m_pressedAt.reset();
    if (const auto text = dragText())
        m_bar.drag(this, *text, grab());
}

void TapTarget::mouseReleaseEvent(QMouseEvent* event) {
    const bool clicked = m_pressedAt && event->button() == Qt::LeftButton &&
                         rect().contains(event->position().toPoint());
    m_pressedAt.reset();
    if (clicked)
        activate();
}

} // namespace corvane
