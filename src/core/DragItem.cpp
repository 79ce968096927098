#include "core/DragItem.h"

namespace corvane {

namespace {

constexpr std::string_view kGroupPrefix = "group:";

} // namespace

std::optional<DragItem> DragItem::decode(std::string_view text) {
    if (!text.starts_with(kGroupPrefix))
        return app(std::string(text));
    if (const auto id = Uuid::parse(text.substr(kGroupPrefix.size())))
        return group(*id);
    return std::nullopt;
}

std::string DragItem::text() const {
    if (const auto* group = std::get_if<Group>(&value))
        return std::string(kGroupPrefix) + group->id.string();
    return std::get<App>(value).bundleID;
}

} // namespace corvane
