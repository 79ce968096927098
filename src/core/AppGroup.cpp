#include "core/AppGroup.h"

#include "core/GroupSymbol.h"

#include <nlohmann/json.hpp>

namespace corvane {

namespace {

using Json = nlohmann::json;
// Keys keep the order they are written in, so the stored text reads id, name,
// bundleIDs, symbol.
using OrderedJson = nlohmann::ordered_json;

std::optional<AppGroup> decodeGroup(const Json& object) {
    if (!object.is_object())
        return std::nullopt;
    const auto id = object.find("id");
    const auto name = object.find("name");
    const auto bundleIDs = object.find("bundleIDs");
    if (id == object.end() || name == object.end() || bundleIDs == object.end())
        return std::nullopt;
    if (!id->is_string() || !name->is_string() || !bundleIDs->is_array())
        return std::nullopt;

    AppGroup group;
    const auto uuid = Uuid::parse(id->get_ref<const std::string&>());
    if (!uuid)
        return std::nullopt;
    group.id = *uuid;
    group.name = name->get<std::string>();
    group.bundleIDs.reserve(bundleIDs->size());
    for (const auto& bundleID : *bundleIDs) {
        if (!bundleID.is_string())
            return std::nullopt;
        group.bundleIDs.push_back(bundleID.get<std::string>());
    }
    if (const auto symbol = object.find("symbol"); symbol != object.end()) {
        if (symbol->is_string())
            group.symbol = symbol->get<std::string>();
        else if (!symbol->is_null())
            return std::nullopt;
    }
    return group;
}

} // namespace

std::string AppGroup::displaySymbol() const {
    if (symbol)
        return *symbol;
    return GroupSymbol::suggested(name);
}

std::string encodeGroups(const std::vector<AppGroup>& groups) {
    OrderedJson array = OrderedJson::array();
    for (const auto& group : groups) {
        OrderedJson object;
        object["id"] = group.id.string();
        object["name"] = group.name;
        object["bundleIDs"] = group.bundleIDs;
        if (group.symbol)
            object["symbol"] = *group.symbol;
        array.push_back(std::move(object));
    }
    // Text is UTF-8 everywhere, but a stray invalid byte must not make saving the
    // user's groups throw: it is written as U+FFFD instead.
    return array.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::optional<std::vector<AppGroup>> decodeGroups(std::string_view json) {
    const Json document = Json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_array())
        return std::nullopt;
    std::vector<AppGroup> groups;
    groups.reserve(document.size());
    for (const auto& element : document) {
        auto group = decodeGroup(element);
        if (!group)
            return std::nullopt;
        groups.push_back(std::move(*group));
    }
    return groups;
}

} // namespace corvane
