#pragma once

#include <QStringList>
#include <QWidget>

namespace corvane {

struct AppGroup;
class ClampedText;

// One group's shortcut on the onboarding's last step: the modifier and the digit as keys,
// a check mark once the user has tried it, the group's name and its applications.
class ShortcutCard final : public QWidget {
    Q_OBJECT
public:
    ShortcutCard(const QString& key, const AppGroup& group, const QStringList& apps, bool tried,
                 QWidget* parent = nullptr);

    bool isTried() const { return m_tried; }
    // The application names as shown: at most two lines, the last one cut short with "…".
    QStringList shownAppLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_tried;
    ClampedText* m_apps;
};

} // namespace corvane
