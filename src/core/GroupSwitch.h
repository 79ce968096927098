#pragma once

#include "core/AppGroup.h"

#include <set>
#include <string>
#include <vector>

namespace corvane::GroupSwitch {

// Which running applications a switch leaves on screen and which it hides.
// The two sets are disjoint and together hold every running ID once.
struct Plan {
    std::set<std::string> show;
    std::set<std::string> hide;

    friend bool operator==(const Plan&, const Plan&) = default;
};

// Keeps the group's applications and the always-visible ones; hides every other
// running application. Never asks for anything to be launched: IDs of the group
// that are not running are in neither set.
Plan plan(const std::vector<std::string>& running, const AppGroup& group,
          const std::set<std::string>& alwaysVisible);

} // namespace corvane::GroupSwitch
