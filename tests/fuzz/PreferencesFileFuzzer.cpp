#include "platform/xdg/SettingsPreferencesStore.h"

#include <QByteArrayView>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// QVariant's own == calls 1 and 1.0 equal, and 0.0 and -0.0: a value that changed type or
// sign on the way through the file would go unnoticed.
bool identical(const QSettings::SettingsMap& a, const QSettings::SettingsMap& b) {
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const QVariant& left = it.value();
        const QVariant& right = b.value(it.key());
        if (left.typeId() != right.typeId())
            return false;
        if (left.typeId() == QMetaType::Double ? std::bit_cast<quint64>(left.toDouble()) !=
                                                     std::bit_cast<quint64>(right.toDouble())
                                               : left != right)
            return false;
    }
    return true;
}

} // namespace

// Whatever the preferences file holds, reading it must not crash, and whatever was read
// must be written so that it reads back the same, with no line left unreadable.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed =
        corvane::parsePreferencesText(QByteArrayView(data, static_cast<qsizetype>(size)));
    const QByteArray written = corvane::formatPreferencesText(parsed.values);
    const auto reread = corvane::parsePreferencesText(written);
    if (!reread.unreadableLines.isEmpty() || !identical(reread.values, parsed.values))
        std::abort();
    if (corvane::formatPreferencesText(reread.values) != written)
        std::abort();
    return 0;
}
