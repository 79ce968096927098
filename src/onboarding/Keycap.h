#pragma once

#include <QWidget>

namespace corvane {

// One drawn key of the keyboard, as on the shortcut cards: its label on a faint rounded
// cap, at least 36 points square and wider for a longer label.
class Keycap final : public QWidget {
    Q_OBJECT
public:
    explicit Keycap(const QString& label, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
};

} // namespace corvane
