/*
 * Resolves a rest by ID, with the table's front row as the fallback.
 */
#include "master/records/Rest.h"

#include <string>

#include "engine/runtime/Log.h"

namespace Zelt::App::Mst::Tables {

const RestTable::Ptr& RestTable::FindByIDOrFirst(std::string_view id) const {
    if (const Ptr& rest = FindByID(MstString::Borrow(id))) return rest;
    if (Records().empty()) {
        Engine::Log::Error("<color=red>マスターデータ取得失敗：休憩[" + std::string(id) + "]</color>");
        // Callers get a reference, so the null it refers to must outlive the call.
        static const Ptr none;
        return none;
    }
    return Records().front();
}

}  // namespace Zelt::App::Mst::Tables
