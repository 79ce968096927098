#include "core/AppGroup.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

const Uuid kId = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
const std::string kIdText = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

// `{"id": kIdText, ` followed by the given members and `}`.
std::string groupObject(const std::string& members) {
    return R"({"id":")" + kIdText + "\"" + (members.empty() ? "" : ",") + members + "}";
}

TEST(AppGroupEncoding, WritesKeysInOrderAndSymbolOnlyWhenPresent) {
    const AppGroup plain{kId, "Work", {"org.gnome.Evolution", "firefox"}, std::nullopt};
    const AppGroup withSymbol{kId, "", {}, "star"};
    EXPECT_EQ(encodeGroups({plain, withSymbol}),
              "[" + groupObject(R"("name":"Work","bundleIDs":["org.gnome.Evolution","firefox"])") +
                  "," + groupObject(R"("name":"","bundleIDs":[],"symbol":"star")") + "]");
    EXPECT_EQ(encodeGroups({}), "[]");
}

TEST(AppGroupEncoding, RoundTripsEveryField) {
    const std::vector<AppGroup> groups{
        {Uuid::random(), "Ünïcödé \"quoted\" \\ 日本 🎵", {"a", "b", "a"}, std::nullopt},
        {Uuid::random(), "", {}, ""},
        {Uuid::random(), "Personal", {"org.gnome.Music"}, "house"},
    };
    EXPECT_EQ(decodeGroups(encodeGroups(groups)), groups);
}

TEST(AppGroupEncoding, InvalidUtf8IsReplacedInsteadOfThrowing) {
    const AppGroup group{kId, "bad \xff byte", {"x\xfe"}, std::nullopt};
    const auto decoded = decodeGroups(encodeGroups({group}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->at(0).name, "bad \xEF\xBF\xBD byte");
}

struct DecodeCase {
    const char* what;
    std::string json;
    std::optional<AppGroup> expected; // nothing: the whole text must fail to decode
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.what;
}

class AppGroupDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(AppGroupDecoding, DecodesOrRejectsWhole) {
    const auto& c = GetParam();
    const auto decoded = decodeGroups(c.json);
    if (!c.expected) {
        EXPECT_FALSE(decoded) << c.json;
        return;
    }
    ASSERT_TRUE(decoded) << c.json;
    EXPECT_EQ(*decoded, std::vector<AppGroup>{*c.expected});
}

const AppGroup kBare{kId, "W", {}, std::nullopt};

INSTANTIATE_TEST_SUITE_P(
    Cases, AppGroupDecoding,
    testing::Values(
        DecodeCase{"minimal", "[" + groupObject(R"("name":"W","bundleIDs":[])") + "]", kBare},
        DecodeCase{"null symbol",
                   "[" + groupObject(R"("name":"W","bundleIDs":[],"symbol":null)") + "]", kBare},
        DecodeCase{
            "symbol, other key order, unknown keys",
            R"([{"symbol":"star","bundleIDs":["a","b"],"extra":{"x":[1]},"name":"W","id":")" +
                kIdText + "\"}]",
            AppGroup{kId, "W", {"a", "b"}, "star"}},
        DecodeCase{"lower-case id",
                   R"([{"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","name":"W","bundleIDs":[]}])",
                   kBare},
        DecodeCase{"not JSON", "[{", std::nullopt},
        DecodeCase{"trailing garbage", "[] x", std::nullopt},
        DecodeCase{"object, not array", groupObject(R"("name":"W","bundleIDs":[])"), std::nullopt},
        DecodeCase{"element not an object", "[1]", std::nullopt},
        DecodeCase{"missing id", R"([{"name":"W","bundleIDs":[]}])", std::nullopt},
        DecodeCase{"missing name", "[" + groupObject(R"("bundleIDs":[])") + "]", std::nullopt},
        DecodeCase{"missing bundleIDs", "[" + groupObject(R"("name":"W")") + "]", std::nullopt},
        DecodeCase{"id not a UUID", R"([{"id":"work","name":"W","bundleIDs":[]}])", std::nullopt},
        DecodeCase{"id a number", R"([{"id":7,"name":"W","bundleIDs":[]}])", std::nullopt},
        DecodeCase{"name null", "[" + groupObject(R"("name":null,"bundleIDs":[])") + "]",
                   std::nullopt},
        DecodeCase{"bundleIDs a string", "[" + groupObject(R"("name":"W","bundleIDs":"a")") + "]",
                   std::nullopt},
        DecodeCase{"bundle ID a number",
                   "[" + groupObject(R"("name":"W","bundleIDs":["a",2])") + "]", std::nullopt},
        DecodeCase{"symbol a number",
                   "[" + groupObject(R"("name":"W","bundleIDs":[],"symbol":3)") + "]",
                   std::nullopt},
        DecodeCase{"one bad group spoils the list",
                   "[" + groupObject(R"("name":"W","bundleIDs":[])") + "," +
                       groupObject(R"("name":"X")") + "]",
                   std::nullopt},
        DecodeCase{"invalid UTF-8 in a string",
                   "[" + groupObject("\"name\":\"\xff\",\"bundleIDs\":[]") + "]", std::nullopt}),
    [](const auto& param) {
        std::string name;
        for (const char c : std::string(param.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(AppGroupDecodingLimits, DeeplyNestedTextFailsWithoutCrashing) {
    EXPECT_FALSE(decodeGroups(std::string(200000, '[')));
    EXPECT_FALSE(decodeGroups(std::string(100000, '[') + std::string(100000, ']')));
}

TEST(AppGroupEquality, ComparesAllFourFields) {
    const AppGroup base{kId, "Work", {"a", "b"}, std::nullopt};
    EXPECT_EQ(base, (AppGroup{kId, "Work", {"a", "b"}, std::nullopt}));
    EXPECT_NE(base, (AppGroup{Uuid::random(), "Work", {"a", "b"}, std::nullopt}));
    EXPECT_NE(base, (AppGroup{kId, "work", {"a", "b"}, std::nullopt}));
    EXPECT_NE(base, (AppGroup{kId, "Work", {"b", "a"}, std::nullopt}));
    EXPECT_NE(base, (AppGroup{kId, "Work", {"a", "b"}, ""}));
}

struct MoveCase {
    std::vector<std::string> list;
    std::string item, before;
    std::vector<std::string> expected;
};

TEST(Moving, PutsOneCopyBeforeTheFirstTarget) {
    using L = std::vector<std::string>;
    const L abc{"A", "B", "C"};
    for (const auto& c : {
             MoveCase{abc, "C", "A", {"C", "A", "B"}},
             MoveCase{abc, "A", "C", {"B", "A", "C"}},
             MoveCase{abc, "B", "C", abc},
             MoveCase{abc, "A", "A", abc},
             MoveCase{abc, "X", "A", abc},
             MoveCase{abc, "A", "X", abc},
             MoveCase{{"A", "B", "A", "C"}, "A", "C", {"B", "A", "C"}},
             MoveCase{{"A", "C", "B", "C"}, "B", "C", {"A", "B", "C", "C"}},
             MoveCase{{}, "A", "B", {}},
         }) {
        const L original = c.list;
        EXPECT_EQ(moving(c.list, c.item, c.before), c.expected)
            << "moving " << c.item << " before " << c.before;
        EXPECT_EQ(c.list, original);
    }
}

TEST(Moving, WorksOnGroupIdentifiers) {
    const Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random();
    EXPECT_EQ(moving(std::vector{a, b, c}, c, b), (std::vector{a, c, b}));
}

} // namespace
} // namespace corvane
