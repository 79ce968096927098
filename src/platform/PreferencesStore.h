#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace corvane {

// The user's preferences: typed values under string keys, written at once. Values
// keep their type: a boolean reads back as a boolean, bytes as bytes, text as text.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    // The stored value as it is, of whatever type; invalid when the key is absent.
    virtual QVariant object(const QString& key) const = 0;
    // Stores the value (bool, integer, double, string or bytes); an invalid one removes the key.
    virtual void setObject(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    // The raw text of a value under `key` that is stored but cannot be read at all (a
    // damaged line of a file); nothing when there is none. Such a key is not absent, and is
    // not to be written over as if it were.
    virtual std::optional<QByteArray> damagedText(const QString& key) const {
        Q_UNUSED(key);
        return std::nullopt;
    }
    // Keeps a copy of the value under `key` (or of a damaged one) outside the store, where a person
    // finds it, before it is written over: where it went, or nothing when no copy could be kept.
    virtual std::optional<QString> keepCopy(const QString& key) {
        Q_UNUSED(key);
        return std::nullopt;
    }

    // Whether the last write could not be made (a full disk, a read-only folder): its
    // change is kept in memory meanwhile, and written with the next one that can be.
    virtual bool saveFailed() const { return false; }

    // Text under the key; nothing when absent or not text (numbers read as their text).
    std::optional<QString> string(const QString& key) const;
    // Bytes under the key; nothing when absent or not bytes.
    std::optional<QByteArray> data(const QString& key) const;
    // A boolean reading of the value: false when absent; numbers are true when not 0;
    // text is true for "yes", "true" (any case) and numbers other than 0.
    bool boolean(const QString& key) const;
    // An integer reading of the value: 0 when absent or not a number.
    qint64 integer(const QString& key) const;
};

} // namespace corvane
