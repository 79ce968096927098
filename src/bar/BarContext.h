#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QPixmap;
class QWidget;

namespace corvane {

class ApplicationCatalog;
class DockModel;
class DockStyle;
class Prompts;

// What every view of one bar works with: the model it shows and edits, the display
// preferences, the prompts, the catalog that names dropped applications, and the
// program's own actions (the settings, quitting). It also runs the bar's drags and its deferred
// actions, so that no view is rebuilt while it is in the middle of handling the user.
class BarContext final : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> showSettings;
        std::function<void()> quit;
    };

    BarContext(DockModel& model, DockStyle& style, const Prompts& prompts,
               const ApplicationCatalog& catalog, Actions actions, QObject* parent = nullptr);

    DockModel& model;
    DockStyle& style;
    const Prompts& prompts;
    const ApplicationCatalog& catalog;

    void showSettings() const;
    void quit() const;
    // Runs `action` on a later turn of the event loop. Actions that ask the user, or that
    // change what the bar shows, must not run inside the handler of the view they came
    // from: the answer may rebuild the bar and delete that view. `action` must not hold
    // the view.
    void later(std::function<void()> action);

    // Drags `text` from `source` as plain text, showing `image` under the pointer; returns
    // when the drag ends. The bar is not rebuilt meanwhile.
    void drag(QWidget* source, const QString& text, const QPixmap& image);
    bool isDragging() const { return m_dragging; }

signals:
    // A drag that started in the bar ended; rebuilds held back meanwhile may run.
    void dragEnded();

private:
    Actions m_actions;
    bool m_dragging = false;
};

} // namespace corvane
