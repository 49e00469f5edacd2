#pragma once
// The 59 master tables, in the ordinal order of their names: the order of the database's slots,
// of extraction, validation and description.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#define ZELT_MST_ALL_TABLES(X)                                                                              \
    X(BGM)                                                                                                  \
    X(Battle)                                                                                               \
    X(Buff) X(Card) X(CardAbility) X(CardBookTab) X(CardLevel) X(CharaBook) X(CharaBookAction) X(Character) \
        X(Charm) X(CharmAbility) X(CharmAbilityPack) X(CharmAbilityTypeReaction) X(CharmInitialize)         \
            X(Commission) X(CommissionReward) X(Costume) X(CostumeSet) X(Deck) X(Dialog) X(DialogButton)    \
                X(DifficultyInfo) X(Divination) X(DungeonEvent) X(Effect) X(Enemy) X(EnemyAction)           \
                    X(EnemyActionPattern) X(EnemyGroup) X(EnemySpawn) X(Glossary) X(HomeTimelineConfig)     \
                        X(Map) X(MapBoss) X(Mission) X(MissionLevel) X(MissionLottery) X(MissionNode)       \
                            X(MissionNodeLimit) X(Reaction) X(Rest) X(Reward) X(Setting) X(Shop)            \
                                X(ShopChara) X(ShopProduct) X(ShopRack) X(SpecialCard) X(SpecialCardGroup)  \
                                    X(Story) X(Style) X(StyleAbility) X(StyleLevel) X(Treasure) X(Tutorial) \
                                        X(TutorialPage) X(Vibration) X(Voice)

namespace Zelt::App::Mst {

#define ZELT_MST_DETAIL_NAME_ENTRY(name) std::string_view(#name),
inline constexpr std::array kTableNames = {ZELT_MST_ALL_TABLES(ZELT_MST_DETAIL_NAME_ENTRY)};
#undef ZELT_MST_DETAIL_NAME_ENTRY
inline constexpr std::size_t kTableCount = kTableNames.size();
static_assert(kTableCount == 59);

// Byte order is ordinal order for these ASCII names, so a slot is found by halving.
static_assert([] {
    for (std::size_t i = 1; i < kTableCount; ++i) {
        if (!(kTableNames[i - 1] < kTableNames[i])) return false;
    }
    return true;
}());

// The slot of a table name (exact, case-sensitive), or none.
constexpr std::optional<std::size_t> TableSlot(std::string_view name) {
    std::size_t lo = 0, hi = kTableCount;
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (kTableNames[mid] < name) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo < kTableCount && kTableNames[lo] == name) return lo;
    return std::nullopt;
}

}  // namespace Zelt::App::Mst
