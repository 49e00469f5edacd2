/*
 * Both texts are looked up by MapID on each call, not stored in the record, so a change of
 * language shows at the next call.
 */
#include "master/records/Map.h"

#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst::Class {

MstString Map::Name() const {
    std::shared_ptr<const Glossary> entry;
    if (!MstMemoryManager::Glossary()->TryFindByMasterID(MapID(), entry)) return MstString("");
    return entry->Name();
}

MstString Map::Text() const {
    std::shared_ptr<const Glossary> entry;
    if (!MstMemoryManager::Glossary()->TryFindByMasterID(MapID(), entry)) return MstString("");
    return entry->Text();
}

}  // namespace Zelt::App::Mst::Class
