#include "master/records/Glossary.h"

#include "master/records/MasterLanguage.h"

namespace Zelt::App::Mst::Tables {

const GlossaryTable::Ptr& GlossaryTable::FindByMasterID(std::string_view masterID) const {
    std::string language = MasterLanguage::CurrentKey();
    return FindByMasterIDAndLaungage({MstString::Borrow(masterID), MstString::Borrow(language)});
}

const GlossaryTable::Ptr& GlossaryTable::NoRow() {
    static const Ptr none;
    return none;
}

bool GlossaryTable::TryFindByMasterID(std::string_view masterID, Ptr& glossary) const {
    glossary = FindByMasterID(masterID);
    return glossary != nullptr;
}

}  // namespace Zelt::App::Mst::Tables
