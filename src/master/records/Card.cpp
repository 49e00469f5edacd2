/*
 * Builds a card's tag list on the first request and answers membership tests from the stored list.
 */
#include "master/records/Card.h"

#include <algorithm>

namespace Zelt::App::Mst::Class {

const std::vector<std::string>& Card::Personalities() const {
    if (!m_personalities) {
        std::vector<std::string> tags;
        // If both fields hold the same text, it is listed twice.
        if (!Personality().IsEmpty()) tags.push_back(Personality().Str());
        if (!Character().IsEmpty()) tags.push_back(Character().Str());
        m_personalities = std::move(tags);
    }
    return *m_personalities;
}

bool Card::HasPersonality(std::string_view personality) const {
    // Empty fields never become tags, so an empty query cannot match.
    if (personality.empty()) return false;
    const auto& tags = Personalities();
    return std::find(tags.begin(), tags.end(), personality) != tags.end();
}

}  // namespace Zelt::App::Mst::Class
