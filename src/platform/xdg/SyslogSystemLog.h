#pragma once

#include "platform/SystemLog.h"

namespace corvane {

// Messages to syslog (the journal picks them up) under the application's ID, and to
// standard error for whoever started Corvane from a terminal.
class SyslogSystemLog final : public SystemLog {
public:
    explicit SyslogSystemLog(const QString& identity);
    ~SyslogSystemLog() override;

    void write(Level level, const QString& category, const QString& message) override;

private:
    QByteArray m_identity; // openlog keeps the pointer
};

} // namespace corvane
