#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace corvane {

// Every text `view` puts before a user: labels, buttons, choices, placeholders, tooltips,
// and what screen readers say of each widget.
inline QStringList widgetTexts(const QWidget& view) {
    QStringList texts;
    QList<QWidget*> widgets = view.findChildren<QWidget*>();
    widgets.prepend(const_cast<QWidget*>(&view));
    for (const QWidget* widget : widgets) {
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        else if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            texts << field->placeholderText();
        else if (const auto* choice = qobject_cast<const QComboBox*>(widget))
            for (int i = 0; i < choice->count(); ++i)
                texts << choice->itemText(i);
    }
    texts.removeAll(QString());
    return texts;
}

// The texts of `view` that name what no screen here has.
inline QStringList notchOrMenuBarTexts(const QWidget& view) {
    QStringList found;
    for (const QString& text : widgetTexts(view))
        if (text.contains(QLatin1String("notch"), Qt::CaseInsensitive) ||
            text.contains(QLatin1String("menu bar"), Qt::CaseInsensitive))
            found << text;
    return found;
}

} // namespace corvane
