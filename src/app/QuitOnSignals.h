#pragma once

#include <QObject>

class QSocketNotifier;

namespace corvane {

// Turns SIGINT and SIGTERM into an orderly quit of the event loop, so that what Corvane
// changed on screen (withdrawn windows) is given back as on any other quit.
class QuitOnSignals final : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(QObject* parent = nullptr);
    ~QuitOnSignals() override;

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace corvane
