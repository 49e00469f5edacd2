/*
 * Looks up master-data records by ID in the tables that MstMemoryManager has loaded and logs the
 * outcome. Most single-record finders pass their table to FindByID, which overwrites the result
 * and hands the outcome to Report; the others query the table themselves. A table that is not
 * loaded counts as a miss, so callers get false, null, an empty value or a fallback name. Reaction
 * look-ups draw a row from a group at random, so repeating one may give another row.
 */
#include "battle/tokens/helper/MstFinders.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Battle::Helper {

namespace {

using Mst::MstMemoryManager;
using Mst::MstString;

// Kept out of line so that the string building does not get inlined into each look-up. Passes
// found through, which lets a finder end with its report as the return value.
[[gnu::noinline]] bool WriteReport(bool found, const char* kind, std::string_view id) {
    if (found) {
        ZELT_LOG_INFO(std::string("<color=green>マスターデータ取得成功：") + kind + "[" + std::string(id) +
                          "]</color>");
    } else {
        Engine::Log::Error(std::string("<color=red>マスターデータ取得失敗：") + kind + "[" + std::string(id) +
                           "]</color>");
    }
    return found;
}

// A found record writes nothing unless information lines are on: that check is all most look-ups pay.
inline bool Report(bool found, const char* kind, std::string_view id) {
    // Only hits may leave early: a miss goes on to the error line whatever the level.
    if (found && !Engine::Log::IsEnabled(Engine::LogLevel::Info)) return true;
    return WriteReport(found, kind, id);
}

// A table that is not loaded finds nothing.
template <class TTable, class T>
bool FindByID(const TTable* table, std::string_view id, MstPtr<T>& result, const char* kind) {
    // Assigned on a miss too, so a record left in result from an earlier look-up never survives a
    // failed one.
    result = table ? table->FindByID(MstString::Borrow(id)) : nullptr;
    return Report(result != nullptr, kind, id);
}

// The loaded table (null before the first load), named by its accessor; not held, since a look-up
// ends before any new load.
template <class TTable>
const TTable* Loaded(std::shared_ptr<const TTable> (*)()) {
    // The accessor is never called; its type alone lets the compiler deduce TTable.
    return MstMemoryManager::Peek<TTable>();
}

// Three outcomes: an empty ID gives an empty name with no draw and no log line, an ID without a
// row gives the fallback after an error line, and a found row gives the chosen field. Each call
// draws anew, so the camera and player names asked for separately under one ID can come from
// different rows.
std::string Timeline(std::string_view reactionID, std::string (*field)(const Mst::Class::Reaction&),
                     const char* fallback) {
    if (reactionID.empty()) return {};
    MstPtr<Mst::Class::Reaction> reaction;
    if (!MstReactionFinder::TryFindMst(reactionID, reaction)) return fallback;
    return field(*reaction);
}

}  // namespace

bool MstBuffFinder::TryFindMst(std::string_view id, MstPtr<Mst::Class::Buff>& result) {
    return FindByID(Loaded(&MstMemoryManager::Buff), id, result, "バフ");
}

// Writes the line of a successful look-up without making one.
void MstBuffFinder::ReportFound(std::string_view id) { Report(true, "バフ", id); }

bool MstCardAbilityFinder::TryFindMst(std::string_view id, MstPtr<Mst::Class::CardAbility>& result) {
    return FindByID(Loaded(&MstMemoryManager::CardAbility), id, result, "カードアビリティ");
}

// True means only that the table is loaded; it does not tell whether every ID was found, so
// callers must look at result itself.
bool MstCardAbilityFinder::TryFindMsts(std::span<const std::string> ids,
                                       std::vector<MstPtr<Mst::Class::CardAbility>>& result) {
    // The list is joined only for a line that is written.
    auto joined = [ids] {
        std::string text;
        for (const auto& id : ids) {
            if (!text.empty()) text += ",";
            text += id;
        }
        return text;
    };
    auto table = Loaded(&MstMemoryManager::CardAbility);
    if (!table) {
        result.clear();
        return Report(false, "カードアビリティ", joined());
    }
    result = table->FindAbilitiesByID(ids);
    // Tested here as well as in Report, because the argument joined() would be built before Report
    // could check the level.
    if (Engine::Log::IsEnabled(Engine::LogLevel::Info)) Report(true, "カードアビリティ", joined());
    return true;
}

bool MstCardFinder::TryFindMst(std::string_view id, MstPtr<Mst::Class::Card>& result) {
    return FindByID(Loaded(&MstMemoryManager::Card), id, result, "カード");
}

bool MstCostumeFinder::TryFindMst(std::string_view id, MstPtr<Mst::Class::Costume>& result) {
    return FindByID(Loaded(&MstMemoryManager::Costume), id, result, "コスチューム");
}

bool MstEnemyFinder::TryFindMst(std::string_view id, MstPtr<Mst::Class::Enemy>& result) {
    return FindByID(Loaded(&MstMemoryManager::Enemy), id, result, "エネミー");
}

void MstEnemyFinder::ReportFound(std::string_view id) { Report(true, "エネミー", id); }

bool MstEnemyGroupFinder::TryFindMst(const Mst::Class::EnemySpawn& spawn,
                                     std::vector<MstPtr<Mst::Class::EnemyGroup>>& rows) {
    // Cleared first, so that an unloaded table leaves no old rows and the emptiness test below
    // reports a miss.
    rows.clear();
    if (auto table = Loaded(&MstMemoryManager::EnemyGroup)) rows = table->FindByGroupID(spawn.EnemyGroupID()).ToVector();
    return Report(!rows.empty(), "エネミーグループ", spawn.EnemyGroupID().View());
}

// Picks the boss with the highest target priority; equal priorities keep row order. Bosses with
// priorities 1, 5 and 5 give the second. Without a boss the result is null and no line is written
// beyond those of the enemy look-ups.
bool MstEnemyGroupFinder::TryFindMainBoss(const std::vector<MstPtr<Mst::Class::EnemyGroup>>& rows,
                                          MstPtr<Mst::Class::Enemy>& result) {
    struct Pair {
        MstPtr<Mst::Class::EnemyGroup> row;
        MstPtr<Mst::Class::Enemy> enemy;
    };
    std::vector<Pair> bosses;
    for (const auto& row : rows) {
        if (!row) continue;
        MstPtr<Mst::Class::Enemy> enemy;
        // The return value is not needed: a miss leaves enemy null, and the next test drops the
        // row.
        MstEnemyFinder::TryFindMst(row->EnemyID().View(), enemy);
        if (enemy && enemy->IsBossEnemy()) bosses.push_back({row, enemy});
    }
    result = nullptr;
    if (bosses.empty()) return false;
    std::stable_sort(bosses.begin(), bosses.end(),
                     [](const Pair& a, const Pair& b) { return a.row->TargetPriority() > b.row->TargetPriority(); });
    result = bosses.front().enemy;
    return true;
}

bool MstEnemySpawnFinder::TryFindMst(std::string_view id, MstPtr<Mst::Class::EnemySpawn>& result) {
    auto table = Loaded(&MstMemoryManager::EnemySpawn);
    // Needed for the unloaded table, where the short circuit below skips the call that would fill
    // result.
    result = nullptr;
    bool found = table && table->TryFindByID(MstString::Borrow(id), result);
    return Report(found, "エネミー出現", id);
}

// The index is matched against each row's own Index value, not its position in the group; the
// first match wins. Unlike the other finders, a hit writes nothing.
MstPtr<Mst::Class::Effect> MstEffectFinder::GetEffect(std::string_view groupId, int index) {
    if (const auto* table = Loaded(&MstMemoryManager::Effect))
        for (const auto& row : table->FindByGroupID(MstString::Borrow(groupId)))
            if (row->Index() == index) return row;
    Engine::Log::Error("GetEffect:cannot find. type='" + std::string(groupId) + "' (" + std::to_string(index) + ")");
    return nullptr;
}

std::string MstEffectFinder::GetEffectAddress(std::string_view groupId, int index) {
    auto row = GetEffect(groupId, index);
    return row ? row->AssetAddress().Str() : std::string();
}

bool MstReactionFinder::TryFindMst(std::string_view id, MstPtr<Mst::Class::Reaction>& result) {
    auto table = Loaded(&MstMemoryManager::Reaction);
    // Which of a group's staged moments plays is presentation: the rules' streams never move for it.
    result = table ? table->SelectReaction(id, Engine::Random::Stream(Engine::RandomStream::Cosmetics)) : nullptr;
    return Report(result != nullptr, "リアクション", id);
}

std::string MstReactionFinder::FindCameraTimeline(std::string_view id) {
    return Timeline(id, [](const Mst::Class::Reaction& r) { return r.CameraTimeline().Str(); }, k_dummyCameraTimeline);
}
std::string MstReactionFinder::FindPlayerTimeline(std::string_view id) {
    return Timeline(id, [](const Mst::Class::Reaction& r) { return r.PlayerTimeline().Str(); }, k_dummyAttackTimeline);
}
std::string MstReactionFinder::FindEnemyTimeline(std::string_view id) {
    return Timeline(id, [](const Mst::Class::Reaction& r) { return r.EnemyTimeline().Str(); }, k_dummyAttackTimeline);
}

// Finds the group once, so that later draws need no search by ID. The table comes from Loaded,
// which does not hold it, so this object must not be used after that table is gone.
MstReactionGroup::MstReactionGroup(std::string_view reactionID)
    : m_id(reactionID), m_table(reactionID.empty() ? nullptr : Loaded(&MstMemoryManager::Reaction)) {
    if (m_table) m_group = m_table->FindGroup(reactionID);
}

// Testing m_group is enough, since it is looked up only when m_table is set. Each call takes a
// fresh draw and reports it.
const Mst::Class::Reaction* MstReactionGroup::Draw() const {
    // As TryFindMst: a group without rows, or no group, finds nothing.
    const Mst::Class::Reaction* row =
        m_group ? m_table->SelectFrom(*m_group, Engine::Random::Stream(Engine::RandomStream::Cosmetics)) : nullptr;
    Report(row != nullptr, "リアクション", m_id);
    return row;
}

std::string_view MstReactionGroup::CameraTimeline() const {
    if (m_id.empty()) return {};
    const auto* row = Draw();
    return row ? row->CameraTimeline().View() : std::string_view(MstReactionFinder::k_dummyCameraTimeline);
}

std::string_view MstReactionGroup::TokenTimeline(TokenOperator::TokenTimelineKind kind) const {
    // Returns before Draw, so a token without a timeline neither advances the random stream nor
    // logs a miss.
    if (m_id.empty() || kind == TokenOperator::TokenTimelineKind::None) return {};
    const auto* row = Draw();
    if (!row) return MstReactionFinder::k_dummyAttackTimeline;
    // Any kind other than Enemy gets the player's timeline, None having returned above.
    return kind == TokenOperator::TokenTimelineKind::Enemy ? row->EnemyTimeline().View() : row->PlayerTimeline().View();
}

bool MstStyleFinder::TryFindMst(std::string_view id, MstPtr<Mst::Class::Style>& result) {
    return FindByID(Loaded(&MstMemoryManager::Style), id, result, "スタイル");
}

}  // namespace Zelt::App::Battle::Helper
