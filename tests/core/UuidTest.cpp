#include "core/Uuid.h"

#include <gtest/gtest.h>

#include <map>

namespace corvane {
namespace {

constexpr const char* kUpper = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

TEST(Uuid, ParsesTheStandardFormInEitherCase) {
    const auto upper = Uuid::parse(kUpper);
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->string(), kUpper);
    EXPECT_EQ(Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), upper);
    EXPECT_EQ(Uuid::parse("e621E1F8-c36C-495a-93Fc-0C247A3E6e5f"), upper);
}

TEST(Uuid, RejectsEveryOtherForm) {
    for (const char* text : {
             "",
             "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
             " E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5F ",
             "E621E1F8C36C495A93FC0C247A3E6E5F",
             "E621E1F8-C36C-495A-93FC0-C247A3E6E5F",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0",
             "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
             "E621E1F8+C36C-495A-93FC-0C247A3E6E5F",
             "urn:uuid:E621E1F8-C36C-495A-93FC-0C2",
         })
        EXPECT_FALSE(Uuid::parse(text)) << '"' << text << '"';
}

TEST(Uuid, RandomIdentifiersAreVersionFourAndDistinct) {
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.bytes()[6] >> 4, 4);
    EXPECT_EQ(a.bytes()[8] >> 6, 2);
    EXPECT_EQ(Uuid::parse(a.string()), a);
}

TEST(Uuid, OrdersIdentifiersForUseAsKeys) {
    const auto low = *Uuid::parse("00000000-0000-0000-0000-000000000001");
    const auto high = *Uuid::parse("10000000-0000-0000-0000-000000000000");
    EXPECT_LT(low, high);
    std::map<Uuid, int> map{{high, 2}, {low, 1}};
    EXPECT_EQ(map.begin()->second, 1);
    EXPECT_EQ(map.at(high), 2);
}

} // namespace
} // namespace corvane
