#pragma once

#include "platform/xdg/DesktopEntry.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane::xdg {

// The program and arguments a desktop entry's Exec line stands for, ready for QProcess.
// No shell is involved at any point: words are split and unquoted as a shell would,
// but a line that needs a shell for more than that (pipes, redirections, variables,
// globs) is refused rather than guessed at. An entry may still name a shell as its
// program, as in `sh -c "…"`; that shell is what the entry asks for.
struct ExecCommand {
    // Absolute path of the program to start.
    QString program;
    QStringList arguments;

    // The command for `entry` opening `filesOrUrls` (local paths or URLs; may be empty).
    // Nothing when the Exec line is refused or its program cannot be found.
    // %f and %u take the first item only: the caller starts one command per item when
    // it needs them all.
    static std::optional<ExecCommand> parse(const DesktopEntry& entry,
                                            const QStringList& filesOrUrls = {});

    // The same command line with the program as written in the entry, not yet looked up.
    static std::optional<QStringList> commandLine(const DesktopEntry& entry,
                                                  const QStringList& filesOrUrls = {});

    // `program` if it is an absolute path to an executable file, else its match in
    // $PATH; empty when neither exists. Used for Exec's program and for TryExec.
    static QString findProgram(const QString& program);

    friend bool operator==(const ExecCommand&, const ExecCommand&) = default;
};

} // namespace corvane::xdg
