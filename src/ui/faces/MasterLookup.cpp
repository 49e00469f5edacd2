/*
 * Looks up rows of the master data by ID and answers with a null pointer where the data cannot be
 * read. Each lookup passes its query to Guarded, which checks the database first and turns a
 * thrown exception into null.
 */
#include "ui/faces/MasterLookup.h"

#include "master/records/MstMemoryManager.h"

namespace Zelt::App::UI::Faces::MasterLookup {

using Mst::MstMemoryManager;
using Mst::MstString;

namespace {
// The query runs before this returns, so the callers can capture their arguments by reference. Its
// result type must accept nullptr.
template <class Fn>
auto Guarded(Fn fn) -> decltype(fn()) {
    if (!MstMemoryManager::Instance().IsDatabaseAvailable()) return nullptr;
    try {
        return fn();
    } catch (const std::exception&) {
        return nullptr;  // a table missing from the database
    }
}
}  // namespace

// Callers have to test the result before using it.
std::shared_ptr<const Mst::Class::Card> Card(std::string_view id) {
    return Guarded([&] { return MstMemoryManager::Card()->FindByID(MstString(id)); });
}
std::shared_ptr<const Mst::Class::CardAbility> CardAbility(std::string_view id) {
    return Guarded([&] { return MstMemoryManager::CardAbility()->FindByID(MstString(id)); });
}
std::shared_ptr<const Mst::Class::Charm> Charm(std::string_view id) {
    return Guarded([&] { return MstMemoryManager::Charm()->FindByID(MstString(id)); });
}
std::shared_ptr<const Mst::Class::SpecialCard> SpecialCard(std::string_view id) {
    return Guarded([&] { return MstMemoryManager::SpecialCard()->FindByID(MstString(id)); });
}
std::shared_ptr<const Mst::Class::SpecialCardGroup> SpecialCardGroup(std::string_view id) {
    return Guarded([&] { return MstMemoryManager::SpecialCardGroup()->FindByID(MstString(id)); });
}
std::shared_ptr<const Mst::Class::Glossary> Glossary(std::string_view masterID) {
    return Guarded([&] {
        Mst::Tables::GlossaryTable::Ptr row;
        // The call's own result is not used: row starts empty and stays null unless a match fills
        // it.
        MstMemoryManager::Glossary()->TryFindByMasterID(masterID, row);
        return row;
    });
}

}  // namespace Zelt::App::UI::Faces::MasterLookup
