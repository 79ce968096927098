#include "core/GroupSymbol.h"

#include "core/AppGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace corvane {
namespace {

TEST(GroupSymbol, OffersTwentyFourDistinctChoicesInPickerOrder) {
    ASSERT_EQ(GroupSymbol::choices.size(), 24u);
    EXPECT_EQ(GroupSymbol::choices[0], "briefcase");
    EXPECT_EQ(GroupSymbol::choices[4], "bubble.left.and.bubble.right");
    EXPECT_EQ(GroupSymbol::choices[23], "bolt");
    const std::set<std::string_view> distinct(GroupSymbol::choices.begin(),
                                              GroupSymbol::choices.end());
    EXPECT_EQ(distinct.size(), 24u);
}

struct SuggestionCase {
    std::string name;
    std::string symbol;
};

TEST(GroupSymbol, SuggestsFromWholeWordsOfTheName) {
    for (const auto& [name, symbol] : std::vector<SuggestionCase>{
             {"Work", "briefcase"},
             {"WORK", "briefcase"},
             {"  work!", "briefcase"},
             {"Clients & Office", "briefcase"},
             {"Web dev", "hammer"},    // an earlier row beats an earlier word
             {"Video calls", "photo"}, // row 8 lists video before row 16's symbol
             {"Team meetings", "video"},
             {"Email2024", "envelope"}, // digits separate words
             {"🎵music🎵", "music.note"}, // so do emoji
             {"AI", "sparkles"},
             {"Health", "heart"},
             {"\xff\xfework", "briefcase"}, // invalid bytes separate words too
         })
        EXPECT_EQ(GroupSymbol::suggested(name), symbol) << name;
}

TEST(GroupSymbol, FallsBackToTheFirstAsciiLetterThenToAGrid) {
    for (const auto& [name, symbol] : std::vector<SuggestionCase>{
             {"Workspace", "w.square"},   // only whole words match
             {"Zebra", "z.square"},       // lower-cased first
             {"Émile", "m.square"},       // é is a letter, but not ASCII
             {"E\u0301mile", "m.square"}, // nor is e with a combining accent
             {"İstanbul", "s.square"},    // full mapping: İ becomes i + combining dot
             {"42 Wallaby", "w.square"},
             {"ＷＯＲＫ", "square.grid.2x2"}, // full-width letters are not ASCII
             {"123", "square.grid.2x2"},
             {"", "square.grid.2x2"},
             {"日本", "square.grid.2x2"},
             {"🚀 🛰", "square.grid.2x2"},
         })
        EXPECT_EQ(GroupSymbol::suggested(name), symbol) << name;
}

TEST(GroupSymbol, DisplaySymbolPrefersAnyPickedSymbol) {
    const Uuid id = Uuid::random();
    EXPECT_EQ((AppGroup{id, "Work", {}, std::nullopt}).displaySymbol(), "briefcase");
    EXPECT_EQ((AppGroup{id, "Work", {}, "star"}).displaySymbol(), "star");
    EXPECT_EQ((AppGroup{id, "Work", {}, ""}).displaySymbol(), "");
}

} // namespace
} // namespace corvane
