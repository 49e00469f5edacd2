/*
 * Registers the marker kinds by name and reads a simple marker's label, which stays unchanged when
 * the entry's m_label is missing or not a string.
 */
#include "core/timeline/TimelineMarkers.h"

namespace Zelt::App::Timeline {

void SimpleMarker::Read(const nlohmann::json& entry) {
    const auto it = entry.find("m_label");
    if (it != entry.end() && it->is_string()) m_label = it->get<std::string>();
}

void RegisterMarkers() {
    Engine::TimelineRegistry::RegisterMarker<LoopStartMarker>("LoopStartMarker");
    Engine::TimelineRegistry::RegisterMarker<LoopEndMarker>("LoopEndMarker");
    Engine::TimelineRegistry::RegisterMarker<SimpleMarker>("SimpleMarker");
}

}  // namespace Zelt::App::Timeline
