/*
 * Turns the bytes of a .desktop file into a `DesktopEntry`, or into nothing when the entry does
 * not qualify. The text is cut into lines, and the keys of the first [Desktop Entry] group are
 * stored with normalised names and raw values. Escapes are undone only when a value is read as a
 * string. Localised keys are looked up through a list of locale postfixes built from the user's
 * languages, which works because keys and candidates both have their encoding removed.
 */
#include "platform/xdg/DesktopEntry.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <utility>

namespace corvane::xdg {

namespace {

// Real entries are a few kilobytes; anything this large is not one, and refusing it
// up front bounds the work a hostile file can cause.
constexpr qsizetype kMaxFileSize = 1024 * 1024;

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's bytes, so it must not outlive them.
QByteArrayView trimmed(QByteArrayView text) {
    while (!text.isEmpty() && isSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpace(text.back()))
        text.chop(1);
    return text;
}

bool isKeyNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// "Name" or "Name[de_DE]", with the locale's .ENCODING dropped because matching ignores
// it; empty when the text is not a valid key.
QByteArray normalisedKey(QByteArrayView key) {
    const qsizetype open = key.indexOf('[');
    const QByteArrayView name = open < 0 ? key : key.first(open);
    if (name.isEmpty())
        return {};
    for (const char c : name)
        if (!isKeyNameChar(c))
            return {};
    if (open < 0)
        return name.toByteArray();
    if (key.back() != ']')
        return {};
    // The last character is known to be ']' and differs from the '[' at `open`, so the length
    // cannot be negative. For "Name[de]", `open` is 4 and the size 8, which takes 2 characters
    // from position 5.
    QByteArrayView locale = key.sliced(open + 1, key.size() - open - 2);
    if (locale.isEmpty() || locale.contains('[') || locale.contains(']'))
        return {};
    QByteArray withoutEncoding = locale.toByteArray();
    // The encoding ends at the modifier if there is one: "de_DE.UTF-8@euro" has its dot at 5 and
    // '@' at 11, so 6 characters go and "de_DE@euro" is left.
    if (const qsizetype dot = withoutEncoding.indexOf('.'); dot >= 0) {
        const qsizetype at = withoutEncoding.indexOf('@', dot);
        withoutEncoding.remove(dot, (at < 0 ? withoutEncoding.size() : at) - dot);
    }
    return name.toByteArray() + '[' + withoutEncoding + ']';
}

// The string escapes; others are kept as written because the Exec quoting rules give
// \" \$ \` their meaning one layer up.
QString unescaped(QByteArrayView raw) {
    const QString text = QString::fromUtf8(raw);
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == text.size()) {
            result += c;
            continue;
        }
        const QChar next = text.at(i + 1);
        switch (next.unicode()) {
        case 's':
            result += u' ';
            break;
        case 'n':
            result += u'\n';
            break;
        case 't':
            result += u'\t';
            break;
        case 'r':
            result += u'\r';
            break;
        case '\\':
            result += u'\\';
            break;
        default:
            result += c;
            result += next;
            break;
        }
        // Steps over the second character of the pair, so that in \\n the second backslash is not
        // taken as the start of a newline escape; the result is a backslash followed by n.
        ++i;
    }
    return result;
}

// lang_COUNTRY.ENCODING@MODIFIER → the locale postfixes to try, best first.
QList<QByteArray> localeCandidates(const QStringList& languages) {
    QList<QByteArray> candidates;
    const auto add = [&](const QByteArray& candidate) {
        if (!candidates.contains(candidate))
            candidates.append(candidate);
    };
    for (const QString& language : languages) {
        QByteArray text = language.toLatin1();
        QByteArray modifier;
        // The modifier is cut off first because it comes last; cutting at the dot before that
        // would lose it along with the encoding. "de_DE.UTF-8@euro" ends up as de_DE@euro, de_DE,
        // de@euro, de.
        if (const qsizetype at = text.indexOf('@'); at >= 0) {
            modifier = text.mid(at + 1);
            text.truncate(at);
        }
        if (const qsizetype dot = text.indexOf('.'); dot >= 0)
            text.truncate(dot);
        QByteArray country;
        if (const qsizetype underscore = text.indexOf('_'); underscore >= 0) {
            country = text.mid(underscore + 1);
            text.truncate(underscore);
        }
        const QByteArray& lang = text;
        // Tested once the encoding is gone, so "C.UTF-8" is passed over as well. These locales
        // have no translations to look for, and the plain key serves them.
        if (lang.isEmpty() || lang == "C" || lang == "POSIX")
            continue;
        if (!country.isEmpty() && !modifier.isEmpty())
            add(lang + '_' + country + '@' + modifier);
        if (!country.isEmpty())
            add(lang + '_' + country);
        if (!modifier.isEmpty())
            add(lang + '@' + modifier);
        add(lang);
    }
    return candidates;
}

class Group {
public:
    // Duplicate keys are invalid; the first one counts so a later line cannot
    // quietly replace what was already read.
    void insert(QByteArray key, QByteArrayView value) {
        // Keys arrive normalised, so Name[de_DE.UTF-8] and Name[de_DE] count as duplicates of each
        // other.
        if (!m_values.contains(key))
            m_values.insert(std::move(key), value.toByteArray());
    }

    QString string(const QByteArray& key) const { return unescaped(m_values.value(key)); }
    // Only the exact text "true" counts; a missing key or another spelling reads as false.
    bool boolean(const QByteArray& key) const { return m_values.value(key) == "true"; }

    QString localeString(const QByteArray& key, const QList<QByteArray>& locales) const {
        // The first candidate present wins, even with an empty value; the plain key is used only
        // when none of them is present.
        for (const QByteArray& locale : locales) {
            const auto found = m_values.constFind(key + '[' + locale + ']');
            if (found != m_values.cend())
                return unescaped(*found);
        }
        return string(key);
    }

private:
    QHash<QByteArray, QByteArray> m_values;
};

// The [Desktop Entry] group's keys; nothing when the file has no such group.
std::optional<Group> desktopEntryGroup(const QByteArray& contents) {
    std::optional<Group> group;
    bool inDesktopEntry = false;
    qsizetype start = 0;
    while (start < contents.size()) {
        qsizetype end = contents.indexOf('\n', start);
        if (end < 0)
            end = contents.size();
        QByteArrayView line(contents.constData() + start, end - start);
        start = end + 1;

        // The '\r' of a CRLF line ending has to go first, since `trimmed` stops at anything but
        // spaces and tabs.
        line = trimmed(line.endsWith('\r') ? line.chopped(1) : line);
        if (line.isEmpty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Only the first group of that name counts, like the first of duplicate keys.
            inDesktopEntry = line == "[Desktop Entry]" && !group;
            // From here on `group` holds a value, even if no key follows, and `inDesktopEntry` is
            // true only after this, so the insert below can rely on it.
            if (inDesktopEntry)
                group.emplace();
            continue;
        }
        if (!inDesktopEntry)
            continue;
        // Splits at the first '=', so the value may contain more of them: "Exec=env A=1 app" gives
        // the value "env A=1 app".
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        QByteArray key = normalisedKey(trimmed(line.first(equals)));
        if (!key.isEmpty())
            group->insert(std::move(key), trimmed(line.sliced(equals + 1)));
    }
    return group;
}

} // namespace

std::optional<DesktopEntry> parseDesktopEntry(const QByteArray& contents, std::string id,
                                              const QString& location,
                                              const QStringList& languages) {
    if (contents.size() > kMaxFileSize)
        return std::nullopt;
    const auto group = desktopEntryGroup(contents);
    if (!group || group->string("Type") != u"Application" || group->boolean("Hidden"))
        return std::nullopt;

    const QList<QByteArray> locales = localeCandidates(languages);
    DesktopEntry entry;
    entry.id = std::move(id);
    entry.location = location;
    entry.name = group->localeString("Name", locales);
    entry.icon = group->localeString("Icon", locales);
    // This undoes only the first of two layers of escaping. A quoted \\$ in the file becomes \$
    // here, and `ExecCommand` later reads that as a plain $.
    entry.exec = group->string("Exec");
    entry.tryExec = group->string("TryExec");
    entry.workingDirectory = group->string("Path");
    entry.startupWMClass = group->string("StartupWMClass");
    entry.dbusActivatable = group->boolean("DBusActivatable");
    entry.terminal = group->boolean("Terminal");
    entry.noDisplay = group->boolean("NoDisplay");
    // Checked on the localised name, after the fallback to the plain key. An entry without Exec
    // passes if it is D-Bus activatable, so callers must expect an empty `exec`.
    if (entry.name.isEmpty() || (entry.exec.isEmpty() && !entry.dbusActivatable))
        return std::nullopt;
    return entry;
}

} // namespace corvane::xdg
