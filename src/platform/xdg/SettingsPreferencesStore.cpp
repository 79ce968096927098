#include "platform/xdg/SettingsPreferencesStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace corvane {

namespace {

const char kBytesTag[] = "bytes:";
const char kBase64Tag[] = "base64:";
const char kByteOrderMark[] = "\xEF\xBB\xBF";

bool isBareKeyCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-' || c == u'.';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A byte order mark inside a value is text the user stored, so it is decoded, not dropped.
std::optional<QString> decodeUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Reads the parts of one line. Each reader moves past what it read and returns nothing
// when the text there is not what it reads.
class LineReader {
public:
    explicit LineReader(QByteArrayView line)
        : m_line(line) {}

    bool atEnd() const { return m_position == m_line.size(); }

    bool take(char c) {
        if (atEnd() || m_line.at(m_position) != c)
            return false;
        ++m_position;
        return true;
    }

    bool take(QByteArrayView word) {
        if (!m_line.sliced(m_position).startsWith(word))
            return false;
        m_position += word.size();
        return true;
    }

    void skipBlanks() {
        while (take(' ') || take('\t')) {
        }
    }

    std::optional<QString> key() {
        if (!atEnd() && m_line.at(m_position) == '"') {
            std::optional<QString> quoted = string();
            if (quoted && quoted->isEmpty())
                return std::nullopt;
            return quoted;
        }
        const qsizetype start = m_position;
        while (!atEnd() && isBareKeyCharacter(QLatin1Char(m_line.at(m_position))))
            ++m_position;
        if (m_position == start)
            return std::nullopt;
        return QString::fromLatin1(m_line.sliced(start, m_position - start));
    }

    std::optional<QVariant> value() {
        if (take("true"))
            return QVariant(true);
        if (take("false"))
            return QVariant(false);
        if (take(kBytesTag)) {
            const std::optional<QString> text = string();
            // A lone surrogate has no UTF-8 form: these bytes could not be written back.
            if (!text || !QStringView(*text).isValidUtf16())
                return std::nullopt;
            return QVariant(text->toUtf8());
        }
        if (take(kBase64Tag)) {
            const std::optional<QString> text = string();
            if (!text)
                return std::nullopt;
            for (const QChar c : *text) {
                if (c.unicode() > 0x7F)
                    return std::nullopt;
            }
            const auto decoded = QByteArray::fromBase64Encoding(
                text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return std::nullopt;
            return QVariant(decoded.decoded);
        }
        if (!atEnd() && m_line.at(m_position) == '"') {
            std::optional<QString> text = string();
            if (!text)
                return std::nullopt;
            return QVariant(std::move(*text));
        }
        return number();
    }

private:
    bool takeDigits() {
        const qsizetype start = m_position;
        while (!atEnd() && isDigit(m_line.at(m_position)))
            ++m_position;
        return m_position > start;
    }

    std::optional<QVariant> number() {
        const qsizetype start = m_position;
        const bool negative = take('-');
        if (!take('0') && !takeDigits())
            return std::nullopt;
        bool integral = true;
        if (take('.')) {
            integral = false;
            if (!takeDigits())
                return std::nullopt;
        }
        if (take('e') || take('E')) {
            integral = false;
            if (!take('+'))
                take('-');
            if (!takeDigits())
                return std::nullopt;
        }
        const QByteArrayView token = m_line.sliced(start, m_position - start);
        bool ok = false;
        if (integral) {
            const qint64 integer = token.toLongLong(&ok);
            if (ok)
                return QVariant(integer);
            if (!negative) {
                const quint64 large = token.toULongLong(&ok);
                if (ok)
                    return QVariant(large);
            }
            // Read as a double it would come back as a different number.
            return std::nullopt;
        }
        const double real = token.toDouble(&ok);
        if (!ok || !std::isfinite(real))
            return std::nullopt;
        return QVariant(real);
    }

    std::optional<char16_t> unicodeEscape() {
        if (m_line.size() - m_position < 4)
            return std::nullopt;
        char16_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigitValue(m_line.at(m_position + i));
            if (digit < 0)
                return std::nullopt;
            code = static_cast<char16_t>(code * 16 + digit);
        }
        m_position += 4;
        return code;
    }

    std::optional<QString> string() {
        if (!take('"'))
            return std::nullopt;
        QString text;
        qsizetype runStart = m_position;
        while (!atEnd()) {
            const char c = m_line.at(m_position);
            if (c != '"' && c != '\\') {
                if (static_cast<unsigned char>(c) < 0x20)
                    return std::nullopt;
                ++m_position;
                continue;
            }
            const std::optional<QString> run =
                decodeUtf8(m_line.sliced(runStart, m_position - runStart));
            if (!run)
                return std::nullopt;
            text += *run;
            ++m_position;
            if (c == '"')
                return text;
            if (atEnd())
                return std::nullopt;
            const char escaped = m_line.at(m_position++);
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                text += QLatin1Char(escaped);
                break;
            case 'b':
                text += u'\b';
                break;
            case 'f':
                text += u'\f';
                break;
            case 'n':
                text += u'\n';
                break;
            case 'r':
                text += u'\r';
                break;
            case 't':
                text += u'\t';
                break;
            case 'u': {
                const std::optional<char16_t> code = unicodeEscape();
                if (!code)
                    return std::nullopt;
                text += QChar(*code);
                break;
            }
            default:
                return std::nullopt;
            }
            runStart = m_position;
        }
        return std::nullopt;
    }

    QByteArrayView m_line;
    qsizetype m_position = 0;
};

void appendUnicodeEscape(QString& out, char16_t code) {
    out += QStringLiteral("\\u%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0'));
}

// Everything but quotes, backslashes, control characters and unpaired surrogates is
// written as it is, so text in any script stays readable in the file.
QByteArray quoted(QStringView text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'"':
            out += u"\\\"";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'\b':
            out += u"\\b";
            break;
        case u'\f':
            out += u"\\f";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        default:
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            } else if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate()) {
                appendUnicodeEscape(out, c.unicode());
            } else {
                out += c;
            }
        }
    }
    out += u'"';
    return out.toUtf8();
}

QByteArray formattedKey(const QString& key) {
    for (const QChar c : key) {
        if (!isBareKeyCharacter(c))
            return quoted(key);
    }
    return key.toLatin1();
}

QByteArray formattedDouble(double number) {
    if (number == 0 && std::signbit(number))
        return "-0.0";
    QByteArray text = QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
    // Without a point or an exponent it would read back as an integer.
    if (!text.contains('.') && !text.contains('e'))
        text += ".0";
    return text;
}

std::optional<QByteArray> formattedValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QByteArray(value.toBool() ? "true" : "false");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QByteArray::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QByteArray::number(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        return formattedDouble(number);
    }
    case QMetaType::QString:
        return quoted(value.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        if (const std::optional<QString> text = decodeUtf8(bytes))
            return kBytesTag + quoted(*text);
        return kBase64Tag + ('"' + bytes.toBase64() + '"');
    }
    default:
        return std::nullopt;
    }
}

// The value as the file will give it back, so that a value reads the same before and
// after the store is reopened; nothing for values the file cannot hold.
std::optional<QVariant> storableValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::LongLong:
        return value;
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
        return QVariant(value.toLongLong());
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 number = value.toULongLong();
        if (number <= static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return QVariant(static_cast<qint64>(number));
        return QVariant(number);
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        return QVariant(number);
    }
    default:
        return std::nullopt;
    }
}

// QSettings reads "", "/" or "//" as the whole file: removing such a key would remove everything.
bool isUsableKey(const QString& key) {
    for (const QChar c : key) {
        if (c != u'/')
            return true;
    }
    return false;
}

// The bytes of the regular file at `path`, read without ever waiting: a FIFO or a device
// put there is refused, never opened in a way that blocks. Nothing when it cannot be read;
// `info` gets what the open file is.
std::optional<QByteArray> readRegularFile(const QString& path, struct stat& info) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<QByteArray> readRegularFile(const QString& path) {
    struct stat info {};
    return readRegularFile(path, info);
}

struct CopyResult {
    QString path;
    QString error;
};

// Keeps `original` as `base` unless a copy with the same bytes is already there; a copy is
// never replaced, a different one gets the next free number.
CopyResult keepCopy(const QString& base, const QByteArray& original) {
    if (base.isEmpty())
        return {{}, QStringLiteral("not read from a file")};
    for (int number = 0;; ++number) {
        const QString copyPath =
            number == 0 ? base : base + QLatin1Char('.') + QString::number(number);
        QFile copy(copyPath);
        if (copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (copy.write(original) == original.size() && copy.flush())
                return {copyPath, {}};
            const QString error = copy.errorString();
            copy.remove();
            return {copyPath, error};
        }
        if (!copy.exists())
            return {copyPath, copy.errorString()};
        if (readRegularFile(copyPath) == original)
            return {copyPath, {}};
    }
}

QString lineList(const QList<qsizetype>& lines) {
    constexpr qsizetype kShown = 10;
    QStringList shown;
    for (qsizetype i = 0; i < lines.size() && i < kShown; ++i)
        shown << QString::number(lines[i]);
    if (lines.size() > kShown)
        shown << QStringLiteral("and %1 more").arg(lines.size() - kShown);
    return shown.join(QLatin1String(", "));
}

void reportUnreadableLines(const QString& filePath, const QByteArray& original,
                           const QList<qsizetype>& lines) {
    // The next write replaces the file with only the lines that were read.
    const CopyResult copy =
        keepCopy(filePath.isEmpty() ? QString() : filePath + QLatin1String(".corrupt"), original);
    if (copy.error.isEmpty()) {
        qWarning("Preferences: skipped unreadable lines (%s) of %s; the file as it was is kept "
                 "as %s",
                 qUtf8Printable(lineList(lines)), qUtf8Printable(filePath),
                 qUtf8Printable(copy.path));
    } else {
        qWarning("Preferences: skipped unreadable lines (%s) of %s, and could not keep the file "
                 "as it was as %s: %s",
                 qUtf8Printable(lineList(lines)), qUtf8Printable(filePath),
                 qUtf8Printable(copy.path), qUtf8Printable(copy.error));
    }
}

SettingsPreferencesStore::Stamp stampOf(const struct stat& info) {
    return {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
            static_cast<qint64>(info.st_size), static_cast<qint64>(info.st_mtim.tv_sec),
            static_cast<qint64>(info.st_mtim.tv_nsec)};
}

} // namespace

ParsedPreferences parsePreferencesText(QByteArrayView text) {
    ParsedPreferences parsed;
    if (text.startsWith(kByteOrderMark))
        text = text.sliced(3);
    qsizetype lineNumber = 0;
    while (!text.isEmpty()) {
        const qsizetype end = text.indexOf('\n');
        QByteArrayView line = end < 0 ? text : text.first(end);
        text = end < 0 ? QByteArrayView() : text.sliced(end + 1);
        ++lineNumber;
        if (line.endsWith('\r'))
            line.chop(1);

        LineReader reader(line);
        reader.skipBlanks();
        if (reader.atEnd() || reader.take('#') || reader.take(';'))
            continue;
        std::optional<QString> key = reader.key();
        std::optional<QVariant> value;
        if (key) {
            reader.skipBlanks();
            if (reader.take('=')) {
                reader.skipBlanks();
                value = reader.value();
                reader.skipBlanks();
            }
        }
        if (!value || !reader.atEnd()) {
            parsed.unreadableLines.append(lineNumber);
            if (key && !key->isEmpty()) {
                const qsizetype equals = line.indexOf('=');
                parsed.damaged.insert(std::move(*key),
                                      equals < 0 ? QByteArray()
                                                 : line.sliced(equals + 1).trimmed().toByteArray());
            }
            continue;
        }
        parsed.values.insert(std::move(*key), std::move(*value));
    }
    return parsed;
}

QByteArray formatPreferencesText(const QSettings::SettingsMap& values) {
    QByteArray text;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const std::optional<QByteArray> value = formattedValue(it.value());
        if (it.key().isEmpty() || !value)
            continue;
        text += formattedKey(it.key());
        text += '=';
        text += *value;
        text += '\n';
    }
    return text;
}

SettingsPreferencesStore::SettingsPreferencesStore(const QString& filePath)
    : m_path(filePath) {
    refresh();
}

QString SettingsPreferencesStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/corvane/corvane.conf");
}

QString SettingsPreferencesStore::filePath() const {
    return m_path;
}

void SettingsPreferencesStore::refresh() const {
    // A file that is gone, or that cannot be read, is no news: what Corvane holds stays,
    // and the next write puts it all back. Only a new version of the file (a hand edit)
    // replaces it.
    const QByteArray path = QFile::encodeName(m_path);
    struct stat info {};
    if (m_path.isEmpty() || ::stat(path.constData(), &info) != 0)
        return;
    if (!S_ISREG(info.st_mode)) {
        warnOnce(QStringLiteral("cannot read %1: it is not a regular file").arg(m_path));
        return;
    }
    if (m_stamp == stampOf(info))
        return;
    // A FIFO put there since the check is not waited on either.
    const std::optional<QByteArray> read = readRegularFile(m_path, info);
    if (!read) {
        m_unreadable = true;
        warnOnce(QStringLiteral("cannot read %1").arg(m_path));
        return;
    }
    m_unreadable = false;
    const QByteArray& text = *read;
    ParsedPreferences parsed = parsePreferencesText(text);
    if (!parsed.unreadableLines.isEmpty())
        reportUnreadableLines(m_path, text, parsed.unreadableLines);
    m_values = std::move(parsed.values);
    m_stamp = stampOf(info);
    m_warned = false;
}

QVariant SettingsPreferencesStore::object(const QString& key) const {
    if (!isUsableKey(key))
        return {};
    refresh();
    return m_values.value(key);
}

void SettingsPreferencesStore::setObject(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        remove(key);
        return;
    }
    if (!isUsableKey(key)) {
        qWarning("Preferences: ignored a value stored under the unusable key \"%s\"",
                 qUtf8Printable(key));
        return;
    }
    const std::optional<QVariant> stored = storableValue(value);
    if (!stored) {
        qWarning("Preferences: cannot store a %s value under \"%s\"", value.typeName(),
                 qUtf8Printable(key));
        return;
    }
    refresh();
    m_values.insert(key, *stored);
    save();
}

void SettingsPreferencesStore::remove(const QString& key) {
    if (!isUsableKey(key))
        return;
    refresh();
    m_values.remove(key);
    save();
}

std::optional<QByteArray> SettingsPreferencesStore::damagedText(const QString& key) const {
    const QMap<QString, QByteArray> damaged = damagedValues();
    if (!damaged.contains(key))
        return std::nullopt;
    return damaged.value(key);
}

QMap<QString, QByteArray> SettingsPreferencesStore::damagedValues() const {
    // Read from the file as it is now: the values read at start skip damaged lines, and
    // the next write leaves them out of the file (a copy of it is kept).
    const std::optional<QByteArray> text = readRegularFile(filePath());
    return text ? parsePreferencesText(*text).damaged : QMap<QString, QByteArray>{};
}

std::optional<QString> SettingsPreferencesStore::keepCopy(const QString& key) {
    if (filePath().isEmpty())
        return std::nullopt;
    const QVariant value = object(key);
    QByteArray bytes;
    if (value.isValid())
        bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                        : value.toString().toUtf8();
    else if (const auto damaged = damagedValues(); damaged.contains(key))
        bytes = damaged.value(key);
    else
        return std::nullopt;
    const CopyResult copy = corvane::keepCopy(
        filePath() + QLatin1Char('.') + key + QLatin1String("-unreadable"), bytes);
    if (!copy.error.isEmpty())
        return std::nullopt;
    return copy.path;
}

bool SettingsPreferencesStore::save() {
    if (m_path.isEmpty())
        return false;
    // Every value Corvane holds, never just the changed one: the file may have gone since
    // it was read. Written beside the file and renamed over it, so the file on disk is
    // always either the old one or the new one.
    const QFileInfo info(m_path);
    QString error;
    if (info.exists() && !info.isFile()) {
        error = QStringLiteral("it is not a regular file");
    } else if (info.exists() && m_unreadable) {
        // What it holds is not known: it may be the groups of a start that could not read it.
        error = QStringLiteral("it could not be read, so it is not written over");
    } else if (!QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("cannot make its folder");
    } else {
        QSaveFile file(m_path);
        const QByteArray text = formatPreferencesText(m_values);
        if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit()) {
            struct stat written {};
            if (::stat(QFile::encodeName(m_path).constData(), &written) == 0)
                m_stamp = stampOf(written);
            m_saveFailed = false;
            m_warned = false;
            return true;
        }
        error = file.errorString();
    }
    m_saveFailed = true;
    warnOnce(QStringLiteral("cannot save to %1 (%2); changes are kept in memory and written "
                            "once it can be saved")
                 .arg(m_path, error));
    return false;
}

void SettingsPreferencesStore::warnOnce(const QString& message) const {
    // Until something goes right again: a failing disk would otherwise fill the log.
    if (std::exchange(m_warned, true))
        return;
    qWarning("Preferences: %s", qUtf8Printable(message));
}

} // namespace corvane
