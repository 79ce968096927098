#pragma once

#include <QIcon>
#include <QString>

#include <string>

namespace corvane {

// One installed application as the bar and the settings show it.
struct DockApp {
    std::string id;
    QString name;
    QIcon icon;
    bool isRunning = false;
};

} // namespace corvane
