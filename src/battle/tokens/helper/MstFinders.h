#pragma once
// Master lookups of the battle: each reports success in green and failure in red on the log, and the
// caller falls back on its own default.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "battle/tokens/TokenReaction.h"
#include "master/records/BattleTables.h"
#include "master/records/Costume.h"

namespace Zelt::App::Battle::Helper {

template <class T>
using MstPtr = std::shared_ptr<const T>;

struct MstBuffFinder {
    static bool TryFindMst(std::string_view buffID, MstPtr<Mst::Class::Buff>& result);
    // Writes what a look-up that finds the record writes, for a caller that kept an earlier one's.
    static void ReportFound(std::string_view buffID);
};
struct MstCardAbilityFinder {
    static bool TryFindMst(std::string_view cardAbilityID, MstPtr<Mst::Class::CardAbility>& result);
    // One entry per ID, empty where an ID names no record.
    static bool TryFindMsts(std::span<const std::string> cardAbilityIDs,
                            std::vector<MstPtr<Mst::Class::CardAbility>>& result);
};
struct MstCardFinder {
    static bool TryFindMst(std::string_view cardID, MstPtr<Mst::Class::Card>& result);
};
struct MstCostumeFinder {
    static bool TryFindMst(std::string_view costumeID, MstPtr<Mst::Class::Costume>& result);
};
// The effect of a group and variant (Effect rows). A group and index with no row log the error
// "GetEffect:cannot find. type='<group>' (<index>)".
struct MstEffectFinder {
    static MstPtr<Mst::Class::Effect> GetEffect(std::string_view groupId, int index);
    // The row's asset address; empty when there is no row.
    static std::string GetEffectAddress(std::string_view groupId, int index);
};
struct MstEnemyFinder {
    static bool TryFindMst(std::string_view enemyID, MstPtr<Mst::Class::Enemy>& result);
    // As the buff finder's: for a caller that passes on the record of an earlier look-up.
    static void ReportFound(std::string_view enemyID);
};
struct MstEnemyGroupFinder {
    static bool TryFindMst(const Mst::Class::EnemySpawn& mstEnemySpawn,
                           std::vector<MstPtr<Mst::Class::EnemyGroup>>& rows);
    // The boss of highest target priority (the earlier row on ties).
    static bool TryFindMainBoss(const std::vector<MstPtr<Mst::Class::EnemyGroup>>& rows,
                                MstPtr<Mst::Class::Enemy>& result);
};
struct MstEnemySpawnFinder {
    static bool TryFindMst(std::string_view spawnEnemyID, MstPtr<Mst::Class::EnemySpawn>& result);
};
struct MstReactionFinder {
    static constexpr const char* k_dummyCameraTimeline = "Timeline_bt_attack_pl";
    static constexpr const char* k_dummyAttackTimeline = "attack1";

    static bool TryFindMst(std::string_view reactionID, MstPtr<Mst::Class::Reaction>& result);
    static std::string FindCameraTimeline(std::string_view reactionID);
    static std::string FindPlayerTimeline(std::string_view reactionID);
    static std::string FindEnemyTimeline(std::string_view reactionID);
};
// A reaction group found once for several timelines: each call draws, logs and falls back as the
// matching Find*Timeline on the same ID would, so the cosmetic stream moves as it would for those
// calls in the same order. The views point into the loaded table (or the fallbacks) and the ID
// into the caller's text: both are used before any new load, and the ID's text outlives the group.
class MstReactionGroup {
public:
    explicit MstReactionGroup(std::string_view reactionID);
    std::string_view CameraTimeline() const;
    // A kind of None gives an empty name without a draw.
    std::string_view TokenTimeline(TokenOperator::TokenTimelineKind kind) const;

private:
    const Mst::Class::Reaction* Draw() const;
    std::string_view m_id;
    const Mst::Tables::ReactionTable* m_table = nullptr;
    const Mst::Tables::ReactionTable::Group* m_group = nullptr;
};
struct MstStyleFinder {
    static bool TryFindMst(std::string_view styleID, MstPtr<Mst::Class::Style>& result);
};

}  // namespace Zelt::App::Battle::Helper
