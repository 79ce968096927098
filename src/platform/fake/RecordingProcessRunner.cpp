#include "platform/fake/RecordingProcessRunner.h"

#include <algorithm>

namespace corvane {

void RecordingProcessRunner::answer(const QStringList& prefix, std::optional<Result> result) {
    const auto same = std::find_if(m_answers.begin(), m_answers.end(),
                                   [&](const auto& entry) { return entry.first == prefix; });
    if (same != m_answers.end())
        same->second = std::move(result);
    else
        m_answers.emplace_back(prefix, std::move(result));
}

void RecordingProcessRunner::answerOutput(const QStringList& prefix, const QByteArray& output) {
    answer(prefix, Result{0, output});
}

std::optional<ProcessRunner::Result> RecordingProcessRunner::run(const QString& program,
                                                                 const QStringList& arguments) {
    QStringList command{program};
    command += arguments;
    commands.push_back(command);

    const std::pair<QStringList, std::optional<Result>>* best = nullptr;
    for (const auto& entry : m_answers) {
        const QStringList& prefix = entry.first;
        const bool matches = prefix.size() <= command.size() &&
                             std::equal(prefix.begin(), prefix.end(), command.begin());
        if (matches && (!best || prefix.size() > best->first.size()))
            best = &entry;
    }
    if (!best)
        return Result{};
    return best->second;
}

} // namespace corvane
