#include "platform/xdg/QProcessRunner.h"

#include <QProcess>

namespace corvane {

QProcessRunner::QProcessRunner(std::chrono::milliseconds timeout)
    : m_timeout(timeout) {}

std::optional<ProcessRunner::Result> QProcessRunner::run(const QString& program,
                                                         const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Error messages go where Corvane's own go; a helper that asks for input gets none
    // instead of waiting for it.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardInputFile(QProcess::nullDevice());

    const int timeout = static_cast<int>(m_timeout.count());
    process.start();
    if (!process.waitForStarted(timeout))
        return std::nullopt;
    if (!process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished(timeout);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return Result{process.exitCode(), process.readAllStandardOutput()};
}

} // namespace corvane
