#pragma once

#include "platform/Platform.h"

#include <QString>
#include <QTextStream>

namespace corvane {

class InstanceService;

// The session-bus name one running Corvane holds, and the command line's side of it.
namespace InstanceBus {

// The bus name is the application ID, as desktops expect of an application's name.
inline constexpr const char* kService = kOwnBundleID;
inline constexpr const char* kPath = "/io/corvane/Corvane";
inline constexpr const char* kInterface = "io.corvane.Corvane1";

enum class Claim {
    Claimed, // this process is the running instance now
    Taken,   // another one is
    NoBus,   // no session bus: nothing to share, run anyway
};

// Takes the name for this process.
Claim claim();
// Serves `service` under the claimed name.
void publish(InstanceService& service);

// `corvane` run again: asks the running instance to show itself. False when none answers.
bool reopenRunning();
// `corvane --groups` and `corvane --select N|NAME`; they return the exit status.
int printGroups(QTextStream& out, QTextStream& err);
int select(const QString& positionOrName, QTextStream& err);
// `corvane --set NAME=VALUE`: one of the running Corvane's bar choices.
int setBarOption(const QString& assignment, QTextStream& err);
// `corvane --quit`: the running Corvane quits; returns once it has ended (and given back
// the windows it hid), or with an error when it does not end within a few seconds.
int quit(QTextStream& err);

} // namespace InstanceBus
} // namespace corvane
