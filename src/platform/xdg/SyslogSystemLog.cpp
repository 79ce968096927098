/*
 * Writes each message to both syslog and standard error, with the syslog connection open for the
 * object's lifetime.
 */
#include "platform/xdg/SyslogSystemLog.h"

#include <cstdio>
#include <syslog.h>

namespace corvane {

SyslogSystemLog::SyslogSystemLog(const QString& identity)
    : m_identity(identity.toUtf8()) {
    openlog(m_identity.constData(), LOG_PID, LOG_USER);
}

SyslogSystemLog::~SyslogSystemLog() {
    closelog();
}

void SyslogSystemLog::write(Level level, const QString& category, const QString& message) {
    const QByteArray text = QStringLiteral("[%1] %2").arg(category, message).toUtf8();
    // Passed through "%s" so that a percent sign in the message is not read as a format directive.
    syslog(level == Level::Error ? LOG_ERR : LOG_INFO, "%s", text.constData());
    std::fprintf(stderr, "%s: %s\n", m_identity.constData(), text.constData());
}

} // namespace corvane
