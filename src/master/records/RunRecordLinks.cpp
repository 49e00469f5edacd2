/*
 * Reads a card's level-1 row and a charm's row through the master manager and hands back just ID
 * and name. Both public functions instantiate a template with MstMemoryManager.
 */
#include "master/records/RunRecordLinks.h"

#include <cstdint>

#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst::Detail {
namespace {

// Templates over the manager so that a table that is not declared yet simply finds nothing.
template <class M>
std::optional<LinkedName> LevelOneCard(std::string_view cardID) {
    // The test depends on M, so a manager without this table selects the other branch instead of
    // failing to compile; in a plain function the same expression would be an error.
    if constexpr (requires { M::CardLevel()->FindByCardIDAndLevel({MstString(), std::int32_t{1}}); }) {
        const auto& row = M::CardLevel()->FindByCardIDAndLevel({MstString::Borrow(cardID), std::int32_t{1}});
        if (!row) return std::nullopt;
        return LinkedName{row->ID(), MstString(row->Name())};
    } else {
        return std::nullopt;
    }
}

template <class M>
std::optional<LinkedName> Charm(std::string_view charmID) {
    if constexpr (requires { M::Charm()->FindByID(MstString()); }) {
        // An unknown charm gives nullopt, as does an undeclared table.
        const auto& row = M::Charm()->FindByID(MstString::Borrow(charmID));
        if (!row) return std::nullopt;
        return LinkedName{row->ID(), MstString(row->Name())};
    } else {
        return std::nullopt;
    }
}

}  // namespace

std::optional<LinkedName> FindLevelOneCard(std::string_view cardID) {
    return LevelOneCard<MstMemoryManager>(cardID);
}

std::optional<LinkedName> FindCharm(std::string_view charmID) { return Charm<MstMemoryManager>(charmID); }

}  // namespace Zelt::App::Mst::Detail
