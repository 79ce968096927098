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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::xdg {

// The applications installed as desktop entries in the XDG data folders. The index is
// built at construction and rebuilt when an applications/ folder changes.
class XdgApplicationCatalog final : public ApplicationCatalog {
    Q_OBJECT

    // Which file holds a desktop-file ID: the first data folder that has one wins, even
    // when that file is hidden or not an application.
    struct Holder {
        qsizetype dataDir = 0;
        QString relativePath;

        friend bool operator==(const Holder&, const Holder&) = default;
    };

    struct Index {
        std::vector<DesktopEntry> entries;
        std::map<std::string, Holder, std::less<>> holders;
        QStringList folders; // to watch for changes
        int skipped = 0;     // files holding an ID that did not parse as an application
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

    // Rescans now; emits changed() when the installed entries differ from before.
    void refresh();

private:
    void followChanges();
    // Takes a scan's result in place of the index it has.
    void adopt(Index index);
    // Safe on any thread: it reads files only.
    static Index scan(const QStringList& dataDirs, const QStringList& languages);
    // Collects the folders and the desktop files (relative to `applications`) of `folder`
    // and below, following links to folders only within `roots`.
    static void walk(const QString& folder, const QString& applications, const QStringList& roots,
                     int depth, QSet<QString>& walked, QStringList& folders,
                     QStringList& relativePaths);
    void watch(const QStringList& folders);
    QIcon iconNamed(const QString& name) const;

    QStringList m_dataDirs;
    QStringList m_languages;
    Index m_index;
    QFileSystemWatcher m_watcher;
    // A package install writes many files at once; this turns them into one rescan.
    QTimer m_rescanDelay;
    mutable QIcon m_fallbackIcon;
};

} // namespace corvane::xdg
