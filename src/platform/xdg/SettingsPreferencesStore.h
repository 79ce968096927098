#pragma once

#include "platform/PreferencesStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <optional>

namespace corvane {

// The preferences as one text file read and written through QSettings, in a format of
// Corvane's own: QSettings' INI format reads every value back as text, and a boolean
// must stay a boolean, bytes must stay bytes.
//
// The file holds one `key=value` line per key. Values are JSON scalars (`true`, `42`,
// `0.5`, `"text"`); bytes are `bytes:"…"` when they are UTF-8 text and `base64:"…"`
// otherwise. A key made of anything but ASCII letters, digits, '_', '-' and '.' is
// written as a JSON string. Blank lines and lines starting with '#' or ';' are skipped.
//
// Each change is written at once by replacing the whole file with every value Corvane
// holds, so the file on disk is always either the old one or the new one, and a file
// deleted while Corvane runs comes back whole. A new version of the file (a hand edit) is
// read before the next value is read or written; only a regular file is ever opened. A line that
// cannot be read is skipped, and the file as it was is kept beside it (`corvane.conf.corrupt`)
// before anything rewrites it.
class SettingsPreferencesStore final : public PreferencesStore {
public:
    explicit SettingsPreferencesStore(const QString& filePath);

    // `$XDG_CONFIG_HOME/corvane/corvane.conf`, by default `~/.config/corvane/corvane.conf`.
    static QString defaultFilePath();

    QString filePath() const;

    QVariant object(const QString& key) const override;
    // Integers are kept as qint64 (quint64 above its range) and floats as doubles; other
    // types, and doubles that are not finite, are refused with a warning.
    void setObject(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    std::optional<QByteArray> damagedText(const QString& key) const override;
    // "<file>.<key>-unreadable" beside the preferences file (numbered when one with other
    // contents is there already), holding the value's bytes or text as stored.
    std::optional<QString> keepCopy(const QString& key) override;

    // Whether the last write failed (its changes are kept in memory meanwhile).
    bool saveFailed() const override { return m_saveFailed; }

    // What tells a new version of the file from the one last read or written.
    struct Stamp {
        quint64 device = 0, inode = 0;
        qint64 size = 0, seconds = 0, nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };

private:
    void refresh() const;
    bool save();
    QMap<QString, QByteArray> damagedValues() const;
    void warnOnce(const QString& message) const;

    QString m_path;
    // Every value, as read and changed since: what each write puts in the file.
    mutable QSettings::SettingsMap m_values;
    mutable std::optional<Stamp> m_stamp;
    mutable bool m_warned = false;
    // The file is there but could not be read.
    mutable bool m_unreadable = false;
    bool m_saveFailed = false;
};

// What a preferences file holds: the values of the lines that could be read, and the
// numbers (from 1) of the lines that could not.
struct ParsedPreferences {
    QSettings::SettingsMap values;
    QList<qsizetype> unreadableLines;
    // The text after "=" of each unreadable line that still names its key.
    QMap<QString, QByteArray> damaged;
};

ParsedPreferences parsePreferencesText(QByteArrayView text);
// One `key=value` line per value, in key order; values of types the store refuses are left out.
QByteArray formatPreferencesText(const QSettings::SettingsMap& values);

} // namespace corvane
