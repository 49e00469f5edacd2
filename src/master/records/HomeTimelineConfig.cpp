/*
 * Filters the home scene rows by the current map, then draws one of them or null.
 */
#include "master/records/HomeTimelineConfig.h"

#include "engine/runtime/Random.h"

namespace Zelt::App::Mst::Tables {

std::vector<HomeTimelineConfigTable::Ptr> HomeTimelineConfigTable::Candidates(
    std::string_view currentMapID) const {
    std::vector<Ptr> candidates;
    for (const Ptr& row : All()) {
        // Without the empty check, an empty map ID would match rows whose own field is empty text
        // and drop them.
        bool away = !currentMapID.empty() &&
                    (row->NotEnterMapID1() == currentMapID || row->NotEnterMapID2() == currentMapID);
        if (!away) candidates.push_back(row);
    }
    return candidates;
}

HomeTimelineConfigTable::Ptr HomeTimelineConfigTable::DrawLots(std::string_view currentMapID) const {
    std::vector<Ptr> candidates = Candidates(currentMapID);
    const int count = static_cast<int>(candidates.size());
    // count + 1 outcomes: the last one is the companion's. Which scene plays is presentation only.
    const int index = Engine::Random::Stream(Engine::RandomStream::Cosmetics).Range(0, count + 1);
    // With 3 candidates, 0 to 2 pick a row and 3 gives null; with none, the result is always null.
    return index < count ? candidates[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace Zelt::App::Mst::Tables
