/*
 * Works out the next map order, the map for an order, the mission drawn there and whether a map's
 * missions have reached their end. The first two treat the default character apart from the others
 * and take their limit or fallback map from the settings. Missing map or lottery rows are logged
 * and answered with an empty ID, or with true from IsLastMap.
 */
#include "master/records/MapDataUtility.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/util/RandomExtensions.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::Mst {
namespace {

// An absent default ID matches nobody, so every character then takes the DLC settings.
bool IsDefaultCharacter(std::string_view playableCharacterID, const MstString& defaultCharacterID) {
    return defaultCharacterID.HasValue() && defaultCharacterID == playableCharacterID;
}

std::int32_t Setting(std::string_view key) {
    return MstMemoryManager::Setting()->GetData<std::int32_t>(key, 0);
}

}  // namespace

// Stops one past the maximum: with a bound of 5, 4 gives 5, 5 gives 6 and 6 stays 6.
std::int32_t MapDataUtility::IncMapOrder(std::int32_t current, std::string_view playableCharacterID,
                                         const MstString& defaultCharacterID) {
    const std::int32_t bound =
        Setting(IsDefaultCharacter(playableCharacterID, defaultCharacterID) ? k_maxMapNumberKey
                                                                            : k_maxDLCMapNumberKey);
    // In 64 bits so that a progress at the integer limit cannot wrap.
    return static_cast<std::int32_t>(
        std::min(static_cast<std::int64_t>(current) + 1, static_cast<std::int64_t>(bound) + 1));
}

MstString MapDataUtility::GetMapID(std::int32_t order, std::string_view playableCharacterID,
                                   const MstString& defaultCharacterID) {
    auto maps = MstMemoryManager::Map();
    std::int32_t mapOrder = 0;
    // Only the default character's map depends on order; the circuit map steps in when no map has
    // that order. Others get the DLC map whatever the order.
    if (IsDefaultCharacter(playableCharacterID, defaultCharacterID)) {
        if (const auto& map = maps->FindByOrder(order)) return map->MapID();
        mapOrder = Setting(k_circuitMapNumberKey);
    } else {
        mapOrder = Setting(k_dlcMapNumberKey);
    }
    if (const auto& map = maps->FindByOrder(mapOrder)) return map->MapID();
    Engine::Log::Error("<color=red>マスターデータ取得失敗：マップ[" + std::to_string(mapOrder) + "]</color>");
    return MstString("");
}

MstString MapDataUtility::DrawLotsMissionID(std::string_view mapId, std::int32_t order, Engine::IGameRandom& random) {
    auto candidates =
        MstMemoryManager::MissionLottery()->FindByMapIDAndOrder({MstString::Borrow(mapId), order});
    if (!candidates.Any()) {
        Engine::Log::Error("<color=red>マスターデータ取得失敗：ミッション抽選[" + std::string(mapId) + "," +
                           std::to_string(order) + "]</color>");
        return MstString("");
    }
    // Weights are gathered in candidate order, so the drawn index also picks the row.
    std::vector<std::int32_t> weights;
    for (const auto& row : candidates) weights.push_back(row->Weight());
    const std::int32_t index = ZeltKit::RandomExtensions::WeightedRandom(weights, random);
    return candidates[static_cast<std::size_t>(index)]->MissionID();
}

bool MapDataUtility::IsLastMap(std::string_view MapID, std::int32_t mapOrder) {
    auto rows = MstMemoryManager::MissionLottery()->FindByMapID(MstString::Borrow(MapID));
    if (!rows.Any()) {
        Engine::Log::Error("<color=red>マスターデータ取得失敗：ミッション抽選[" + std::string(MapID) +
                           "]</color>");
        return true;
    }
    // Searches for the highest order, so the rows need not be sorted. With orders 1 to 3, 2 gives
    // false, 3 and above true.
    std::int32_t last = rows.First()->Order();
    for (const auto& row : rows) last = std::max(last, row->Order());
    return mapOrder >= last;
}

}  // namespace Zelt::App::Mst
