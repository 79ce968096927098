#include "platform/gnome/ExtensionList.h"

#include <gtest/gtest.h>

namespace corvane::gnome {
namespace {

constexpr auto kOurs = "corvane@corvane.io";

// Turning Corvane's extension on for the next login rewrites the user's whole list: every
// other entry must come back exactly as gsettings printed it.
TEST(ExtensionList, AddsAndRemovesOnlyOursAndKeepsTheOthersAsPrinted) {
    struct Case {
        const char* printed;
        const char* added;
        const char* removed;
    };
    const Case cases[] = {
        {"@as []\n", "['corvane@corvane.io']", "[]"},
        {"['dock@example.org']", "['dock@example.org', 'corvane@corvane.io']",
         "['dock@example.org']"},
        {R"(['a@x', "it's@x", 'back\\slash@x', 'corvane@corvane.io'])",
         R"(['a@x', "it's@x", 'back\\slash@x', 'corvane@corvane.io'])",
         R"(['a@x', "it's@x", 'back\\slash@x'])"},
        {"  [ 'corvane@corvane.io' ,'corvane@corvane.io','b@x' ]  ",
         "['corvane@corvane.io', 'corvane@corvane.io', 'b@x']", "['b@x']"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        auto list = ExtensionList::parse(QString::fromUtf8(c.printed));
        ASSERT_TRUE(list);
        list->add(QString::fromLatin1(kOurs));
        EXPECT_TRUE(list->contains(QString::fromLatin1(kOurs)));
        EXPECT_EQ(list->text().toStdString(), c.added);
        list->remove(QString::fromLatin1(kOurs));
        EXPECT_FALSE(list->contains(QString::fromLatin1(kOurs)));
        EXPECT_EQ(list->text().toStdString(), c.removed);
    }
    const auto quoted = ExtensionList::parse(QStringLiteral(R"(["it's@x", 'q\'@x'])"));
    ASSERT_TRUE(quoted);
    EXPECT_TRUE(quoted->contains(QStringLiteral("it's@x")));
    EXPECT_TRUE(quoted->contains(QStringLiteral("q'@x")));
}

// Text that is not a list of strings is never written back over the user's setting.
TEST(ExtensionList, RefusesWhatIsNotAListOfStrings) {
    for (const char* printed :
         {"", "No such schema “org.gnome.shell”", "['a@x'", "'a@x'", "['a@x' 'b@x']", "['a@x',]",
          "[1, 2]", "['a@x]", "['a@x\\']", "[\"a@x']"})
        EXPECT_FALSE(ExtensionList::parse(QString::fromUtf8(printed))) << printed;
}

} // namespace
} // namespace corvane::gnome
