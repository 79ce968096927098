/*
 * Runs XdgApplicationCatalog against real files in a temporary folder, covering scanning, masking,
 * localised names, icons, file lookup and rescans. Most tests follow one path: write() puts
 * desktop files below a home or system data folder, catalog() then scans them, and the assertions
 * read entries(), applications() or a single id. The order counts, since a file written after
 * catalog() is seen only once a rescan has run. The last two tests need no files; they set
 * environment variables through Environment, which restores them, and check the folders and
 * languages derived from them.
 */
#include "platform/xdg/XdgApplicationCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace corvane::xdg {
namespace {

// Builds the smallest file the catalog accepts as an application. The extra text lands in the same
// [Desktop Entry] group, after Exec, so it can add keys but not come before the others.
QByteArray application(const QByteArray& name, const QByteArray& extra = {}) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=app\n" + extra;
}

// Keeps the order of the input, so comparing the result with a literal list checks the sorting
// along with the contents.
std::vector<std::string> ids(const std::vector<InstalledApp>& apps) {
    std::vector<std::string> result;
    for (const auto& app : apps)
        result.push_back(app.id);
    return result;
}

std::vector<std::string> ids(const std::vector<DesktopEntry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries)
        result.push_back(entry.id);
    return result;
}

// Two data folders, the user's ahead of the system's, and a third that does not exist.
class XdgApplicationCatalogTest : public testing::Test {
protected:
    // Neither data folder exists until write() or mkpath() creates it, so a test that writes only
    // to one also covers the absence of the other.
    QString home() const { return m_root.filePath("home"); }
    QString system() const { return m_root.filePath("system"); }

    // Creates or overwrites a file below the applications folder of a data folder and returns its
    // path. The file is closed when the function returns, so its contents are on disk before the
    // next scan. The checks are EXPECT and not ASSERT because gtest's ASSERT macros work only in
    // functions returning void.
    QString write(const QString& dataDir, const QString& relativePath, const QByteArray& contents) {
        const QString path = dataDir + "/applications/" + relativePath;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    // Each call makes a new catalog that scans the files as they are at that moment, with home
    // ahead of system. Without languages, names stay unlocalised.
    std::unique_ptr<XdgApplicationCatalog> catalog(const QStringList& languages = {}) const {
        return std::make_unique<XdgApplicationCatalog>(
            QStringList{home(), system(), m_root.filePath("missing")}, languages);
    }

    // gtest makes a new fixture for each test, so each one starts with an empty folder, deleted
    // with its contents at the end. Catalogs are locals of the test body and are gone before it.
    QTemporaryDir m_root;
};

// Ids come from the path below the applications folder with slashes turned into dashes:
// a/b/c.desktop becomes a-b-c. The list is sorted by id, not by folder or by name.
TEST_F(XdgApplicationCatalogTest, TheFirstFolderHoldingAnIdWinsAndSubfoldersFormIds) {
    const QString homeEditor = write(home(), "editor.desktop", application("Home Editor"));
    write(system(), "editor.desktop", application("System Editor"));
    write(system(), "kde/dolphin.desktop", application("Dolphin"));
    write(system(), "a/b/c.desktop", application("Deep"));
    write(system(), "readme.txt", application("Not an entry"));

    const auto apps = catalog();
    EXPECT_EQ(ids(apps->entries()), (std::vector<std::string>{"a-b-c", "editor", "kde-dolphin"}));
    // The location must be the home file, which proves that the whole entry comes from the first
    // folder and not just its name.
    EXPECT_EQ(apps->application("editor"), (InstalledApp{"editor", homeEditor, "Home Editor"}));
    ASSERT_NE(apps->entry("kde-dolphin"), nullptr);
    EXPECT_EQ(apps->entry("kde-dolphin")->name, "Dolphin");
    // An entry in a subfolder does not answer to its bare file name.
    EXPECT_EQ(apps->application("dolphin"), std::nullopt);
    EXPECT_EQ(apps->entry("readme"), nullptr);
}

// The first file with an id settles that id even if it turns out unusable; the scan must not fall
// back to the system copy. This is how a user can hide a system application.
TEST_F(XdgApplicationCatalogTest, AWinningFileThatIsNotAnInstalledApplicationMasksLaterOnes) {
    // The junk literal is split because a hex escape takes in all hex digits that follow, and the
    // E would become part of \x7f. Its length is given so that the final zero byte is kept.
    const std::pair<QString, QByteArray> masks[] = {
        {"hidden", application("Hidden", "Hidden=true\n")},
        {"link", "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n"},
        {"nameless", "[Desktop Entry]\nType=Application\nExec=app\n"},
        {"junk", QByteArray("\x7f"
                            "ELF\x02\x01\x01\x00",
                            8)},
        {"uninstalled", application("Gone", "TryExec=corvane-no-such-program\n")},
    };
    for (const auto& [id, contents] : masks) {
        write(home(), id + ".desktop", contents);
        write(system(), id + ".desktop", application("System copy"));
    }
    // An unmasked entry shows that the list is short because of the masks, not because the system
    // folder went unread.
    write(system(), "kept.desktop", application("Kept"));

    const auto apps = catalog();
    EXPECT_EQ(ids(apps->entries()), std::vector<std::string>{"kept"});
}

// A TryExec with a leading slash is checked as a path and a bare name is searched for in PATH. A
// relative path with a slash, such as "bin/sh", counts as not installed, and so does a folder,
// although folders usually carry execute permission.
TEST_F(XdgApplicationCatalogTest, TryExecDecidesWhetherAnEntryIsInstalled) {
    // QFile creates files without execute permission, so this one exists but cannot be run.
    const QString dataFile = write(home(), "data.bin", "not a program");
    const std::pair<const char*, QString> present[] = {
        {"absolute", "/bin/sh"},
        {"in-path", "sh"},
        {"empty", ""},
    };
    const std::pair<const char*, QString> absent[] = {
        {"missing-absolute", m_root.filePath("nowhere/app")},
        {"missing-in-path", "corvane-no-such-program"},
        {"not-executable", dataFile},
        {"a-folder", m_root.path()},
        {"relative", "bin/sh"},
    };
    for (const auto& [id, tryExec] : present)
        write(home(), QString(id) + ".desktop", application(id, "TryExec=" + tryExec.toUtf8()));
    for (const auto& [id, tryExec] : absent)
        write(home(), QString(id) + ".desktop", application(id, "TryExec=" + tryExec.toUtf8()));

    const auto apps = catalog();
    EXPECT_EQ(ids(apps->entries()), (std::vector<std::string>{"absolute", "empty", "in-path"}));
}

// "de_DE.UTF-8" finds the key Name[de], so country and encoding may be dropped to reach a
// translation. With no French key the plain Name is used.
TEST_F(XdgApplicationCatalogTest, NamesAreLocalisedForTheGivenLanguages) {
    write(home(), "editor.desktop", application("Text Editor", "Name[de]=Texteditor\n"));
    EXPECT_EQ(catalog({"de_DE.UTF-8"})->application("editor")->displayName, "Texteditor");
    EXPECT_EQ(catalog({"fr_FR.UTF-8"})->application("editor")->displayName, "Text Editor");
}

// Sorting ignores case and compares numbers by value: beta comes before Zeta, and Item 9 before
// Item 10, where a plain byte comparison would reverse both pairs. "Aaa helper" would come first
// if it were listed.
TEST_F(XdgApplicationCatalogTest, PickableApplicationsAreSortedByNameWithoutNoDisplayOnes) {
    write(home(), "b.desktop", application("beta"));
    write(home(), "z.desktop", application("Zeta"));
    write(system(), "a.desktop", application("Alpha"));
    write(system(), "item10.desktop", application("Item 10"));
    write(system(), "item9.desktop", application("Item 9"));
    write(system(), "helper.desktop", application("Aaa helper", "NoDisplay=true\n"));

    const auto apps = catalog({"en_GB.UTF-8"});
    EXPECT_EQ(ids(apps->applications()),
              (std::vector<std::string>{"a", "b", "item9", "item10", "z"}));
    // NoDisplay removes an entry only from the list for picking; looking it up by id must still
    // work, for instance to name a running window.
    ASSERT_TRUE(apps->application("helper"));
    EXPECT_EQ(apps->application("helper")->displayName, "Aaa helper");
    ASSERT_NE(apps->entry("helper"), nullptr);
    EXPECT_TRUE(apps->entry("helper")->noDisplay);
}

// A file inside a data folder stands for its id only if it is the one that won that id, so the
// shadowed system copy gives nothing. A file elsewhere is matched by its file name against the
// known ids.
TEST_F(XdgApplicationCatalogTest, MapsADroppedFileToTheIdItStandsFor) {
    const QString winner = write(home(), "editor.desktop", application("Editor"));
    const QString shadowed = write(system(), "editor.desktop", application("Editor"));
    const QString nested = write(system(), "kde/dolphin.desktop", application("Dolphin"));
    const QString hidden = write(home(), "gone.desktop", application("Gone", "Hidden=true\n"));
    write(system(), "gone.desktop", application("Gone"));
    QDir(m_root.path()).mkpath("Desktop");
    // Every such file says "Copy" inside, so a match can come only from its name. The files are
    // made while the table is built, after the scan.
    const auto elsewhere = [&](const QString& name) {
        QFile file(m_root.filePath("Desktop/" + name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(application("Copy"));
        return file.fileName();
    };

    const auto apps = catalog();
    // The second row reaches the winner through "." and ".." parts, so paths must be normalised
    // before they are compared. "dolphin.desktop" fails because the id is kde-dolphin, and
    // "gone.desktop" because its id is masked.
    const std::pair<QString, std::optional<std::string>> cases[] = {
        {winner, "editor"},
        {home() + "/./applications/../applications/editor.desktop", "editor"},
        {shadowed, std::nullopt},
        {nested, "kde-dolphin"},
        {hidden, std::nullopt},
        {elsewhere("editor.desktop"), "editor"},
        {elsewhere("kde-dolphin.desktop"), "kde-dolphin"},
        {elsewhere("dolphin.desktop"), std::nullopt},
        {elsewhere("gone.desktop"), std::nullopt},
        {elsewhere("editor.txt"), std::nullopt},
        {m_root.filePath("Desktop/missing.desktop"), std::nullopt},
    };
    for (const auto& [path, id] : cases)
        EXPECT_EQ(apps->idForLocation(path), id) << path.toStdString();
}

// A linked folder is followed only if its target lies within one of the applications folders and
// does not lead back into a loop; a link to a single file is accepted wherever the target is.
TEST_F(XdgApplicationCatalogTest, LinksToFoldersStayWithinTheApplicationFolders) {
    write(home(), "editor.desktop", application("Editor"));
    write(system(), "kde/dolphin.desktop", application("Dolphin"));
    const QString outside = m_root.filePath("outside");
    QDir().mkpath(outside + "/deep");
    QFile entry(outside + "/deep/tool.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(application("Tool"));
    // The QFile lives until the end of the test, so without this its buffered contents might not
    // be on disk when the catalog scans.
    entry.close();
    const QString links = home() + "/applications/";
    // Out of the data folders (a large tree, or the whole file system), back into itself
    // (a loop), into the other data folder, and a single entry kept elsewhere.
    ASSERT_TRUE(QFile::link(outside, links + "elsewhere"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), links + "root"));
    ASSERT_TRUE(QFile::link(home() + "/applications", links + "loop"));
    ASSERT_TRUE(QFile::link(system() + "/applications/kde", links + "shared"));
    ASSERT_TRUE(QFile::link(outside + "/deep/tool.desktop", links + "tool.desktop"));

    const auto apps = catalog();
    // The linked folder gives its file a second id, shared-dolphin, from the link's own name. Had
    // the link to the outside folder been followed, elsewhere-deep-tool would be listed too.
    EXPECT_EQ(ids(apps->entries()),
              (std::vector<std::string>{"editor", "kde-dolphin", "shared-dolphin", "tool"}));
}

// Covers the constructor that takes a FirstScan, which is given the folders and languages before
// the catalog exists. The result must equal that of an ordinary catalog, and the German name shows
// that the languages arrived.
TEST_F(XdgApplicationCatalogTest, AScanBegunAheadMakesTheSameCatalogWithItsFoldersAndLanguages) {
    write(home(), "editor.desktop", application("Editor", "Name[de]=Bearbeiter\n"));
    write(system(), "editor.desktop", application("System Editor"));
    write(system(), "kde/dolphin.desktop", application("Dolphin"));
    const QStringList dataDirs{home(), system(), m_root.filePath("missing")};

    XdgApplicationCatalog ahead(XdgApplicationCatalog::FirstScan(dataDirs, {"de"}));
    EXPECT_EQ(ahead.entries(), catalog({"de"})->entries());
    EXPECT_EQ(ahead.application("editor")->displayName, "Bearbeiter");

    // Later scans look where the first one looked.
    write(home(), "new.desktop", application("New"));
    ahead.refresh();
    EXPECT_TRUE(ahead.application("new"));
}

// Counts signals over several rescans: one for each refresh that alters the entries, however many
// files changed, and none otherwise. The count is read straight after refresh(), so the signal
// must be emitted before that call returns.
TEST_F(XdgApplicationCatalogTest, RefreshNoticesChangesAndSignalsOnlyRealOnes) {
    write(system(), "editor.desktop", application("Editor"));
    const auto apps = catalog();
    int changed = 0;
    QObject::connect(apps.get(), &ApplicationCatalog::changed, [&] { ++changed; });

    apps->refresh();
    EXPECT_EQ(changed, 0);

    // A folder that did not exist when the catalog was made.
    const QString added = write(home(), "tools/new.desktop", application("New"));
    // A link is no application and adds nothing to the entries, so the single signal below is due
    // to new.desktop.
    write(home(), "notes.desktop", "[Desktop Entry]\nType=Link\nName=Notes\nURL=x\n");
    apps->refresh();
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(apps->application("tools-new"));

    // Hides the system editor with a masking file. As the other application is removed as well,
    // the entries end up empty, though the system file is still there.
    write(home(), "editor.desktop", application("Editor", "Hidden=true\n"));
    ASSERT_TRUE(QFile::remove(added));
    apps->refresh();
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(apps->entries(), std::vector<DesktopEntry>{});

    write(home(), "unrelated.desktop", "[Desktop Entry]\nType=Directory\nName=Folder\n");
    apps->refresh();
    EXPECT_EQ(changed, 2);
}

// Uses the counters of lastScan() to prove that a rescan reuses what it knows about untouched
// files, including those that gave no entry.
TEST_F(XdgApplicationCatalogTest, ARescanReadsOnlyTheFilesThatChanged) {
    write(system(), "editor.desktop", application("Editor"));
    write(system(), "viewer.desktop", application("Viewer"));
    write(system(), "broken.desktop", "not an entry");
    const QString relinked = home() + "/applications/linked.desktop";
    // QFile::link does not create missing folders, and nothing has been written to home yet.
    ASSERT_TRUE(QDir().mkpath(home() + "/applications"));
    const QString first = write(system(), "first.desktop", application("First"));
    const QString second = write(system(), "second.desktop", application("Second"));
    ASSERT_TRUE(QFile::link(first, relinked));
    const auto apps = catalog();
    // Five files in system and the link in home; broken.desktop counts, as it had to be read to be
    // rejected.
    EXPECT_EQ(apps->lastScan().read, 6);

    write(system(), "editor.desktop", application("Editor 2"));
    write(home(), "new.desktop", application("New"));
    // The old link has to go first, since QFile::link does not replace an existing file. Neither
    // target changes here, so the scan must notice that the link now leads to another file.
    ASSERT_TRUE(QFile::remove(relinked) && QFile::link(second, relinked));
    apps->refresh();
    // Read again are editor, new and linked; viewer, broken, first and second are left alone,
    // which makes the seven files now present.
    EXPECT_EQ(apps->lastScan().read, 3);
    EXPECT_EQ(apps->lastScan().unchanged, 4);
    EXPECT_EQ(apps->application("editor")->displayName, "Editor 2");
    EXPECT_EQ(apps->application("linked")->displayName, "Second");
    EXPECT_TRUE(apps->application("new"));
    // Unchanged files keep what they held, whether an application or not.
    EXPECT_EQ(ids(apps->entries()),
              (std::vector<std::string>{"editor", "first", "linked", "new", "second", "viewer"}));
}

// The result of a background scan reaches the catalog through the event loop, so the test sees it
// only once it waits. Until then the old entries stay in use.
TEST_F(XdgApplicationCatalogTest, AChangedFolderIsRescannedOnAnotherThread) {
    write(system(), "editor.desktop", application("Editor"));
    const auto apps = catalog();
    QSignalSpy changed(apps.get(), &ApplicationCatalog::changed);

    write(system(), "tools/new.desktop", application("New"));
    // The rescan is under way or yet to begin; the catalog answers as it was meanwhile.
    apps->refreshInBackground();
    EXPECT_FALSE(apps->application("tools-new"));
    // QSignalSpy::wait runs an event loop for up to five seconds and reports only signals that
    // arrive during the wait, so a signal emitted before this line would make it fail.
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_TRUE(apps->application("tools-new"));

    // Changes the watcher sees, in a folder the last scan found, and during a rescan.
    write(system(), "tools/other.desktop", application("Other"));
    apps->refreshInBackground();
    // Written after the rescan was asked for, so that scan may or may not include it. If it does
    // not, a further one has to follow.
    write(home(), "late.desktop", application("Late"));
    // Polls for the outcome instead of counting signals, because one or two rescans may be needed
    // before the late file shows up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return apps->application("late").has_value(); }, 5000));
    EXPECT_TRUE(apps->application("tools-other"));
}

// Gives each way of finding an icon its own colour, red for an absolute path and blue for the
// pixmaps folder, so the colour tells which file was used. Entries whose icon cannot be loaded,
// and even an id that is not installed, must still yield something to draw.
TEST_F(XdgApplicationCatalogTest, IconsComeFromPathsThemesOrPixmapsAndAreNeverNull) {
    const auto image = [&](const QString& path, QColor color) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage pixels(16, 16, QImage::Format_ARGB32);
        pixels.fill(color);
        EXPECT_TRUE(pixels.save(path, "PNG"));
        return path;
    };
    const QString red = image(m_root.filePath("icons/red.png"), Qt::red);
    image(system() + "/pixmaps/blue-app.png", Qt::blue);
    write(home(), "path.desktop", application("Path", "Icon=" + red.toUtf8() + "\n"));
    write(home(), "pixmap.desktop", application("Pixmap", "Icon=blue-app\n"));
    write(home(), "pixmap-ext.desktop", application("Pixmap", "Icon=blue-app.png\n"));
    write(home(), "unknown.desktop", application("Unknown", "Icon=corvane-no-such-icon\n"));
    write(home(), "none.desktop", application("None"));
    write(home(), "missing-file.desktop",
          application("Missing", "Icon=" + m_root.filePath("icons/none.png").toUtf8() + "\n"));
    write(home(), "not-image.desktop",
          application("Text", "Icon=" + write(home(), "x.txt", "text").toUtf8() + "\n"));
    const auto apps = catalog();

    // Passes only an id, so the catalog has to find the icon through its own entry. The middle
    // pixel of the 16 by 16 image is enough, as the images are filled with one colour. QPixmap
    // requires a QGuiApplication.
    const auto centre = [&](const std::string& id) {
        const QIcon icon = apps->icon(InstalledApp{id, {}, {}});
        EXPECT_FALSE(icon.isNull()) << id;
        const QPixmap pixmap = icon.pixmap(QSize(16, 16));
        EXPECT_FALSE(pixmap.isNull()) << id;
        return pixmap.toImage().pixelColor(8, 8);
    };
    EXPECT_EQ(centre("path"), QColor(Qt::red));
    EXPECT_EQ(centre("pixmap"), QColor(Qt::blue));
    EXPECT_EQ(centre("pixmap-ext"), QColor(Qt::blue));
    for (const char* id : {"unknown", "none", "missing-file", "not-image", "not-installed"})
        centre(id);
}

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    // A null value removes the variable, which differs from setting it to an empty text. Names
    // should not repeat within one list, as the old values are put back in the order they were
    // saved.
    Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            // Has to come before the change below. The flag is needed because qgetenv returns an
            // empty array both for an unset variable and for an empty one.
            m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    ~Environment() {
        for (const auto& saved : m_saved) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }
    // A copy would put the old values back a second time, possibly in the middle of another test.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    struct Saved {
        // Only the pointer is kept, so the name must outlive the object; string literals do.
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    std::vector<Saved> m_saved;
};

// Relative folders are ignored, and if nothing usable remains the defaults apply: .local/share
// below HOME, then the two system folders.
TEST(XdgApplicationCatalogEnvironment, DataDirsFollowTheBaseDirectoryDefaults) {
    struct Case {
        const char* dataHome;
        const char* dataDirs;
        QStringList expected;
    };
    const QStringList defaults{"/usr/local/share", "/usr/share"};
    // In the last row "/data/home/" loses its final slash. From the list, "/a" is kept, the empty
    // and relative parts are dropped, "/b/../c" becomes "/c", and the second "/a" and "/data/home"
    // are left out as duplicates, which gives /data/home, /a, /c.
    const Case cases[] = {
        {nullptr, nullptr, QStringList{"/home/me/.local/share"} + defaults},
        {"", "", QStringList{"/home/me/.local/share"} + defaults},
        {"relative/share", "relative:also/relative",
         QStringList{"/home/me/.local/share"} + defaults},
        {"/data/home/", "/a::relative:/b/../c:/a:/data/home",
         QStringList{"/data/home", "/a", "/c"}},
    };
    for (const auto& c : cases) {
        // Must be a named variable: a temporary would restore the old values before the check
        // below runs.
        const Environment environment{
            {"HOME", "/home/me"}, {"XDG_DATA_HOME", c.dataHome}, {"XDG_DATA_DIRS", c.dataDirs}};
        EXPECT_EQ(XdgApplicationCatalog::dataDirsFromEnvironment(), c.expected)
            << (c.dataHome ? c.dataHome : "(unset)") << " "
            << (c.dataDirs ? c.dataDirs : "(unset)");
    }
}

// LC_ALL comes before LC_MESSAGES, and that before LANG. The locale found this way is used unless
// LANGUAGE gives a list, which then replaces it.
TEST(XdgApplicationCatalogEnvironment, LanguagesFollowGettextPrecedence) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        QStringList expected;
    };
    // LANGUAGE has no effect when the locale is C, as in the rows with "C" and "C.UTF-8", where
    // the result is empty despite "pt_BR". "POSIX" in LC_MESSAGES likewise ends the search and
    // does not fall through to the German LANG. Empty parts of "pt_BR:pt::" are dropped.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", {"de_DE.UTF-8"}},
        {nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", {"fr_FR.UTF-8"}},
        {nullptr, "sr_RS@latin", "fr_FR.UTF-8", "de_DE.UTF-8", {"sr_RS@latin"}},
        {"pt_BR:pt::", "", "", "de_DE.UTF-8", {"pt_BR", "pt"}},
        {"pt_BR", "C", nullptr, "de_DE.UTF-8", {}},
        {"pt_BR", nullptr, nullptr, "C.UTF-8", {}},
        {nullptr, nullptr, "POSIX", "de_DE.UTF-8", {}},
    };
    for (const auto& c : cases) {
        // Sets or removes all four variables in every row, so the locale of the machine running
        // the test cannot affect the result.
        const Environment environment{{"LANGUAGE", c.language},
                                      {"LC_ALL", c.lcAll},
                                      {"LC_MESSAGES", c.lcMessages},
                                      {"LANG", c.lang}};
        EXPECT_EQ(XdgApplicationCatalog::languagesFromEnvironment(), c.expected)
            << c.expected.join(':').toStdString();
    }
}

} // namespace
} // namespace corvane::xdg
