#include "core/GroupSwitch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvane {
namespace {

using Ids = std::vector<std::string>;
using IdSet = std::set<std::string>;

struct PlanCase {
    const char* what;
    Ids running;
    Ids group;
    IdSet alwaysVisible;
    IdSet show, hide;
};

AppGroup groupOf(const Ids& ids) {
    return AppGroup{Uuid::random(), "G", ids, std::nullopt};
}

TEST(GroupSwitch, ShowsTheGroupAndAlwaysVisibleAppsAndHidesTheRest) {
    for (const auto& c : {
             PlanCase{"typical", {"A", "B", "C"}, {"A", "X"}, {"C"}, {"A", "C"}, {"B"}},
             PlanCase{"empty group", {"A", "B", "self"}, {}, {"self"}, {"self"}, {"A", "B"}},
             PlanCase{"nothing running", {}, {"A"}, {"self"}, {}, {}},
             PlanCase{"repeats collapse", {"A", "A", "B", "B"}, {"A", "A"}, {}, {"A"}, {"B"}},
             PlanCase{"in group and always visible", {"A", "B"}, {"A"}, {"A"}, {"A"}, {"B"}},
             PlanCase{"always visible but not running", {"A"}, {}, {"self"}, {}, {"A"}},
         }) {
        const auto plan = GroupSwitch::plan(c.running, groupOf(c.group), c.alwaysVisible);
        EXPECT_EQ(plan.show, c.show) << c.what;
        EXPECT_EQ(plan.hide, c.hide) << c.what;
    }
}

TEST(GroupSwitch, OrderOfInputsDoesNotMatter) {
    Ids running{"A", "B", "C", "D", "B"};
    Ids group{"D", "X", "A"};
    const auto expected = GroupSwitch::plan(running, groupOf(group), {"C"});
    std::sort(running.begin(), running.end());
    do {
        std::reverse(group.begin(), group.end());
        EXPECT_EQ(GroupSwitch::plan(running, groupOf(group), {"C"}), expected);
    } while (std::next_permutation(running.begin(), running.end()));
}

} // namespace
} // namespace corvane
