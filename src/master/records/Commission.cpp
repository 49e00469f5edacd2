/*
 * Resolves a commission's text keys to glossary names through Detail::GlossaryName, with the
 * record's own ID serving as the key of the title. The revive text starts from that title and
 * appends the suffix entry if the lookup finds one.
 */
#include "master/records/Commission.h"

#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst::Class {
namespace {

constexpr std::string_view k_reviveKey = "requestRevive";

}  // namespace

bool Commission::TryFindGlossary(std::shared_ptr<const Glossary>& glossary, std::string_view id) const {
    return MstMemoryManager::Glossary()->TryFindByMasterID(id, glossary);
}

MstString Commission::RequestName() const { return Detail::GlossaryName(ID()); }

MstString Commission::RequesterName() const { return Detail::GlossaryName(RequesterNameID()); }

MstString Commission::RequestText() const { return Detail::GlossaryName(RequestTextID()); }

MstString Commission::RequestDetailText() const { return Detail::GlossaryName(RequestDetailTextID()); }

std::string Commission::RequestReviveText() const {
    std::shared_ptr<const Glossary> revive;
    std::string text = RequestName().Str();
    // The pointer is read only after a successful lookup; otherwise the bare title is returned.
    if (TryFindGlossary(revive, k_reviveKey)) text += revive->Name().View();
    return text;
}

}  // namespace Zelt::App::Mst::Class
