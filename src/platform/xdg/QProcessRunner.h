#pragma once

#include "platform/ProcessRunner.h"

#include <chrono>

namespace corvane {

// Helper programs through QProcess. A program that hangs is killed after `timeout`, so a
// caller on the main thread is never blocked for longer than that.
class QProcessRunner final : public ProcessRunner {
public:
    explicit QProcessRunner(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    std::optional<Result> run(const QString& program, const QStringList& arguments) override;

private:
    std::chrono::milliseconds m_timeout;
};

} // namespace corvane
