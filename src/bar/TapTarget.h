#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QPixmap;

namespace corvane {

class BarContext;

// A bar item that answers as one whole: a click anywhere on it runs its action, a press
// and move drags its text, and assistive technologies see one button with its label
// (and, for the active group, the selected state) whose default action is the click.
class TapTarget : public QWidget {
    Q_OBJECT
public:
    explicit TapTarget(BarContext& bar, QWidget* parent = nullptr);

    // What a click does.
    virtual void activate() = 0;
    virtual bool isSelected() const { return false; }

protected:
    // The text a drag of this item carries; nothing when it cannot be dragged.
    virtual std::optional<QString> dragText() const { return std::nullopt; }
    BarContext& bar() const { return m_bar; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    BarContext& m_bar;
    std::optional<QPoint> m_pressedAt;
};

} // namespace corvane
