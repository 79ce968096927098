#include "app/StatusMenu.h"

#include "bar/DockStyle.h"
#include "model/DockModel.h"

#include <QMenu>
#include <QPointer>

namespace corvane {

void StatusMenu::rebuild(QMenu& menu, DockModel& model, const DockStyle& style,
                         const Actions& actions) {
    menu.clear();
    // Where the user looks, for as long as it lasts: nothing changed now would outlive
    // Corvane.
    if (!style.choicesSaved()) {
        menu.addAction(QStringLiteral("Changes cannot be saved: the log says why"))
            ->setEnabled(false);
        menu.addSeparator();
    }
    const auto& groups = model.groups();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const AppGroup group = groups[i];
        QAction* item = menu.addAction(QString::fromStdString(group.name));
        item->setCheckable(true);
        item->setChecked(model.activeID() == group.id);
        if (i < 9 && style.optionShortcuts()) {
            // Shown for reading only: the keys themselves are the global shortcuts.
            item->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + static_cast<int>(i))));
            item->setShortcutContext(Qt::WidgetShortcut);
        }
        // The group as it was when the menu was built, the model held weakly.
        QObject::connect(item, &QAction::triggered, [model = QPointer<DockModel>(&model), group] {
            if (model)
                model->select(group);
        });
    }
    const auto add = [&menu](const QString& title, const std::function<void()>& action) {
        QAction* item = menu.addAction(title);
        QObject::connect(item, &QAction::triggered, [action] {
            if (action)
                action();
        });
        return item;
    };
    add(QStringLiteral("New Group…"), actions.newGroup);
    menu.addSeparator();
    QAction* settings = add(QStringLiteral("Settings…"), actions.showSettings);
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setShortcutContext(Qt::WidgetShortcut);
    add(QStringLiteral("Check for Updates…"), actions.checkForUpdates);
    menu.addSeparator();
    add(QStringLiteral("Quit Corvane"), actions.quit);
}

} // namespace corvane
