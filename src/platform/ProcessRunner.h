#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// Starts helper programs and waits for them. Never through a shell: the arguments reach
// the program exactly as given, whatever characters they hold.
class ProcessRunner {
public:
    struct Result {
        int exitCode = 0;
        QByteArray standardOutput;

        friend bool operator==(const Result&, const Result&) = default;
    };

    virtual ~ProcessRunner() = default;

    // Runs `program` (a path, or a name looked up in $PATH) with `arguments` and waits
    // until it ends. Nothing when it could not be started or did not end by itself, since
    // then neither its status nor its output means anything.
    virtual std::optional<Result> run(const QString& program, const QStringList& arguments) = 0;
};

} // namespace corvane
