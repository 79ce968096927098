#include "platform/kwin/KWinRules.h"

#include <QList>
#include <QStringList>

namespace corvane::kwin::KWinRules {

namespace {

struct Group {
    QByteArray header; // "[name]"; empty for the lines before the first group
    QList<QByteArray> lines;
};

QList<Group> parse(const QByteArray& text) {
    QList<Group> groups{Group{}};
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[') && trimmed.endsWith(']'))
            groups.append(Group{trimmed, {}});
        else
            groups.back().lines.append(line);
    }
    // split() gives an empty last piece for the final line break.
    if (!groups.back().lines.isEmpty() && groups.back().lines.back().isEmpty())
        groups.back().lines.removeLast();
    return groups;
}

QByteArray join(const QList<Group>& groups) {
    QByteArray text;
    for (const Group& group : groups) {
        if (!group.header.isEmpty())
            text += group.header + '\n';
        for (const QByteArray& line : group.lines)
            text += line + '\n';
    }
    return text;
}

QByteArray headerOf(const QString& name) {
    return '[' + name.toUtf8() + ']';
}

// Lists or unlists `name` in [General], with the count to match.
void list(QList<Group>& groups, const QString& name, bool listed) {
    auto general = std::find_if(groups.begin(), groups.end(),
                                [](const Group& g) { return g.header == "[General]"; });
    if (general == groups.end()) {
        if (!listed)
            return;
        groups.append(Group{"[General]", {}});
        general = groups.end() - 1;
    }
    QStringList rules;
    for (const QByteArray& line : general->lines)
        if (line.trimmed().startsWith("rules="))
            rules = QString::fromUtf8(line.trimmed().mid(6))
                        .split(QLatin1Char(','), Qt::SkipEmptyParts);
    rules.removeAll(name);
    if (listed)
        rules.append(name);
    // In place, where the lines were: the file stays as the user's tools wrote it.
    const QByteArray count = "count=" + QByteArray::number(rules.size());
    const QByteArray names = "rules=" + rules.join(QLatin1Char(',')).toUtf8();
    bool countSet = false;
    bool namesSet = false;
    for (QByteArray& line : general->lines) {
        if (!countSet && line.trimmed().startsWith("count=")) {
            line = count;
            countSet = true;
        } else if (!namesSet && line.trimmed().startsWith("rules=")) {
            line = names;
            namesSet = true;
        }
    }
    // After the group's last setting, before the blank lines that end it.
    qsizetype at = general->lines.size();
    while (at > 0 && general->lines[at - 1].trimmed().isEmpty())
        --at;
    if (!namesSet)
        general->lines.insert(at, names);
    if (!countSet)
        general->lines.insert(at, count);
}

} // namespace

QByteArray withRule(const QByteArray& text, const QString& name, const Entries& entries) {
    QList<Group> groups = parse(text);
    Group rule{headerOf(name), {}};
    for (const auto& [key, value] : entries)
        rule.lines.append(key.toUtf8() + '=' + value.toUtf8());
    const auto existing = std::find_if(groups.begin(), groups.end(),
                                       [&](const Group& g) { return g.header == rule.header; });
    if (existing != groups.end())
        *existing = rule;
    else
        groups.append(rule);
    list(groups, name, true);
    return join(groups);
}

QByteArray withoutRule(const QByteArray& text, const QString& name) {
    QList<Group> groups = parse(text);
    groups.removeIf([&](const Group& g) { return g.header == headerOf(name); });
    list(groups, name, false);
    return join(groups);
}

} // namespace corvane::kwin::KWinRules
