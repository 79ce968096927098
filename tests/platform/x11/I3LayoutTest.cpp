#include "platform/x11/I3Layout.h"

#include <gtest/gtest.h>

namespace corvane::x11 {
namespace {

using Kind = I3Place::Kind;

// Workspace "1": a1 | b1 | (a2 / b2), and a floating window f; s in the scratchpad.
const char* const kTree = R"({"id": 1, "type": "root", "nodes": [
  {"id": 2, "type": "output", "name": "__i3", "nodes": [
    {"id": 3, "type": "con", "nodes": [
      {"id": 4, "type": "workspace", "name": "__i3_scratch", "nodes": [], "floating_nodes": [
        {"id": 5, "type": "floating_con", "nodes": [
          {"id": 6, "type": "con", "window": 60, "nodes": []}]}]}]}]},
  {"id": 7, "type": "output", "name": "screen", "nodes": [
    {"id": 8, "type": "con", "name": "content", "nodes": [
      {"id": 9, "type": "workspace", "name": "1", "nodes": [
        {"id": 10, "type": "con", "window": 100, "nodes": []},
        {"id": 11, "type": "con", "window": 110, "nodes": []},
        {"id": 12, "type": "con", "layout": "splitv", "window": null, "nodes": [
          {"id": 13, "type": "con", "window": 130, "nodes": []},
          {"id": 14, "type": "con", "window": 140, "nodes": []}]}],
       "floating_nodes": [
        {"id": 15, "type": "floating_con", "nodes": [
          {"id": 16, "type": "con", "window": 160, "nodes": []}]}]}]}]}]})";
constexpr xcb_window_t kA1 = 100, kB1 = 110, kA2 = 130, kB2 = 140, kFloating = 160, kScratch = 60;

I3Tree tree() {
    auto parsed = I3Tree::parse(kTree);
    EXPECT_TRUE(parsed);
    return *parsed;
}

TEST(I3Place, SurvivesItsTextFormAndRejectsAnythingElse) {
    for (const I3Place& place :
         {I3Place{Kind::After, 94435069920576, "1"}, I3Place{Kind::Before, 7, "2: web mail"},
          I3Place{Kind::OnWorkspace, 0, "a \"quoted\" \\ name"}, I3Place{Kind::Floating, 0, ""}})
        EXPECT_EQ(I3Place::parse(place.toString()), place) << place.toString().toStdString();
    for (const char* text : {"", "after", "after 12", "sideways 12 1", "after twelve 1"})
        EXPECT_FALSE(I3Place::parse(QString::fromLatin1(text))) << text;
}

TEST(I3Tree, AWindowIsPlacedAgainstWhatStaysInTheLayout) {
    I3Tree layout = tree();
    // Nothing before it in the split: before its sibling.
    EXPECT_EQ(layout.takeOut(kA2), (I3Place{Kind::Before, 14, "1"}));
    // Alone in the split now, which goes with it: after the split's neighbour.
    EXPECT_EQ(layout.takeOut(kB2), (I3Place{Kind::After, 11, "1"}));
    EXPECT_EQ(layout.takeOut(kB1), (I3Place{Kind::After, 10, "1"}));
    EXPECT_EQ(layout.takeOut(kA1), (I3Place{Kind::OnWorkspace, 0, "1"}));
    EXPECT_EQ(layout.takeOut(kFloating), (I3Place{Kind::Floating, 0, "1"}));
    // In the scratchpad already, taken out already, or not managed at all.
    EXPECT_FALSE(layout.takeOut(kScratch));
    EXPECT_FALSE(layout.takeOut(kA1));
    EXPECT_FALSE(layout.takeOut(999));
    EXPECT_FALSE(I3Tree::parse("[1, 2]"));
    EXPECT_FALSE(I3Tree::parse("not json"));
}

TEST(I3Tree, AWindowWhoseNeighbourIsAwayTooTakesTheNeighboursPlace) {
    I3Tree layout = tree();
    const std::map<xcb_window_t, I3Place> away{
        {kScratch, {Kind::After, 14, "1"}}, // s sat after b2
        {kFloating, {Kind::Floating, 0, "1"}},
    };
    const auto placeOf = [&](xcb_window_t window) -> std::optional<I3Place> {
        const auto it = away.find(window);
        return it == away.end() ? std::nullopt : std::optional(it->second);
    };
    // Next to a container still in the layout: its own place.
    EXPECT_EQ(resolvePlace({Kind::Before, 11, "1"}, layout, placeOf),
              (I3Place{Kind::Before, 11, "1"}));
    // Next to s, which is in the scratchpad: where s sat.
    EXPECT_EQ(resolvePlace({Kind::Before, 6, "1"}, layout, placeOf),
              (I3Place{Kind::After, 14, "1"}));
    // ... unless s was brought back meanwhile.
    layout.putBack(kScratch);
    EXPECT_EQ(resolvePlace({Kind::Before, 6, "1"}, layout, placeOf),
              (I3Place{Kind::Before, 6, "1"}));
    // Next to a container that is gone: anywhere on its workspace.
    EXPECT_EQ(resolvePlace({Kind::After, 12345, "1"}, layout, placeOf),
              (I3Place{Kind::OnWorkspace, 0, "1"}));
}

TEST(I3Tree, PlacesThatPointAtEachOtherEndOnTheWorkspace) {
    I3Tree layout = tree();
    layout.takeOut(kA1);
    layout.takeOut(kB1);
    const auto placeOf = [](xcb_window_t window) -> std::optional<I3Place> {
        return I3Place{Kind::After, window == kA1 ? 11 : 10, "1"};
    };
    EXPECT_EQ(resolvePlace({Kind::After, 10, "2"}, layout, placeOf),
              (I3Place{Kind::OnWorkspace, 0, "2"}));
}

TEST(I3Commands, BringAWindowBackNextToItsNeighbourOrOnItsWorkspace) {
    EXPECT_EQ(i3HideCommands(0x1a), "[id=0x1a] move scratchpad");
    const QString before = i3RestoreCommands(0x1a, {Kind::Before, 42, "1"});
    EXPECT_TRUE(before.startsWith("[con_id=42] mark --add \"_corvane_place\"; "));
    EXPECT_TRUE(before.contains("[id=0x1a] floating disable; [id=0x1a] move window to mark "
                                "\"_corvane_place\"; [id=0x1a] swap container with mark"));
    EXPECT_FALSE(i3RestoreCommands(0x1a, {Kind::After, 42, "1"}).contains("swap"));
    // A workspace name is one quoted string, whatever it holds.
    EXPECT_EQ(i3RestoreCommands(0x1a, {Kind::Floating, 0, "a\"; kill; \"\\"}),
              "[id=0x1a] move window to workspace \"a\\\"; kill; \\\"\\\\\"");
    // Where it was is not known: the workspace in view.
    EXPECT_EQ(i3RestoreCommands(0x1a, {Kind::OnWorkspace, 0, ""}),
              "[id=0x1a] scratchpad show; [id=0x1a] floating disable");
}

} // namespace
} // namespace corvane::x11
