/*
 * Stores each descriptor at its name's position in the sorted table list, so the order of Add
 * calls does not matter. An unknown or repeated name throws before anything is stored.
 */
#include "master/db/TableCatalog.h"

namespace Zelt::App::Mst {

void TableCatalog::Add(TableDescriptor descriptor) {
    auto slot = TableSlot(descriptor.name);
    if (!slot) throw Engine::ArgumentError("'" + std::string(descriptor.name) + "' is no master table.");
    if (m_slots[*slot])
        throw Engine::ArgumentError("'" + std::string(descriptor.name) + "' is declared twice.");
    m_slots[*slot] = true;
    m_descriptors[*slot] = std::move(descriptor);
}

const TableDescriptor* TableCatalog::Find(std::string_view name) const {
    auto slot = TableSlot(name);
    return slot ? At(*slot) : nullptr;
}

}  // namespace Zelt::App::Mst
