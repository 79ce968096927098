#include "platform/gnome/ExtensionList.h"

#include <algorithm>

namespace corvane::gnome {

std::optional<ExtensionList> ExtensionList::parse(const QString& printed) {
    QString text = printed.trimmed();
    // An empty list carries its type: nothing else tells what it holds.
    if (text.startsWith(QLatin1String("@as")))
        text = text.mid(3).trimmed();
    if (!text.startsWith(u'[') || !text.endsWith(u']'))
        return std::nullopt;
    ExtensionList list;
    qsizetype at = 1;
    const qsizetype end = text.size() - 1;
    const auto skipBlanks = [&] {
        while (at < end && text[at].isSpace())
            ++at;
    };
    skipBlanks();
    while (at < end) {
        const QChar quote = text[at];
        if (quote != u'\'' && quote != u'"')
            return std::nullopt;
        const qsizetype start = at++;
        QString uuid;
        for (; at < end && text[at] != quote; ++at) {
            // An escaped character stands for itself here: "\u00e9" and the like never
            // equal a UUID Corvane looks for, and are written back as they were.
            if (text[at] == u'\\' && ++at == end)
                return std::nullopt;
            uuid += text[at];
        }
        if (at == end)
            return std::nullopt;
        ++at;
        list.m_entries.append({text.mid(start, at - start), uuid});
        skipBlanks();
        if (at < end) {
            if (text[at] != u',')
                return std::nullopt;
            ++at;
            skipBlanks();
            if (at == end)
                return std::nullopt;
        }
    }
    return list;
}

bool ExtensionList::contains(const QString& uuid) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&uuid](const Entry& entry) { return entry.uuid == uuid; });
}

void ExtensionList::add(const QString& uuid) {
    if (!contains(uuid))
        m_entries.append({QLatin1Char('\'') + uuid + QLatin1Char('\''), uuid});
}

void ExtensionList::remove(const QString& uuid) {
    m_entries.removeIf([&uuid](const Entry& entry) { return entry.uuid == uuid; });
}

QString ExtensionList::text() const {
    QStringList literals;
    for (const Entry& entry : m_entries)
        literals.append(entry.literal);
    return QLatin1Char('[') + literals.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace corvane::gnome
