#include "master/records/Costume.h"

#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst::Class {

MstString Costume::Name() const { return Detail::GlossaryName(ID()); }

MstString Costume::Text() const { return Detail::GlossaryText(ID()); }

std::shared_ptr<const CostumeSet> Costume::TryFindCostumeSetData(std::string_view charaID) const {
    if (CostumeSetID().IsEmpty()) return nullptr;
    // The table is small and has no index on the set; a scan in ID order gives the lowest ID.
    for (const auto& row : MstMemoryManager::CostumeSet()->All()) {
        if (row->GroupID() == CostumeSetID() && row->CharacterID() == charaID) return row;
    }
    return nullptr;
}

}  // namespace Zelt::App::Mst::Class
