#pragma once

#include <QIcon>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace corvane {

class ApplicationCatalog;

// The small modal questions every part of the program asks: a name, a choice of
// applications, a confirmation. Each call shows its dialog in front of everything, waits
// for the answer and returns it; cancelling is an ordinary answer.
class Prompts final {
public:
    // The dialogs carry windowIcon in the desktop's window list and title bars.
    explicit Prompts(const ApplicationCatalog& catalog, QIcon windowIcon = {},
                     QWidget* parent = nullptr);

    // The entered text without leading and trailing spaces and tabs; nothing when cancelled
    // or when nothing else was entered.
    std::optional<std::string> text(const QString& title, const std::string& initial) const;
    // The IDs of the chosen applications in the catalog's order; empty when cancelled.
    std::vector<std::string> pickApps() const;
    // True only when the user chose the destructive button.
    bool confirm(const QString& title, const QString& detail) const;

private:
    int runInFront(QDialog& dialog) const;

    const ApplicationCatalog& m_catalog;
    QIcon m_windowIcon;
    QWidget* m_parent;
};

} // namespace corvane
