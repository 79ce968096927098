#pragma once

#include <array>
#include <string>
#include <string_view>

namespace corvane::GroupSymbol {

// The symbols a user can pick for a group, in the order the picker shows them.
inline constexpr std::array<std::string_view, 24> choices{
    "briefcase",
    "hammer",
    "terminal",
    "house",
    "bubble.left.and.bubble.right",
    "envelope",
    "music.note",
    "paintbrush",
    "photo",
    "doc.text",
    "book",
    "graduationcap",
    "magnifyingglass",
    "dollarsign.circle",
    "cart",
    "gamecontroller",
    "video",
    "globe",
    "airplane",
    "heart",
    "leaf",
    "star",
    "sparkles",
    "bolt",
};

// The symbol a group shows until the user picks one: the first keyword row that one
// of the name's words matches; else the first ASCII letter of the name followed by
// ".square"; else "square.grid.2x2". Words are runs of letters of the lower-cased name.
std::string suggested(std::string_view name);

} // namespace corvane::GroupSymbol
