#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace corvane {

// Turns SIGINT, SIGTERM and SIGHUP into Corvane's own quit, run on the event loop, so
// that the windows it hid are given back as on a quit from its menus.
class QuitOnSignals final : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitOnSignals() override;

private:
    QSocketNotifier* m_notifier = nullptr;
    std::function<void()> m_quit;
};

} // namespace corvane
