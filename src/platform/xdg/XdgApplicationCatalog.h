#pragma once

#include "platform/ApplicationCatalog.h"
#include "platform/xdg/DesktopEntry.h"

#include <QFileSystemWatcher>
#include <QIcon>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::xdg {

// The applications installed as desktop entries in the XDG data folders. The index is
// built at construction and rebuilt when an applications/ folder changes: on another
// thread, reading again only the files that changed, so that a system with thousands of
// entries does not stall the bar at every package install.
class XdgApplicationCatalog final : public ApplicationCatalog {
    Q_OBJECT

    // Which file holds a desktop-file ID: the first data folder that has one wins, even
    // when that file is hidden or not an application.
    struct Holder {
        qsizetype dataDir = 0;
        QString relativePath;

        friend bool operator==(const Holder&, const Holder&) = default;
    };

    // What a file looked like when it was read, and what it held: an unchanged file is
    // not read again.
    struct Stamp {
        // Of the file a link leads to: a link pointed elsewhere has another inode.
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 statusChangedNs = 0;

        // Nothing when the file cannot be looked at.
        static std::optional<Stamp> of(const QString& path);
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct ReadFile {
        Stamp stamp;
        std::optional<DesktopEntry> entry; // nothing: not an application
    };
    using ReadFiles = std::map<QString, ReadFile>;

public:
    // How the last scan went: how many files it read, and how many it took as they were.
    struct ScanReport {
        int read = 0;
        int unchanged = 0;
    };

private:
    struct Index {
        std::vector<DesktopEntry> entries;
        std::map<std::string, Holder, std::less<>> holders;
        QStringList folders; // to watch for changes
        int skipped = 0;     // files holding an ID that did not parse as an application
        // By path; shared with a rescan on another thread, which only reads it.
        std::shared_ptr<const ReadFiles> files = std::make_shared<ReadFiles>();
        ScanReport report;
    };

public:
    // The catalog's first scan, begun on another thread before the catalog is made: a
    // start has other work for its main thread meanwhile.
    class FirstScan {
    public:
        FirstScan(const QStringList& dataDirs, QStringList languages);

    private:
        friend class XdgApplicationCatalog;
        QStringList m_dataDirs;
        QStringList m_languages;
        std::future<Index> m_index;
    };

    // `dataDirs` in priority order ($XDG_DATA_HOME first, then $XDG_DATA_DIRS); `languages`
    // as parseDesktopEntry takes them.
    XdgApplicationCatalog(const QStringList& dataDirs, QStringList languages,
                          QObject* parent = nullptr);
    // Waits for the scan if it has not ended yet.
    explicit XdgApplicationCatalog(FirstScan first, QObject* parent = nullptr);
    // Waits for a rescan under way: it reads files only, and ends soon.
    ~XdgApplicationCatalog() override;

    // The data folders the XDG Base Directory defaults give for this environment.
    static QStringList dataDirsFromEnvironment();
    // The user's message languages, best first (LANGUAGE, else LC_ALL, LC_MESSAGES or
    // LANG; the system locale's UI languages when none is set; none for the C locale).
    static QStringList languagesFromEnvironment();

    std::optional<InstalledApp> application(std::string_view id) const override;
    std::vector<InstalledApp> applications() const override;
    QIcon icon(const InstalledApp& app) const override;
    std::optional<std::string> idForLocation(const QString& location) const override;

    // Every installed entry, NoDisplay ones included, sorted by ID: what windows are
    // matched against.
    const std::vector<DesktopEntry>& entries() const { return m_index.entries; }
    const DesktopEntry* entry(std::string_view id) const;

    // Rescans now, on this thread; emits changed() when the installed entries differ
    // from before.
    void refresh();
    // Rescans on another thread, as a change in a folder does; changed() follows on this
    // thread when the entries differ.
    void refreshInBackground();
    const ScanReport& lastScan() const { return m_index.report; }

private:
    struct FoundFile {
        QString relativePath;
        Stamp stamp;
    };

    void followChanges();
    // Takes a scan's result in place of the index it has.
    void adopt(Index index);
    // Safe on any thread: it reads files only. Files whose stamp is the one in `known`
    // are taken from there.
    static Index scan(const QStringList& dataDirs, const QStringList& languages,
                      std::shared_ptr<const ReadFiles> known);
    // Collects the folders and the desktop files (relative to `applications`) of `folder`
    // and below, following links to folders only within `roots`.
    static void walk(const QString& folder, const QString& applications, const QStringList& roots,
                     int depth, QSet<QString>& walked, QStringList& folders,
                     std::vector<FoundFile>& files);
    void watch(const QStringList& folders);
    QIcon iconNamed(const QString& name) const;

    QStringList m_dataDirs;
    QStringList m_languages;
    Index m_index;
    QFileSystemWatcher m_watcher;
    // A package install writes many files at once; this turns them into one rescan.
    QTimer m_rescanDelay;
    // The rescan under way on another thread, and whether a change came in meanwhile.
    std::future<void> m_background;
    bool m_rescanAgain = false;
    // Counts the scans begun: a background result older than a scan done since is dropped.
    quint64 m_scans = 0;
    mutable QIcon m_fallbackIcon;
};

} // namespace corvane::xdg
