#include "platform/xdg/SettingsPreferencesStore.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace corvane {
namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

std::string describe(const QVariant& value) {
    return std::string(value.typeName() ? value.typeName() : "invalid") + " " +
           QDebug::toString(value).toStdString();
}

// QVariant's == calls 1 and 1.0 equal, and 0.0 and -0.0.
bool identical(const QVariant& a, const QVariant& b) {
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::Double)
        return std::bit_cast<quint64>(a.toDouble()) == std::bit_cast<quint64>(b.toDouble());
    return a == b;
}

// Collects warnings instead of printing them, to tell how many there were and what they say.
class WarningRecorder {
public:
    WarningRecorder()
        : m_previous(qInstallMessageHandler(record)) {
        s_warnings.clear();
    }
    ~WarningRecorder() { qInstallMessageHandler(m_previous); }

    const QStringList& warnings() const { return s_warnings; }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtWarningMsg)
            s_warnings << message;
    }

    static inline QStringList s_warnings;
    QtMessageHandler m_previous;
};

class PreferencesFile : public testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("corvane.conf")); }

    // Qt shares one parsed copy of a settings file within a process and parses the file
    // again only when its size or time stamp changes. Moving the time stamp makes the new
    // store read the file from disk, as the next launch would.
    std::unique_ptr<SettingsPreferencesStore> reopen() const {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
        EXPECT_TRUE(file.setFileTime(modified.addSecs(-3600), QFileDevice::FileModificationTime));
        return std::make_unique<SettingsPreferencesStore>(path());
    }

    QTemporaryDir m_dir;
};

struct RoundTrip {
    QString key;
    QVariant written;
    QVariant readBack;
};

TEST_F(PreferencesFile, EveryValueReadsBackWithItsType) {
    const QByteArray groupsJson =
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"Work","bundleIDs":["firefox"]}])";
    const char notUtf8Bytes[] = "\xFF\x00\x80 \xC3 half \xED\xA0\x80 surrogate";
    const QByteArray notUtf8(notUtf8Bytes, sizeof notUtf8Bytes - 1);
    const QString unusual =
        QString(QChar(0)) + QChar(0x7F) + QChar(0xFEFF) + QChar(0xD800) + QStringLiteral(" tail");
    const std::vector<RoundTrip> values{
        {"dockCompact", true, true},
        {"launchAtLogin", false, false},
        {"switchCount", qint64(5'000'000'000), qint64(5'000'000'000)},
        {"lowest", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()},
        {"highest", std::numeric_limits<quint64>::max(), std::numeric_limits<quint64>::max()},
        {"plainInt", 7, qint64(7)},
        {"unsignedInt", 7u, qint64(7)},
        {"opacity", 0.1, 0.1},
        {"wholeDouble", 2.0, 2.0},
        {"float", 0.5f, 0.5},
        {"tiny", 5e-324, 5e-324},
        {"negativeZero", -0.0, -0.0},
        {"name", QStringLiteral("a=b \"quoted\" \\ Ünïcödé 日本 🎵"),
         QStringLiteral("a=b \"quoted\" \\ Ünïcödé 日本 🎵")},
        {"note", QStringLiteral("  line one\nline two\r\n\tend  "),
         QStringLiteral("  line one\nline two\r\n\tend  ")},
        {"empty", QString(), QString()},
        {"unusual", unusual, unusual},
        {"groups", groupsJson, groupsJson},
        {"bom", QByteArray("\xEF\xBB\xBFtext"), QByteArray("\xEF\xBB\xBFtext")},
        {"blob", notUtf8, notUtf8},
        {"noBytes", QByteArray(), QByteArray()},
        {"odd key = \"#[x]\"\n", qint64(1), qint64(1)},
    };
    {
        SettingsPreferencesStore store(path());
        for (const auto& value : values)
            store.setObject(value.key, value.written);
        for (const auto& value : values) {
            const QVariant read = store.object(value.key);
            EXPECT_TRUE(identical(read, value.readBack))
                << qPrintable(value.key) << ": " << describe(read);
        }
    }
    EXPECT_TRUE(parsePreferencesText(readFile(path())).unreadableLines.isEmpty());
    const auto reopened = reopen();
    for (const auto& value : values) {
        const QVariant read = reopened->object(value.key);
        EXPECT_TRUE(identical(read, value.readBack))
            << qPrintable(value.key) << " after reopening: " << describe(read);
    }
}

TEST_F(PreferencesFile, ValuesAreWrittenAsReadableLines) {
    const struct {
        QString key;
        QVariant value;
        QByteArray line;
    } cases[] = {
        {"dockCompact", true, "dockCompact=true"},
        {"switchCount", -12, "switchCount=-12"},
        {"opacity", 0.25, "opacity=0.25"},
        {"scale", 2.0, "scale=2.0"},
        {"name", QStringLiteral("Work \"A\"\n日本"), "name=\"Work \\\"A\\\"\\n日本\""},
        {"groups", QByteArray(R"([{"name":"Work"}])"), R"(groups=bytes:"[{\"name\":\"Work\"}]")"},
        {"blob", QByteArray("\xFF\x00", 2), "blob=base64:\"/wA=\""},
        {"odd key=", 1, "\"odd key=\"=1"},
    };
    SettingsPreferencesStore store(path());
    for (const auto& c : cases)
        store.setObject(c.key, c.value);
    const QList<QByteArray> lines = readFile(path()).split('\n');
    for (const auto& c : cases)
        EXPECT_TRUE(lines.contains(c.line)) << c.line.constData();
}

TEST_F(PreferencesFile, RemovedKeysAreGoneFromTheFile) {
    SettingsPreferencesStore store(path());
    store.setObject("first", 1);
    store.setObject("second", 2);
    store.setObject("kept", 3);

    store.remove("first");
    store.setObject("second", QVariant());
    // QSettings reads these keys as "every key".
    store.remove("");
    store.remove("/");

    const auto reopened = reopen();
    for (const auto* s : {&store, reopened.get()}) {
        EXPECT_FALSE(s->object("first").isValid());
        EXPECT_FALSE(s->object("second").isValid());
        EXPECT_EQ(s->object("kept"), QVariant(qint64(3)));
    }
}

TEST_F(PreferencesFile, StoresOnTheSameFileSeeEachOthersWrites) {
    SettingsPreferencesStore first(path());
    SettingsPreferencesStore second(path());

    first.setObject("dockCompact", true);
    EXPECT_EQ(second.object("dockCompact"), QVariant(true));

    second.remove("dockCompact");
    EXPECT_FALSE(first.object("dockCompact").isValid());
}

TEST_F(PreferencesFile, ValuesTheFileCannotHoldAreRefused) {
    SettingsPreferencesStore store(path());
    store.setObject("k", 1);
    const QVariant refused[] = {QStringList{"a"}, QVariantMap{{"a", 1}}, qQNaN(), qInf(),
                                QSize(1, 2)};
    WarningRecorder recorder;
    for (const auto& value : refused)
        store.setObject("k", value);
    EXPECT_EQ(recorder.warnings().size(), qsizetype(std::size(refused)));
    EXPECT_EQ(reopen()->object("k"), QVariant(qint64(1)));
}

TEST_F(PreferencesFile, AMissingFileIsEmptyAndItsDirectoryIsMadeOnTheFirstWrite) {
    const QString nested = m_dir.filePath(QStringLiteral("config/corvane/corvane.conf"));
    SettingsPreferencesStore store(nested);
    EXPECT_FALSE(store.object("dockCompact").isValid());
    EXPECT_FALSE(QFile::exists(nested));

    store.setObject("dockCompact", true);
    EXPECT_EQ(readFile(nested), "dockCompact=true\n");
}

TEST_F(PreferencesFile, UnreadableLinesAreSkippedAndTheFileAsItWasIsKept) {
    const QByteArray original = "dockCompact=true\n"
                                "name=\"caf\xE9\"\n" +
                                QByteArray("\x00\x01 binary junk\n", 15) +
                                "switchCount=3\n"
                                "groups=bytes:\"[]\"\n";
    writeFile(path(), original);
    const QString copy = path() + QStringLiteral(".corrupt");

    WarningRecorder recorder;
    {
        SettingsPreferencesStore store(path());
        EXPECT_EQ(store.object("dockCompact"), QVariant(true));
        EXPECT_EQ(store.object("switchCount"), QVariant(qint64(3)));
        EXPECT_EQ(store.object("groups"), QVariant(QByteArray("[]")));
        EXPECT_FALSE(store.object("name").isValid());
        EXPECT_EQ(readFile(copy), original);
        ASSERT_EQ(recorder.warnings().size(), 1);
        EXPECT_TRUE(recorder.warnings().first().contains(copy))
            << qPrintable(recorder.warnings()[0]);

        store.setObject("switchCount", 4);
    }
    EXPECT_EQ(readFile(copy), original);
    EXPECT_TRUE(parsePreferencesText(readFile(path())).unreadableLines.isEmpty());
    const auto reopened = reopen();
    EXPECT_EQ(reopened->object("dockCompact"), QVariant(true));
    EXPECT_EQ(reopened->object("switchCount"), QVariant(qint64(4)));
    EXPECT_EQ(reopened->object("groups"), QVariant(QByteArray("[]")));
    EXPECT_EQ(recorder.warnings().size(), 1);
}

TEST_F(PreferencesFile, ADamagedValueIsNotAbsentAndACopyOfItCanBeKept) {
    writeFile(path(), "groups=bytes:\"[{\\\"id\\\": broken\n"
                      "edge=\"left\"\n");
    WarningRecorder recorder;
    SettingsPreferencesStore store(path());
    EXPECT_FALSE(store.object("groups").isValid());
    EXPECT_EQ(store.damagedText("groups"), QByteArray("bytes:\"[{\\\"id\\\": broken"));
    EXPECT_EQ(store.damagedText("edge"), std::nullopt);
    EXPECT_EQ(store.damagedText("absent"), std::nullopt);

    const QString expected = path() + QStringLiteral(".groups-unreadable");
    EXPECT_EQ(store.keepCopy("groups"), expected);
    EXPECT_EQ(readFile(expected), "bytes:\"[{\\\"id\\\": broken");
    EXPECT_EQ(store.keepCopy("groups"), expected) << "the same text is kept once";
    EXPECT_EQ(store.keepCopy("edge"), path() + QStringLiteral(".edge-unreadable"));
    EXPECT_EQ(readFile(path() + QStringLiteral(".edge-unreadable")), "left");
    EXPECT_EQ(store.keepCopy("absent"), std::nullopt);
}

TEST_F(PreferencesFile, EachDifferentDamagedFileIsKeptOnce) {
    const QByteArray first = "a=1\nbroken\n";
    const QByteArray second = "a=1\nbroken again\n";
    const QString copy = path() + QStringLiteral(".corrupt");
    WarningRecorder recorder;

    // Different sizes: each store reads the file again rather than Qt's parsed copy.
    for (const QByteArray& damaged : {first, second, first}) {
        writeFile(path(), damaged);
        SettingsPreferencesStore store(path());
        EXPECT_EQ(store.object("a"), QVariant(qint64(1)));
    }

    EXPECT_EQ(readFile(copy), first);
    EXPECT_EQ(readFile(copy + QStringLiteral(".1")), second);
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".2")));
    EXPECT_EQ(recorder.warnings().size(), 3);
}

TEST(ParsePreferencesText, AcceptsHandEditsAndRejectsDamagedLinesOnly) {
    const struct {
        const char* what;
        QByteArray text;
        std::optional<QVariant> k; // nothing: the first line is unreadable
    } cases[] = {
        {"blanks around the parts", "  k =\ttrue  ", true},
        {"CRLF line ends", "k=1\r\n", qint64(1)},
        {"byte order mark", "\xEF\xBB\xBFk=1\n", qint64(1)},
        {"comments and blank lines", "# note\n; other\n\n k=\"x\"\n", QStringLiteral("x")},
        {"quoted key", "\"k\"=2", qint64(2)},
        {"escapes", R"(k="\u00e9\ud83c\udfb5\t\/")", QStringLiteral("é🎵\t/")},
        {"exponent", "k=1E3", 1000.0},
        {"later line wins", "k=1\nk=2", qint64(2)},
        {"invalid UTF-8", "k=\"caf\xE9\"", std::nullopt},
        {"encoded surrogate", "k=\"\xED\xA0\x80\"", std::nullopt},
        {"bare word", "k=yes", std::nullopt},
        {"null", "k=null", std::nullopt},
        {"unterminated string", "k=\"abc", std::nullopt},
        {"raw control character", "k=\"a\tb\"", std::nullopt},
        {"unknown escape", R"(k="\x41")", std::nullopt},
        {"text after the value", "k=1 2", std::nullopt},
        {"leading zero", "k=007", std::nullopt},
        {"integer out of range", "k=-9223372036854775809", std::nullopt},
        {"infinite double", "k=1e999", std::nullopt},
        {"no equals sign", "k", std::nullopt},
        {"no value", "k=", std::nullopt},
        {"empty key", "\"\"=1", std::nullopt},
        {"bad base64", "k=base64:\"***\"", std::nullopt},
        {"bytes with a lone surrogate", R"(k=bytes:"\ud800")", std::nullopt},
        {"section header", "[General]", std::nullopt},
        {"binary junk", QByteArray("\x00\xFF\xFE\x01=\x02", 6), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ParsedPreferences parsed = parsePreferencesText(c.text);
        if (c.k) {
            EXPECT_TRUE(parsed.unreadableLines.isEmpty());
            ASSERT_EQ(parsed.values.keys(), QStringList{"k"});
            EXPECT_TRUE(identical(parsed.values["k"], *c.k)) << describe(parsed.values["k"]);
        } else {
            EXPECT_EQ(parsed.unreadableLines, QList<qsizetype>{1});
            EXPECT_TRUE(parsed.values.isEmpty());
        }
    }
}

// Makes the directory read-only while it lasts; root writes there anyway.
class ReadOnlyDirectory {
public:
    explicit ReadOnlyDirectory(const QString& path)
        : m_path(path) {
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~ReadOnlyDirectory() {
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool stopsWrites() const {
        QFile probe(QDir(m_path).filePath(QStringLiteral("probe")));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    QString m_path;
};

// Lets no file grow past 4 KiB while it lasts, like a disk that fills up halfway
// through a write.
class FullDisk {
public:
    explicit FullDisk(const QString&)
        : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &m_previousLimit);
        rlimit limit = m_previousLimit;
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &m_previousLimit);
        std::signal(SIGXFSZ, m_previousHandler);
    }

    bool stopsWrites() const { return true; }

private:
    void (*m_previousHandler)(int);
    rlimit m_previousLimit{};
};

template <class Obstacle>
class PreferencesFailedWrite : public PreferencesFile {};

using Obstacles = testing::Types<ReadOnlyDirectory, FullDisk>;
TYPED_TEST_SUITE(PreferencesFailedWrite, Obstacles);

TYPED_TEST(PreferencesFailedWrite, LeavesTheFileAsItWasAndSavesWithTheNextWrite) {
    SettingsPreferencesStore store(this->path());
    store.setObject("dockCompact", true);
    const QByteArray before = readFile(this->path());
    const QString longText(64 * 1024, u'x');
    {
        TypeParam obstacle(this->m_dir.path());
        if (!obstacle.stopsWrites())
            GTEST_SKIP() << "this user can write to a read-only directory";
        WarningRecorder recorder;
        store.setObject("note", longText);
        EXPECT_EQ(store.object("note"), QVariant(longText));
        EXPECT_EQ(recorder.warnings().size(), 1);
    }
    EXPECT_EQ(readFile(this->path()), before);
    EXPECT_EQ(QDir(this->m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"corvane.conf"});

    store.setObject("switchCount", 2);
    const auto reopened = this->reopen();
    EXPECT_EQ(reopened->object("dockCompact"), QVariant(true));
    EXPECT_EQ(reopened->object("note"), QVariant(longText));
    EXPECT_EQ(reopened->object("switchCount"), QVariant(qint64(2)));
}

// The file deleted while Corvane runs, or something else put in its place for a while (a
// folder, a FIFO, which a plain open would wait on for ever): what Corvane holds is never
// dropped, the next write that can be made puts all of it back, and until then writes
// are reported as failed.
TEST_F(PreferencesFile, AFileGoneOrReplacedWhileCorvaneRunsComesBackWhole) {
    const QMap<QString, std::function<bool(const QString&)>> obstacles{
        {"deleted", [](const QString&) { return true; }},
        {"a folder", [](const QString& path) { return QDir().mkdir(path); }},
        {"a FIFO", [](const QString& path) { return mkfifo(QFile::encodeName(path), 0600) == 0; }},
    };
    for (auto obstacle = obstacles.cbegin(); obstacle != obstacles.cend(); ++obstacle) {
        SCOPED_TRACE(obstacle.key().toStdString());
        QFile::remove(path());
        SettingsPreferencesStore store(path());
        store.setObject("groups", QByteArray("[four groups]"));
        store.setObject("dockCompact", true);

        ASSERT_TRUE(QFile::remove(path()));
        ASSERT_TRUE(obstacle.value()(path()));
        const bool blocked = obstacle.key() != QLatin1String("deleted");
        store.setObject("dockEdge", QStringLiteral("left"));
        EXPECT_EQ(store.saveFailed(), blocked);
        EXPECT_EQ(store.object("groups"), QVariant(QByteArray("[four groups]")));
        if (blocked) {
            EXPECT_FALSE(QFileInfo(path()).isFile());
            ASSERT_TRUE(QDir().rmdir(path()) || QFile::remove(path()));
            store.setObject("dockEdge", QStringLiteral("bottom"));
            EXPECT_FALSE(store.saveFailed());
        }
        const auto reopened = reopen();
        EXPECT_EQ(reopened->object("groups"), QVariant(QByteArray("[four groups]")));
        EXPECT_EQ(reopened->object("dockCompact"), QVariant(true));
        EXPECT_EQ(reopened->object("dockEdge"),
                  QVariant(blocked ? QStringLiteral("bottom") : QStringLiteral("left")));
    }
}

TEST_F(PreferencesFile, AFifoAtThePathIsNeitherReadNorWaitedOnNorWrittenOver) {
    ASSERT_EQ(mkfifo(QFile::encodeName(path()), 0600), 0);
    WarningRecorder recorder;
    SettingsPreferencesStore store(path());
    EXPECT_FALSE(store.object("groups").isValid());
    // As the group model asks at start whether its stored groups are damaged.
    EXPECT_FALSE(store.damagedText("groups"));
    store.setObject("dockCompact", true);
    EXPECT_TRUE(store.saveFailed());
    EXPECT_EQ(store.object("dockCompact"), QVariant(true));
    EXPECT_TRUE(QFileInfo(path()).exists() && !QFileInfo(path()).isFile());
    ASSERT_EQ(recorder.warnings().size(), 1);
    EXPECT_TRUE(recorder.warnings().front().contains("not a regular file"))
        << recorder.warnings().front().toStdString();
}

TEST(SettingsPreferencesStoreDefaultPath, FollowsXdgConfigHome) {
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");

    qputenv("XDG_CONFIG_HOME", "/tmp/elsewhere");
    EXPECT_EQ(SettingsPreferencesStore::defaultFilePath(),
              QStringLiteral("/tmp/elsewhere/corvane/corvane.conf"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsPreferencesStore::defaultFilePath(),
              QDir::homePath() + QStringLiteral("/.config/corvane/corvane.conf"));

    if (wasSet)
        qputenv("XDG_CONFIG_HOME", previous);
}

} // namespace
} // namespace corvane
