#include "core/DragItem.h"

#include <cstdlib>
#include <string_view>

// Dropped text comes from any application: decoding must not crash, and whatever it
// accepts must be written back as text that decodes to the same item.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto item = corvane::DragItem::decode(text)) {
        if (corvane::DragItem::decode(item->text()) != item)
            std::abort();
    }
    return 0;
}
