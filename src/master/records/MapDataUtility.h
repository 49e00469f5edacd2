#pragma once
// How a character's dungeon progress turns into maps and missions.

#include <cstdint>
#include <string_view>

#include "engine/runtime/Random.h"
#include "master/db/MstString.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst {

class MapDataUtility {
public:
    // The progress after a cleared map: one more, at most one past the character's last map.
    static std::int32_t IncMapOrder(std::int32_t current, std::string_view playableCharacterID,
                                    const MstString& defaultCharacterID);
    // The map that the progress plays; "" (with an error) when the fallback map has no row.
    static MstString GetMapID(std::int32_t order, std::string_view playableCharacterID,
                              const MstString& defaultCharacterID);
    // One mission drawn by weight from random for the area position; "" (with an error) when there
    // is none.
    static MstString DrawLotsMissionID(std::string_view mapId, std::int32_t order, Engine::IGameRandom& random);
    // Whether the area position is the map's last; true (with an error) for a map without
    // lottery rows, since no further area could be drawn.
    static bool IsLastMap(std::string_view MapID, std::int32_t mapOrder);

    // The same two rules with the default character of the character table.
    template <class M = MstMemoryManager>
    requires requires { M::Character()->DefaultID(); }
    static std::int32_t IncMapOrder(std::int32_t current, std::string_view playableCharacterID) {
        return IncMapOrder(current, playableCharacterID, MstString(M::Character()->DefaultID()));
    }
    template <class M = MstMemoryManager>
    requires requires { M::Character()->DefaultID(); }
    static MstString GetMapID(std::int32_t order, std::string_view playableCharacterID) {
        return GetMapID(order, playableCharacterID, MstString(M::Character()->DefaultID()));
    }

    static constexpr std::string_view k_maxMapNumberKey = "MaxMapNumber";
    static constexpr std::string_view k_maxDLCMapNumberKey = "MaxDLCMapNumber";
    static constexpr std::string_view k_circuitMapNumberKey = "CircuitMapNumber";
    static constexpr std::string_view k_dlcMapNumberKey = "DLCMapNumber";
};

}  // namespace Zelt::App::Mst
