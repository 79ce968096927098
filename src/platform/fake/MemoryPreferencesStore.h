#pragma once

#include "platform/PreferencesStore.h"

#include <QMap>

#include <vector>

namespace corvane {

// Preferences kept in memory. Every write is logged in `writes` (the key), so tests
// can tell "written again with the same value" from "not written".
class MemoryPreferencesStore final : public PreferencesStore {
public:
    std::vector<QString> writes;
    // Every write is then reported as failed (and still kept).
    bool failSaves = false;

    QVariant object(const QString& key) const override { return m_values.value(key); }
    bool saveFailed() const override { return failSaves; }
    void setObject(const QString& key, const QVariant& value) override {
        writes.push_back(key);
        if (value.isValid())
            m_values.insert(key, value);
        else
            m_values.remove(key);
    }
    void remove(const QString& key) override {
        writes.push_back(key);
        m_values.remove(key);
    }
    std::optional<QByteArray> damagedText(const QString& key) const override {
        if (!damaged.contains(key))
            return std::nullopt;
        return damaged.value(key);
    }
    std::optional<QString> keepCopy(const QString& key) override {
        if (m_values.contains(key))
            copies.push_back(m_values.value(key));
        else if (damaged.contains(key))
            copies.push_back(damaged.value(key));
        else
            return std::nullopt;
        return QStringLiteral("copy %1 of %2").arg(copies.size()).arg(key);
    }
    bool contains(const QString& key) const { return m_values.contains(key); }

    // Values stored but unreadable, as their raw text: what a damaged file line leaves.
    QMap<QString, QByteArray> damaged;
    // The values keepCopy() kept, in order.
    std::vector<QVariant> copies;

private:
    QMap<QString, QVariant> m_values;
};

} // namespace corvane
