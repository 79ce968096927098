#include "platform/xdg/XdgApplicationCatalog.h"

#include "platform/xdg/ExecCommand.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <sys/stat.h>
#include <utility>

namespace corvane::xdg {

namespace {

Q_LOGGING_CATEGORY(lcApplications, "corvane.applications")

using namespace std::chrono_literals;

constexpr auto kRescanDelay = 250ms;
// How deep below an applications/ folder entries are looked for, and how many folders of
// one such tree are walked (and watched) at most.
constexpr int kMaxDepth = 8;
constexpr qsizetype kMaxFolders = 256;
// parseDesktopEntry refuses anything larger; reading one byte more lets it see that.
constexpr qint64 kReadLimit = 1024 * 1024 + 1;
const QString kSuffix = QStringLiteral(".desktop");

std::string idForRelativePath(QString relativePath) {
    relativePath.chop(kSuffix.size());
    return relativePath.replace(u'/', u'-').toStdString();
}

std::optional<DesktopEntry> readEntry(const QString& path, std::string id,
                                      const QStringList& languages) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseDesktopEntry(file.read(kReadLimit), std::move(id), path, languages);
}

// A drawn stand-in for when not even the icon theme has a generic application icon, at
// the sizes the bar and the picker draw it on ordinary and high-density screens.
QIcon drawnApplicationIcon() {
    QIcon icon;
    for (const int side : {64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / 64.0, side / 64.0);
        painter.setPen(QPen(QColor(0x55, 0x5b, 0x66), 3));
        painter.setBrush(QColor(0xf2, 0xf3, 0xf5));
        painter.drawRoundedRect(QRectF(6.5, 10.5, 51, 43), 6, 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x55, 0x5b, 0x66));
        painter.drawRect(QRectF(8, 12, 48, 9));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// QIcon accepts any file name and only fails when painted; this fails up front.
QIcon imageFileIcon(const QString& path) {
    if (!QFileInfo(path).isFile() || !QImageReader(path).canRead())
        return {};
    return QIcon(path);
}

QStringList absoluteDistinct(const QStringList& paths) {
    QStringList result;
    for (const QString& path : paths) {
        // The XDG Base Directory specification has relative entries ignored.
        if (path.isEmpty() || !QDir::isAbsolutePath(path))
            continue;
        const QString clean = QDir::cleanPath(path);
        if (!result.contains(clean))
            result.append(clean);
    }
    return result;
}

// A BCP 47 tag such as "pt-BR" or "zh-Hant-TW" in the POSIX form desktop files use.
QString posixLocaleName(const QString& tag) {
    const QStringList parts = tag.split(u'-');
    QString name = parts.front();
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts.at(i).size() == 2)
            name += u'_' + parts.at(i).toUpper();
    return name;
}

} // namespace

XdgApplicationCatalog::FirstScan::FirstScan(const QStringList& dataDirs, QStringList languages)
    : m_dataDirs(absoluteDistinct(dataDirs))
    , m_languages(std::move(languages))
    , m_index(std::async(std::launch::async, [dataDirs = m_dataDirs, languages = m_languages] {
        return scan(dataDirs, languages, std::make_shared<ReadFiles>());
    })) {}

XdgApplicationCatalog::XdgApplicationCatalog(const QStringList& dataDirs, QStringList languages,
                                             QObject* parent)
    : ApplicationCatalog(parent)
    , m_dataDirs(absoluteDistinct(dataDirs))
    , m_languages(std::move(languages)) {
    followChanges();
    refresh();
}

XdgApplicationCatalog::XdgApplicationCatalog(FirstScan first, QObject* parent)
    : ApplicationCatalog(parent)
    , m_dataDirs(std::move(first.m_dataDirs))
    , m_languages(std::move(first.m_languages)) {
    followChanges();
    adopt(first.m_index.get());
}

XdgApplicationCatalog::~XdgApplicationCatalog() {
    if (m_background.valid())
        m_background.wait();
}

void XdgApplicationCatalog::followChanges() {
    m_rescanDelay.setSingleShot(true);
    m_rescanDelay.setInterval(kRescanDelay);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_rescanDelay,
            qOverload<>(&QTimer::start));
    connect(&m_rescanDelay, &QTimer::timeout, this, &XdgApplicationCatalog::refreshInBackground);
}

QStringList XdgApplicationCatalog::dataDirsFromEnvironment() {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QStringList dirs = absoluteDistinct(qEnvironmentVariable("XDG_DATA_DIRS").split(u':'));
    if (dirs.isEmpty())
        dirs = QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    dirs.prepend(home);
    return absoluteDistinct(dirs);
}

QStringList XdgApplicationCatalog::languagesFromEnvironment() {
    QString locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qEnvironmentVariable(variable);
        if (!locale.isEmpty())
            break;
    }
    // As gettext does: the C locale shows untranslated text whatever LANGUAGE says.
    if (locale == u"C" || locale.startsWith(u"C.") || locale == u"POSIX")
        return {};
    QStringList languages;
    for (const QString& language : qEnvironmentVariable("LANGUAGE").split(u':'))
        if (!language.isEmpty())
            languages.append(language);
    if (languages.isEmpty() && !locale.isEmpty())
        languages.append(locale);
    if (languages.isEmpty()) {
        for (const QString& tag : QLocale::system().uiLanguages()) {
            const QString name = posixLocaleName(tag);
            if (name != u"C" && !languages.contains(name))
                languages.append(name);
        }
    }
    return languages;
}

std::optional<InstalledApp> XdgApplicationCatalog::application(std::string_view id) const {
    const DesktopEntry* found = entry(id);
    if (!found)
        return std::nullopt;
    return InstalledApp{found->id, found->location, found->name};
}

std::vector<InstalledApp> XdgApplicationCatalog::applications() const {
    std::vector<InstalledApp> apps;
    for (const DesktopEntry& installed : m_index.entries)
        if (!installed.noDisplay)
            apps.push_back(InstalledApp{installed.id, installed.location, installed.name});
    // The names are in the first language's words, so they sort by its rules.
    QCollator collator(m_languages.isEmpty() ? QLocale() : QLocale(m_languages.front()));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(apps.begin(), apps.end(), [&](const InstalledApp& a, const InstalledApp& b) {
        return collator.compare(a.displayName, b.displayName) < 0;
    });
    return apps;
}

QIcon XdgApplicationCatalog::icon(const InstalledApp& app) const {
    if (const DesktopEntry* found = entry(app.id); found && !found->icon.isEmpty()) {
        if (QIcon named = iconNamed(found->icon); !named.isNull())
            return named;
    }
    if (m_fallbackIcon.isNull()) {
        m_fallbackIcon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
        if (m_fallbackIcon.isNull())
            m_fallbackIcon = drawnApplicationIcon();
    }
    return m_fallbackIcon;
}

QIcon XdgApplicationCatalog::iconNamed(const QString& name) const {
    if (QDir::isAbsolutePath(name))
        return imageFileIcon(name);
    if (name.contains(u'/'))
        return {};
    if (QIcon themed = QIcon::fromTheme(name); !themed.isNull())
        return themed;
    // Older entries name a file in pixmaps/, the last place of the icon theme search
    // path, sometimes with its extension.
    QStringList fileNames;
    for (const char* extension : {".png", ".svg", ".xpm"}) {
        if (name.endsWith(QLatin1String(extension))) {
            fileNames = QStringList{name};
            break;
        }
        fileNames.append(name + QLatin1String(extension));
    }
    for (const QString& dataDir : m_dataDirs) {
        for (const QString& fileName : fileNames) {
            if (QIcon pixmap = imageFileIcon(dataDir + QStringLiteral("/pixmaps/") + fileName);
                !pixmap.isNull())
                return pixmap;
        }
    }
    return {};
}

std::optional<std::string> XdgApplicationCatalog::idForLocation(const QString& location) const {
    const QFileInfo info(location);
    if (!location.endsWith(kSuffix) || !info.isFile())
        return std::nullopt;
    // Resolve the folders but not the file: installed entries are often symlinks to
    // files elsewhere, and the link's name is what makes the ID.
    const QString path =
        QFileInfo(info.absolutePath()).canonicalFilePath() + u'/' + info.fileName();
    for (qsizetype dataDir = 0; dataDir < m_dataDirs.size(); ++dataDir) {
        const QString applications =
            QFileInfo(m_dataDirs.at(dataDir) + QStringLiteral("/applications")).canonicalFilePath();
        if (applications.isEmpty() || !path.startsWith(applications + u'/'))
            continue;
        const QString relativePath = path.mid(applications.size() + 1);
        std::string id = idForRelativePath(relativePath);
        const auto holder = m_index.holders.find(id);
        if (holder == m_index.holders.end() || holder->second != Holder{dataDir, relativePath} ||
            !entry(id))
            return std::nullopt;
        return id;
    }
    std::string id = idForRelativePath(info.fileName());
    if (!entry(id))
        return std::nullopt;
    return id;
}

const DesktopEntry* XdgApplicationCatalog::entry(std::string_view id) const {
    const auto& entries = m_index.entries;
    const auto found = std::lower_bound(
        entries.begin(), entries.end(), id,
        [](const DesktopEntry& entry, std::string_view wanted) { return entry.id < wanted; });
    return found != entries.end() && found->id == id ? &*found : nullptr;
}

void XdgApplicationCatalog::refresh() {
    m_rescanDelay.stop();
    ++m_scans;
    adopt(scan(m_dataDirs, m_languages, m_index.files));
}

void XdgApplicationCatalog::refreshInBackground() {
    m_rescanDelay.stop();
    if (m_background.valid()) {
        m_rescanAgain = true;
        return;
    }
    const quint64 number = ++m_scans;
    m_background = std::async(std::launch::async, [this, number, dataDirs = m_dataDirs,
                                                   languages = m_languages, known = m_index.files] {
        auto index = std::make_shared<Index>(scan(dataDirs, languages, known));
        // The destructor waits for this thread, so the catalog is still there to post to;
        // a post it has not handled when it goes is dropped with it.
        QMetaObject::invokeMethod(
            this,
            [this, number, index] {
                m_background.get();
                if (number == m_scans)
                    adopt(std::move(*index));
                if (std::exchange(m_rescanAgain, false))
                    refreshInBackground();
            },
            Qt::QueuedConnection);
    });
}

void XdgApplicationCatalog::adopt(Index index) {
    watch(index.folders);
    if (index.skipped != m_index.skipped && index.skipped > 0)
        qCDebug(lcApplications) << index.skipped
                                << "desktop entries hold an ID but are not applications";
    const bool differs = index.entries != m_index.entries;
    m_index = std::move(index);
    if (differs)
        emit changed();
}

XdgApplicationCatalog::Index XdgApplicationCatalog::scan(const QStringList& dataDirs,
                                                         const QStringList& languages,
                                                         std::shared_ptr<const ReadFiles> known) {
    Index index;
    ReadFiles files;
    // Links may lead from one applications/ folder into another, never elsewhere: a link to
    // "/" or to a large tree would be walked and watched whole.
    QStringList roots;
    for (const QString& dataDir : dataDirs) {
        const QString root =
            QFileInfo(dataDir + QStringLiteral("/applications")).canonicalFilePath();
        if (!root.isEmpty())
            roots.append(root + u'/');
    }
    for (qsizetype dataDir = 0; dataDir < dataDirs.size(); ++dataDir) {
        const QString applications = dataDirs.at(dataDir) + QStringLiteral("/applications");
        if (!QFileInfo(applications).isDir()) {
            // Watched only until it has an applications/ folder: data folders such as
            // ~/.local/share change all the time for other reasons.
            if (QFileInfo(dataDirs.at(dataDir)).isDir())
                index.folders.append(dataDirs.at(dataDir));
            continue;
        }

        std::vector<FoundFile> found;
        QSet<QString> walked;
        walk(applications, applications, roots, 0, walked, index.folders, found);
        // "a/b.desktop" and "a-b.desktop" share an ID; sorting makes the choice stable.
        std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) {
            return a.relativePath < b.relativePath;
        });

        for (FoundFile& file : found) {
            std::string id = idForRelativePath(file.relativePath);
            if (index.holders.contains(id))
                continue;
            index.holders.emplace(id, Holder{dataDir, file.relativePath});
            const QString path = applications + u'/' + file.relativePath;
            ReadFile read;
            if (const auto before = known->find(path);
                before != known->end() && before->second.stamp == file.stamp) {
                read = before->second;
                ++index.report.unchanged;
            } else {
                read = ReadFile{std::move(file.stamp), readEntry(path, std::move(id), languages)};
                ++index.report.read;
            }
            std::optional<DesktopEntry> entry = read.entry;
            files.emplace(path, std::move(read));
            if (!entry) {
                ++index.skipped;
                continue;
            }
            if (!entry->tryExec.isEmpty() && ExecCommand::findProgram(entry->tryExec).isEmpty())
                continue;
            index.entries.push_back(std::move(*entry));
        }
    }
    std::sort(index.entries.begin(), index.entries.end(),
              [](const DesktopEntry& a, const DesktopEntry& b) { return a.id < b.id; });
    index.files = std::make_shared<const ReadFiles>(std::move(files));
    return index;
}

void XdgApplicationCatalog::walk(const QString& folder, const QString& applications,
                                 const QStringList& roots, int depth, QSet<QString>& walked,
                                 QStringList& folders, std::vector<FoundFile>& files) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // Each folder once, however many links lead to it (a link to a parent is a loop), and
    // never more than a desktop plausibly has: every folder walked is also watched.
    if (canonical.isEmpty() || walked.contains(canonical) || depth > kMaxDepth ||
        walked.size() >= kMaxFolders)
        return;
    walked.insert(canonical);
    folders.append(folder);
    const QFileInfoList children =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& child : children) {
        const QString path = child.filePath();
        if (child.isDir()) {
            const QString target = child.canonicalFilePath() + u'/';
            const bool inside =
                std::any_of(roots.begin(), roots.end(),
                            [&target](const QString& root) { return target.startsWith(root); });
            if (!child.isSymLink() || inside)
                walk(path, applications, roots, depth + 1, walked, folders, files);
        } else if (child.isFile() && path.endsWith(kSuffix)) {
            if (auto stamp = Stamp::of(path))
                files.push_back(FoundFile{path.mid(applications.size() + 1), *stamp});
        }
    }
}

std::optional<XdgApplicationCatalog::Stamp> XdgApplicationCatalog::Stamp::of(const QString& path) {
    // stat() itself: QFileInfo gives times in local time, and converting those back looks
    // at the time zone file for each of thousands of files.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    constexpr qint64 kNs = 1'000'000'000;
    return Stamp{static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino),
                 static_cast<qint64>(status.st_size),
                 static_cast<qint64>(status.st_mtim.tv_sec) * kNs + status.st_mtim.tv_nsec,
                 static_cast<qint64>(status.st_ctim.tv_sec) * kNs + status.st_ctim.tv_nsec};
}

void XdgApplicationCatalog::watch(const QStringList& folders) {
    const QStringList watchedList = m_watcher.directories();
    const QSet<QString> watched(watchedList.begin(), watchedList.end());
    const QSet<QString> wanted(folders.begin(), folders.end());
    const QSet<QString> stale = watched - wanted;
    const QSet<QString> added = wanted - watched;
    if (!stale.isEmpty())
        m_watcher.removePaths(stale.values());
    if (!added.isEmpty())
        m_watcher.addPaths(added.values());
}

} // namespace corvane::xdg
