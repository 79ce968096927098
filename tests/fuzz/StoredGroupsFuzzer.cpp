#include "core/AppGroup.h"
#include "core/GroupSymbol.h"

#include <cstdlib>
#include <string_view>

// Whatever the preferences file holds, reading it must not crash, and anything it
// accepts must survive being written back and read again unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto groups = corvane::decodeGroups(text)) {
        if (corvane::decodeGroups(corvane::encodeGroups(*groups)) != groups)
            std::abort();
        for (const auto& group : *groups)
            if (!group.symbol && group.displaySymbol().empty())
                std::abort();
    }
    // Names are any text the user typed or a stored file held.
    if (corvane::GroupSymbol::suggested(text).empty())
        std::abort();
    return 0;
}
