/*
 * Splits the text lists of an event into items in a single pass and caches each list in the record
 * on its first read. Later reads return a reference to the cached list, so it is valid only as
 * long as the record.
 */
#include "master/records/DungeonEvent.h"

#include <array>
#include <string_view>

namespace Zelt::App::Mst::Class {
namespace {

// Earlier separators win where two could start at the same place.
// The system line terminator is "\n" on every platform we build for.
constexpr std::string_view k_lineTerminator = "\n";
constexpr std::array<std::string_view, 3> k_separators = {",", "\n", k_lineTerminator};

}  // namespace

// "a,,b" gives "a" and "b"; "a, b" keeps the space in " b".
std::vector<std::string> DungeonEvent::SplitList(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t matched = 0;
        for (std::string_view separator : k_separators) {
            if (text.substr(i, separator.size()) == separator) {
                matched = separator.size();
                break;
            }
        }
        if (matched == 0) {
            ++i;
            continue;
        }
        // Two separators in a row leave i equal to start, so no empty part is added.
        if (i > start) parts.emplace_back(text.substr(start, i - start));
        i += matched;
        start = i;
    }
    // The last part has no separator after it to trigger the add in the loop.
    if (start < text.size()) parts.emplace_back(text.substr(start));
    return parts;
}

const std::vector<std::string>& DungeonEvent::CachedIgnoreCharacters() const {
    // An empty list still counts as filled, so it is not split again.
    if (!m_ignoreCharacters) m_ignoreCharacters = SplitList(IgnoreCharacters().View());
    return *m_ignoreCharacters;
}

const std::vector<std::string>& DungeonEvent::CachedRewardIDs() const {
    if (!m_rewardIDs) m_rewardIDs = SplitList(RewardIDs().View());
    return *m_rewardIDs;
}

}  // namespace Zelt::App::Mst::Class
