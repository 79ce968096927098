#include "core/DragItem.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

const Uuid kID = *Uuid::parse("6F1C2A3B-0D4E-4F50-8A61-72B83C94D0E5");

TEST(DragItemTest, TextFormsRoundTrip) {
    for (const DragItem& item :
         {DragItem::group(kID), DragItem::app("org.gnome.TextEditor"), DragItem::app("")}) {
        EXPECT_EQ(DragItem::decode(item.text()), item) << item.text();
    }
    EXPECT_EQ(DragItem::group(kID).text(), "group:6F1C2A3B-0D4E-4F50-8A61-72B83C94D0E5");
}

TEST(DragItemTest, DecodesDroppedTexts) {
    struct Case {
        std::string_view text;
        std::optional<DragItem> expected;
    };
    const Case cases[] = {
        {"group:6f1c2a3b-0d4e-4f50-8a61-72b83c94d0e5", DragItem::group(kID)},
        // A broken group reference is nothing, never an application called "group:…".
        {"group:", std::nullopt},
        {"group:6F1C2A3B", std::nullopt},
        {"group: 6F1C2A3B-0D4E-4F50-8A61-72B83C94D0E5", std::nullopt},
        {"group:6F1C2A3B-0D4E-4F50-8A61-72B83C94D0E5 ", std::nullopt},
        // The prefix is exact: anything else is an application ID, unchecked.
        {"Group:6F1C2A3B-0D4E-4F50-8A61-72B83C94D0E5",
         DragItem::app("Group:6F1C2A3B-0D4E-4F50-8A61-72B83C94D0E5")},
        {"firefox", DragItem::app("firefox")},
        {"any words at all", DragItem::app("any words at all")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(DragItem::decode(text), expected) << text;
}

} // namespace
} // namespace corvane
