#include "platform/xdg/ExecCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace corvane::xdg {

namespace {

// Unquoted, these make a shell do more than split words (redirections, pipes and lists,
// variables, command substitution, subshells, globs, comments), so a line using them
// was written for a shell and means something else without one. '?' is let through:
// it is common in unquoted URLs, and a shell keeps it as it is when nothing matches.
// '~' and '#' only mean something where a word, or an assignment's value, starts.
bool shellWouldInterpret(QChar c, const QString& word, bool inWord) {
    switch (c.unicode()) {
    case '\n':
    case '>':
    case '<':
    case '|':
    case '&':
    case ';':
    case '$':
    case '`':
    case '(':
    case ')':
    case '*':
        return true;
    case '~':
        return !inWord || word.endsWith(u'=') || word.endsWith(u':');
    case '#':
        return !inWord;
    default:
        return false;
    }
}

bool escapableInDoubleQuotes(QChar c) {
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

// The words of an Exec line with their quoting undone, split as a POSIX shell splits
// words. Double quotes take the four escapes the Desktop Entry specification gives them.
// Single quotes and unquoted backslashes are reserved characters there, but entries in
// the wild use them (Wine's entries escape Windows paths with backslashes) and their
// meaning is just as literal, so they are read as a shell reads them. A quoted part may
// continue a word (--name="a b"). Nothing when a quote is left open or the line needs a
// shell.
std::optional<QStringList> splitWords(const QString& line) {
    QStringList words;
    QString word;
    bool inWord = false;
    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line.at(i++);
        switch (c.unicode()) {
        case ' ':
        case '\t':
            if (inWord)
                words.append(std::exchange(word, {}));
            inWord = false;
            continue;
        case '"':
            for (;; ++i) {
                if (i == line.size())
                    return std::nullopt;
                if (line.at(i) == u'"') {
                    ++i;
                    break;
                }
                if (line.at(i) == u'\\' && i + 1 < line.size() &&
                    escapableInDoubleQuotes(line.at(i + 1)))
                    ++i;
                word += line.at(i);
            }
            break;
        case '\'': {
            const qsizetype end = line.indexOf(u'\'', i);
            if (end < 0)
                return std::nullopt;
            word += QStringView(line).sliced(i, end - i);
            i = end + 1;
            break;
        }
        case '\\':
            // A shell would join an escaped newline to the next line.
            if (i == line.size() || line.at(i) == u'\n')
                return std::nullopt;
            word += line.at(i++);
            break;
        default:
            if (shellWouldInterpret(c, word, inWord))
                return std::nullopt;
            word += c;
            break;
        }
        inWord = true;
    }
    if (inWord)
        words.append(word);
    return words;
}

class FieldCodes {
public:
    FieldCodes(const DesktopEntry& entry, const QStringList& filesOrUrls)
        : m_entry(entry)
        , m_urls(filesOrUrls) {
        for (const QString& item : filesOrUrls) {
            if (item.startsWith(u'/')) {
                m_files.append(item);
                continue;
            }
            const QUrl url(item);
            if (url.isLocalFile())
                m_files.append(url.toLocalFile());
            else if (url.scheme().isEmpty())
                m_files.append(item);
            // Remote URLs have no file name to give a program that only takes files.
        }
    }

    // The arguments one word becomes; nothing when it holds an unknown field code or a
    // list where only a single value can go.
    std::optional<QStringList> expand(const QString& word) const {
        if (word.size() == 2 && word.front() == u'%') {
            switch (word.back().unicode()) {
            case 'F':
                return m_files;
            case 'U':
                return m_urls;
            case 'i':
                return m_entry.icon.isEmpty() ? QStringList{}
                                              : QStringList{QStringLiteral("--icon"), m_entry.icon};
            case '%':
                break;
            default: {
                // A field code standing alone disappears when it has no value, rather
                // than passing the program an empty argument.
                const auto value = single(word.back());
                if (!value)
                    return std::nullopt;
                return value->isEmpty() ? QStringList{} : QStringList{*value};
            }
            }
        }
        QString result;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word.at(i) != u'%') {
                result += word.at(i);
                continue;
            }
            if (++i == word.size())
                return std::nullopt;
            if (word.at(i) == u'%') {
                result += u'%';
                continue;
            }
            const auto value = single(word.at(i));
            if (!value)
                return std::nullopt;
            result += *value;
        }
        return QStringList{result};
    }

private:
    std::optional<QString> single(QChar code) const {
        switch (code.unicode()) {
        case 'f':
            return m_files.value(0);
        case 'u':
            return m_urls.value(0);
        case 'c':
            return m_entry.name;
        case 'k':
            return m_entry.location;
        case 'd':
        case 'D':
        case 'n':
        case 'N':
        case 'v':
        case 'm':
            return QString(); // deprecated: expand to nothing
        default:
            return std::nullopt; // unknown, or a list inside a longer argument
        }
    }

    const DesktopEntry& m_entry;
    QStringList m_files;
    QStringList m_urls;
};

} // namespace

std::optional<QStringList> ExecCommand::commandLine(const DesktopEntry& entry,
                                                    const QStringList& filesOrUrls) {
    const auto words = splitWords(entry.exec);
    if (!words || words->isEmpty())
        return std::nullopt;
    // The program is what the entry names: never a field code, which could make it a
    // file the user merely opened.
    const QString& program = words->front();
    if (program.isEmpty() || program.contains(u'=') || program.contains(u'%'))
        return std::nullopt;

    const FieldCodes fieldCodes(entry, filesOrUrls);
    QStringList result{program};
    for (qsizetype i = 1; i < words->size(); ++i) {
        const auto arguments = fieldCodes.expand(words->at(i));
        if (!arguments)
            return std::nullopt;
        result.append(*arguments);
    }
    return result;
}

std::optional<ExecCommand> ExecCommand::parse(const DesktopEntry& entry,
                                              const QStringList& filesOrUrls) {
    auto line = commandLine(entry, filesOrUrls);
    if (!line)
        return std::nullopt;
    QString program = findProgram(line->takeFirst());
    if (program.isEmpty())
        return std::nullopt;
    return ExecCommand{std::move(program), std::move(*line)};
}

QString ExecCommand::findProgram(const QString& program) {
    if (program.isEmpty())
        return {};
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? program : QString();
    }
    // A relative path would depend on whichever directory Corvane happens to run in.
    if (program.contains(u'/'))
        return {};
    return QStandardPaths::findExecutable(program);
}

} // namespace corvane::xdg
