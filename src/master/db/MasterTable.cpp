/*
 * Sorts 32-bit positions through a function pointer and opaque context, so one compiled sort can
 * serve any key type.
 */
#include "master/db/MasterTable.h"

#include <algorithm>

namespace Zelt::App::Mst::Detail {

// The callback must be a strict weak ordering: false for equal keys, or the sort's behaviour is
// undefined.
void StableSortSlots(std::vector<std::uint32_t>& slots, const void* context,
                     bool (*less)(const void* context, std::uint32_t a, std::uint32_t b)) {
    std::stable_sort(slots.begin(), slots.end(),
                     [context, less](std::uint32_t a, std::uint32_t b) { return less(context, a, b); });
}

}  // namespace Zelt::App::Mst::Detail
