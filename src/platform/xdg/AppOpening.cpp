/*
 * Starts the program of a desktop entry as a detached process, and keeps the opens that still wait
 * for their application. The process ID that `launch` gives back can be recorded with `launching`,
 * so that later windows of that process can be named. Each waiting open has a serial and a timer;
 * whichever comes first, `arrived` or the timer, removes the entry and takes its completion along,
 * which is why a completion cannot run twice.
 */
#include "platform/xdg/AppOpening.h"

#include "platform/xdg/ExecCommand.h"

#include <QDir>
#include <QProcess>

#include <algorithm>

namespace corvane::xdg {

std::optional<qint64> launch(const DesktopEntry& entry, QString& error) {
    const auto command = ExecCommand::parse(entry);
    if (!command) {
        error = QStringLiteral("no usable Exec line");
        return std::nullopt;
    }
    QString program = command->program;
    QStringList arguments = command->arguments;
    if (entry.terminal) {
        // Terminal=true: the program expects a terminal around it. Debian's alternative
        // names the user's terminal; every terminal it may name understands -e.
        QString terminal = ExecCommand::findProgram(QStringLiteral("x-terminal-emulator"));
        if (terminal.isEmpty())
            terminal = ExecCommand::findProgram(QStringLiteral("xterm"));
        if (terminal.isEmpty()) {
            error = QStringLiteral("it needs a terminal and none is installed");
            return std::nullopt;
        }
        // Prepending the program first and -e second puts them in the right order: program P with
        // arguments a and b becomes -e P a b.
        arguments.prepend(program);
        arguments.prepend(QStringLiteral("-e"));
        program = terminal;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(entry.workingDirectory.isEmpty() ? QDir::homePath()
                                                                 : entry.workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), entry.location);
    process.setProcessEnvironment(environment);
    // Whatever the application prints is its own business, not Corvane's terminal's.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        error = process.errorString();
        return std::nullopt;
    }
    return pid;
}

void PendingOpens::activating(quint64 handle, const std::string& id, Completion completion) {
    const quint64 serial = ++m_serial;
    m_opens.push_back({serial, handle, id, std::move(completion)});
    expireAfter(serial, kActivationWait);
}

void PendingOpens::launching(qint64 pid, const std::string& id, Completion completion) {
    // Kept apart from the open, so the process can still be named after the wait has ended;
    // `terminated` drops it.
    m_launchedPids[pid] = id;
    const quint64 serial = ++m_serial;
    m_opens.push_back({serial, 0, id, std::move(completion)});
    expireAfter(serial, kLaunchWait);
}

void PendingOpens::finishSoon(Completion completion) {
    if (completion)
        m_scheduler.soon(&m_context, std::move(completion));
}

bool PendingOpens::activating(quint64 handle) const {
    return std::any_of(m_opens.begin(), m_opens.end(),
                       [&](const Open& open) { return open.handle == handle; });
}

std::optional<std::string> PendingOpens::launchedAs(qint64 pid) const {
    const auto it = m_launchedPids.find(pid);
    return it == m_launchedPids.end() ? std::nullopt : std::optional(it->second);
}

void PendingOpens::expireAfter(quint64 serial, Scheduler::Duration wait) {
    // The timer is not cancelled when an open finishes early, so it looks its entry up by serial
    // and does nothing if that is gone. An index or iterator would not do, as other opens come and
    // go meanwhile. The entry is erased before `late` runs, so a completion that starts another
    // open can change the list freely.
    m_scheduler.after(wait, &m_context, [this, serial] {
        const auto it = std::find_if(m_opens.begin(), m_opens.end(),
                                     [&](const Open& open) { return open.serial == serial; });
        if (it == m_opens.end())
            return;
        Completion late = std::move(it->completion);
        m_opens.erase(it);
        if (late)
            late();
    });
}

void PendingOpens::arrived(const RunningApp& app) {
    std::vector<Completion> done;
    // An activation matches by handle; a launch, stored with handle 0, matches by application ID.
    // One arrival can therefore finish several opens, such as two launches of the same ID.
    std::erase_if(m_opens, [&](Open& open) {
        const bool finished =
            open.handle == app.handle || (open.handle == 0 && app.id && open.id == *app.id);
        if (finished && open.completion)
            done.push_back(std::move(open.completion));
        return finished;
    });
    for (auto& completion : done)
        m_scheduler.soon(&m_context, std::move(completion));
}

void PendingOpens::terminated(const RunningApp& app) {
    if (app.pid != 0)
        m_launchedPids.erase(app.pid);
}

} // namespace corvane::xdg
