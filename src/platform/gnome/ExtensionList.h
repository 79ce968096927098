#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane::gnome {

// One of GNOME Shell's lists of extension UUIDs ("enabled-extensions",
// "disabled-extensions") as gsettings prints and reads it: GVariant text, "@as []" or
// "['a@example.org', \"it's@example.org\"]". Each entry is kept as it was printed, so the
// list written back holds every other extension exactly as before.
class ExtensionList final {
public:
    // Nothing for text that is not a list of strings: such a list is not written back.
    static std::optional<ExtensionList> parse(const QString& printed);

    bool contains(const QString& uuid) const;
    // `uuid` holds no quote and no backslash, as every UUID the Shell loads does.
    void add(const QString& uuid);
    void remove(const QString& uuid);
    // The list as gsettings reads it.
    QString text() const;

private:
    // The printed literal, quotes included, and the UUID it stands for.
    struct Entry {
        QString literal;
        QString uuid;
    };
    QList<Entry> m_entries;
};

} // namespace corvane::gnome
