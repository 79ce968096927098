#include "core/GroupSwitch.h"

namespace corvane::GroupSwitch {

Plan plan(const std::vector<std::string>& running, const AppGroup& group,
          const std::set<std::string>& alwaysVisible) {
    std::set<std::string> keep(group.bundleIDs.begin(), group.bundleIDs.end());
    keep.insert(alwaysVisible.begin(), alwaysVisible.end());

    Plan result;
    for (const auto& id : running)
        (keep.count(id) != 0 ? result.show : result.hide).insert(id);
    return result;
}

} // namespace corvane::GroupSwitch
