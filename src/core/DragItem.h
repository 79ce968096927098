#pragma once

#include "core/Uuid.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace corvane {

// What a dragged bar item carries, as plain text: an application's ID as it is, or a
// group as "group:" and its identifier in upper case.
struct DragItem {
    struct App {
        std::string bundleID;
        friend bool operator==(const App&, const App&) = default;
    };
    struct Group {
        Uuid id;
        friend bool operator==(const Group&, const Group&) = default;
    };

    std::variant<App, Group> value;

    static DragItem app(std::string bundleID) { return {App{std::move(bundleID)}}; }
    static DragItem group(const Uuid& id) { return {Group{id}}; }

    // "group:" followed by a well-formed identifier is a group, "group:" followed by
    // anything else is nothing; every other text names an application, unchecked.
    static std::optional<DragItem> decode(std::string_view text);
    std::string text() const;

    friend bool operator==(const DragItem&, const DragItem&) = default;
};

} // namespace corvane
