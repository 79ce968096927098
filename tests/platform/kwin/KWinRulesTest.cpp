#include "platform/kwin/KWinRules.h"

#include <gtest/gtest.h>

namespace corvane::kwin {
namespace {

const KWinRules::Entries kEntries{{"Description", "Corvane's bar"}, {"above", "true"}};
const char* const kUsers = "# mine\n[General]\ncount=1\nrules=1a2b\n\n[1a2b]\nDescription=Mine\n"
                           "above=false\n";

std::string added(const std::string& text) {
    return KWinRules::withRule(QByteArray::fromStdString(text), "corvane-bar", kEntries)
        .toStdString();
}

std::string removed(const std::string& text) {
    return KWinRules::withoutRule(QByteArray::fromStdString(text), "corvane-bar").toStdString();
}

TEST(KWinRules, AddsItsRuleAndListsItBesideTheUsersOwn) {
    EXPECT_EQ(added(""), "[corvane-bar]\nDescription=Corvane's bar\nabove=true\n[General]\n"
                         "count=1\nrules=corvane-bar\n");
    // The user's rules and comments stay as they were, in their order.
    EXPECT_EQ(added(kUsers), "# mine\n[General]\ncount=2\nrules=1a2b,corvane-bar\n\n[1a2b]\n"
                             "Description=Mine\nabove=false\n[corvane-bar]\n"
                             "Description=Corvane's bar\nabove=true\n");
    // Added again (a start after a crash): replaced, and listed once.
    EXPECT_EQ(added(added(kUsers)), added(kUsers));
}

TEST(KWinRules, RemovingItGivesBackTheFileAsItWas) {
    EXPECT_EQ(removed(added(kUsers)), kUsers);
    EXPECT_EQ(removed(kUsers), kUsers);
    EXPECT_EQ(removed(added("")), "[General]\ncount=0\nrules=\n");
}

} // namespace
} // namespace corvane::kwin
