#include "platform/xdg/GnomeDockSystemDock.h"

#include "platform/PreferencesStore.h"
#include "platform/ProcessRunner.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <array>

namespace corvane {

namespace {

const QString dockSchema = QStringLiteral("org.gnome.shell.extensions.dash-to-dock");

struct DockKey {
    QString name;
    QString rememberedAs;
};

// In the order restore() writes them. "dock-fixed" keeps the dock on screen whatever the
// other two say, so restoring it first brings a fixed dock straight back, and tucking it
// away last takes the dock from shown to hidden without passing through the other modes.
// Tucked away, all three are false. The extension's "autohide" is the showing when the
// pointer reaches the edge, so it too must be off for the dock to stay hidden.
const std::array<DockKey, 3> dockKeys{{
    {QStringLiteral("dock-fixed"), QStringLiteral("systemDockFixedBefore")},
    {QStringLiteral("autohide"), QStringLiteral("systemDockAutohideBefore")},
    {QStringLiteral("intellihide"), QStringLiteral("systemDockIntellihideBefore")},
}};

using DockValues = std::array<bool, dockKeys.size()>;

// `gsettings` on the dock's schema, wherever that was found.
class Gsettings final {
public:
    Gsettings(ProcessRunner& runner, QStringList schemaOptions)
        : m_runner(runner)
        , m_schemaOptions(std::move(schemaOptions)) {}

    bool knowsSchema() {
        const auto result = run({QStringLiteral("list-schemas")});
        if (!result || result->exitCode != 0)
            return false;
        const QList<QByteArray> lines = result->standardOutput.split('\n');
        return std::any_of(lines.begin(), lines.end(), [](const QByteArray& line) {
            return QString::fromUtf8(line.trimmed()) == dockSchema;
        });
    }

    std::optional<bool> get(const QString& key) {
        const auto result = run({QStringLiteral("get"), dockSchema, key});
        if (!result || result->exitCode != 0)
            return std::nullopt;
        const QByteArray value = result->standardOutput.trimmed();
        if (value == "true")
            return true;
        if (value == "false")
            return false;
        return std::nullopt;
    }

    std::optional<DockValues> getAll() {
        DockValues values{};
        for (std::size_t i = 0; i < dockKeys.size(); ++i) {
            const std::optional<bool> value = get(dockKeys[i].name);
            if (!value)
                return std::nullopt;
            values[i] = *value;
        }
        return values;
    }

    void set(const QString& key, bool value) {
        run({QStringLiteral("set"), dockSchema, key,
             value ? QStringLiteral("true") : QStringLiteral("false")});
    }

    void reset(const QString& key) { run({QStringLiteral("reset"), dockSchema, key}); }

private:
    std::optional<ProcessRunner::Result> run(const QStringList& arguments) {
        return m_runner.run(QStringLiteral("gsettings"), m_schemaOptions + arguments);
    }

    ProcessRunner& m_runner;
    QStringList m_schemaOptions;
};

bool isTuckedAwayState(const DockValues& values) {
    return std::none_of(values.begin(), values.end(), [](bool value) { return value; });
}

} // namespace

GnomeDockSystemDock::GnomeDockSystemDock(ProcessRunner& runner, PreferencesStore& preferences,
                                         QStringList extensionSchemaDirs)
    : m_runner(runner)
    , m_preferences(preferences)
    , m_extensionSchemaDirs(std::move(extensionSchemaDirs)) {}

QStringList GnomeDockSystemDock::installedExtensionSchemaDirs() {
    // Ubuntu's dock normally installs its schema system-wide; its folder is listed in
    // case a build keeps it beside the extension.
    const QStringList extensionIds{QStringLiteral("dash-to-dock@micxgx.gmail.com"),
                                   QStringLiteral("ubuntu-dock@ubuntu.com")};
    QStringList dirs;
    for (const QString& dataDir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        for (const QString& id : extensionIds) {
            const QString dir = dataDir + QStringLiteral("/gnome-shell/extensions/") + id +
                                QStringLiteral("/schemas");
            if (QFileInfo::exists(dir + QStringLiteral("/gschemas.compiled")))
                dirs.append(dir);
        }
    }
    return dirs;
}

std::optional<QStringList> GnomeDockSystemDock::findSchema() {
    if (Gsettings(m_runner, {}).knowsSchema())
        return QStringList{};
    for (const QString& dir : m_extensionSchemaDirs) {
        QStringList options{QStringLiteral("--schemadir"), dir};
        if (Gsettings(m_runner, options).knowsSchema())
            return options;
    }
    return std::nullopt;
}

bool GnomeDockSystemDock::isAvailable() {
    return findSchema().has_value();
}

bool GnomeDockSystemDock::isTuckedAway() {
    const auto schemaOptions = findSchema();
    if (!schemaOptions)
        return false;
    const auto values = Gsettings(m_runner, *schemaOptions).getAll();
    return values && isTuckedAwayState(*values);
}

void GnomeDockSystemDock::tuckAway() {
    const auto schemaOptions = findSchema();
    if (!schemaOptions)
        return;
    Gsettings gsettings(m_runner, *schemaOptions);
    // Without the current values there would be nothing to restore later: change nothing.
    const auto current = gsettings.getAll();
    if (!current)
        return;

    // A dock already tucked away shows Corvane's values, not the user's: keep what an
    // earlier tuckAway() remembered, so that restore() still brings back the user's choice.
    const bool remembered = std::all_of(dockKeys.begin(), dockKeys.end(), [&](const DockKey& key) {
        return m_preferences.object(key.rememberedAs).isValid();
    });
    if (!(isTuckedAwayState(*current) && remembered)) {
        for (std::size_t i = 0; i < dockKeys.size(); ++i)
            m_preferences.setObject(dockKeys[i].rememberedAs, (*current)[i]);
    }

    for (auto key = dockKeys.rbegin(); key != dockKeys.rend(); ++key)
        gsettings.set(key->name, false);
}

void GnomeDockSystemDock::restore() {
    const auto schemaOptions = findSchema();
    if (!schemaOptions)
        return;
    Gsettings gsettings(m_runner, *schemaOptions);
    for (const DockKey& key : dockKeys) {
        // Nothing remembered: the desktop's own default is the best guess at the user's
        // choice (Ubuntu's, for one, is a dock always on screen).
        if (m_preferences.object(key.rememberedAs).isValid())
            gsettings.set(key.name, m_preferences.boolean(key.rememberedAs));
        else
            gsettings.reset(key.name);
    }
}

} // namespace corvane
