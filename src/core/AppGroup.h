#pragma once

#include "core/Uuid.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One named group of applications. A plain value: the workspace model owns the
// list of groups and finds them by id; everyone else works on copies.
struct AppGroup {
    Uuid id;
    std::string name;
    // Application IDs in display order. Uninstalled ones may stay; they are just not shown.
    std::vector<std::string> bundleIDs;
    // The symbol the user picked; absent means "suggest one from the name".
    std::optional<std::string> symbol;

    // The symbol views show: the picked one as it stands (even empty), else the suggestion.
    std::string displaySymbol() const;

    friend bool operator==(const AppGroup&, const AppGroup&) = default;
};

// The stored form: a JSON array of group objects with the keys "id", "name",
// "bundleIDs" and, only when present, "symbol".
std::string encodeGroups(const std::vector<AppGroup>& groups);

// The groups of a stored JSON array, or nothing when the text is not JSON or any
// element is not a valid group object. Never a partial list: callers keep what they
// had rather than replace it with half of it.
std::optional<std::vector<AppGroup>> decodeGroups(std::string_view json);

// A copy of `list` with every copy of `item` removed and one put back right before
// the first `before`. Unchanged when the two are equal or either is missing.
template <class T>
std::vector<T> moving(const std::vector<T>& list, const T& item, const T& before) {
    if (item == before)
        return list;
    if (std::find(list.begin(), list.end(), item) == list.end() ||
        std::find(list.begin(), list.end(), before) == list.end())
        return list;
    std::vector<T> result;
    result.reserve(list.size());
    std::copy_if(list.begin(), list.end(), std::back_inserter(result),
                 [&](const T& element) { return !(element == item); });
    result.insert(std::find(result.begin(), result.end(), before), item);
    return result;
}

} // namespace corvane
