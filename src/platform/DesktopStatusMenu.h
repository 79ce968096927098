#pragma once

#include <QObject>
#include <QString>

#include <vector>

namespace corvane {

// Corvane's status menu where the desktop itself draws it, for a desktop that shows no
// tray: GNOME's top bar, through Corvane's extension. This base draws it nowhere (every
// other desktop has the tray, or no such place). All calls on the main thread.
class DesktopStatusMenu : public QObject {
    Q_OBJECT
public:
    // An empty text is a separator. `checkable`: one of a set of choices, `checked` the
    // chosen one.
    struct Item {
        QString text;
        bool enabled = true;
        bool checkable = false;
        bool checked = false;
    };

    using QObject::QObject;

    // The menu is these items from now on (none takes it away), also after the desktop's
    // way in went away and came back.
    virtual void show(const std::vector<Item>& items) { Q_UNUSED(items); }

signals:
    // The user chose the item at `index` of the items last shown.
    void chosen(int index);
};

} // namespace corvane
