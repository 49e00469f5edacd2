/*
 * Finds a story's title by using its own ID as the glossary's MasterID; without an entry the title
 * is an empty text.
 */
#include "master/records/Story.h"

#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst::Class {

bool Story::TryFindGlossary(std::shared_ptr<const Glossary>& glossary) const {
    return MstMemoryManager::Glossary()->TryFindByMasterID(ID(), glossary);
}

MstString Story::Name() const {
    std::shared_ptr<const Glossary> entry;
    return TryFindGlossary(entry) ? entry->Name() : MstString("");
}

}  // namespace Zelt::App::Mst::Class
