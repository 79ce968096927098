#include "platform/x11/X11Properties.h"

#include <QByteArray>
#include <QList>

namespace corvane::x11 {

std::vector<quint32> values32(const xcb_get_property_reply_t* property) {
    if (!property || property->format != 32)
        return {};
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(property));
    return {values, values + xcb_get_property_value_length(property) / 4};
}

QString text8(const xcb_get_property_reply_t* property) {
    if (!property || property->format != 8)
        return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(property));
    const int length = xcb_get_property_value_length(property);
    return QString::fromUtf8(data, qstrnlen(data, static_cast<uint>(length)));
}

std::pair<QString, QString> wmClassNames(const xcb_get_property_reply_t* property) {
    if (!property || property->format != 8)
        return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(property));
    const QList<QByteArray> parts =
        QByteArray(data, xcb_get_property_value_length(property)).split('\0');
    return {QString::fromUtf8(parts.value(0)), QString::fromUtf8(parts.value(1))};
}

} // namespace corvane::x11
