#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace corvane::kwin {

// KWin's window rules file (kwinrulesrc): groups of key=value lines, one group per rule,
// and a [General] group listing the rules in force ("rules=a,b", "count=2"). Corvane adds
// and removes a rule of its own and leaves every other line exactly as it was.
namespace KWinRules {

using Entries = std::vector<std::pair<QString, QString>>;

// `text` with the rule `name` holding `entries` (replacing a rule of that name) and listed.
QByteArray withRule(const QByteArray& text, const QString& name, const Entries& entries);
// `text` without the rule `name`, and without it in the list.
QByteArray withoutRule(const QByteArray& text, const QString& name);

} // namespace KWinRules

} // namespace corvane::kwin
