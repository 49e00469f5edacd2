#include "master/records/RecordTestSupport.h"

#include "master/db/KeyIndexImpl.h"

namespace Zelt::App::Mst::Testing {

// Out of line: building every declared table is the costliest code of the record tests.
MemoryDatabase::Slots EmptyTableSlots() {
    MemoryDatabase::Slots slots;
#define ZELT_TEST_EMPTY(name)                   \
    slots[*TableSlot(#name)] = std::make_shared<const Tables::name##Table>( \
        std::vector<Tables::name##Table::Ptr>{});
    ZELT_MST_DECLARED_TABLES(ZELT_TEST_EMPTY)
#undef ZELT_TEST_EMPTY
    return slots;
}

}  // namespace Zelt::App::Mst::Testing
