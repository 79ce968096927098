#pragma once

#include "platform/ProcessRunner.h"

#include <utility>
#include <vector>

namespace corvane {

// Runs nothing: keeps every command line and answers from a table the test sets up.
class RecordingProcessRunner final : public ProcessRunner {
public:
    // Every command run, in order, each as the program followed by its arguments.
    std::vector<QStringList> commands;

    // Answers the commands that begin with `prefix` (program first) with `result`; nothing
    // stands for a program that could not be started. The longest matching prefix wins,
    // and setting a prefix again replaces its answer. Commands that match no prefix end
    // with status 0 and no output.
    void answer(const QStringList& prefix, std::optional<Result> result);
    // Status 0 with `output`.
    void answerOutput(const QStringList& prefix, const QByteArray& output);

    std::optional<Result> run(const QString& program, const QStringList& arguments) override;

private:
    std::vector<std::pair<QStringList, std::optional<Result>>> m_answers;
};

} // namespace corvane
