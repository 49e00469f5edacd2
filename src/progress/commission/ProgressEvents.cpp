/*
 * Carries progress from battles and the run's scenes to two process-wide hubs, CommissionManager
 * and AchievementManager, and ties both to the save. Battle events arrive through two stateless
 * adapters, the rest through the Raise functions, which forward at once in the caller's own call.
 * Start-up order matters: hooks first, then the board, then the achievements, after the save has
 * loaded. Continuing a run overwrites live counts with the copy kept at the resume point and then
 * saves the commission slot, which holds the progress of both hubs.
 */
#include "progress/commission/ProgressEvents.h"

#include <algorithm>

#include "engine/data/Json.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"
#include "progress/achievement/AchievementManager.h"
#include "progress/commission/ProgressSlots.h"
#include "save/store/UserData.h"

namespace Zelt::App::Progress {
namespace {

using Commission::CommissionManager;
using Achievement::AchievementManager;

// Looks the manager up on each call and keeps nothing itself, so one object can serve battle after
// battle with no reset between them.
class BattleCommissionEvents final : public Battle::ICommissionEvents {
public:
    void OnBattleStart() override { CommissionManager::Instance().OnBattleStart(); }
    void OnEnemyDefeated(const std::string& id) override { CommissionManager::Instance().OnEnemyDefeated(id); }
    void OnUpdateBuff(int type, int value) override { CommissionManager::Instance().OnUpdateBuff(type, value); }
    void OnTurnStart() override { CommissionManager::Instance().OnTurnStart(); }
    void OnTurnEnd() override { CommissionManager::Instance().OnTurnEnd(); }
    void OnUseNormalCard(std::string_view id) override { CommissionManager::Instance().OnUseNormalCard(id); }
    void OnUseSpecialCard(const std::string& id) override { CommissionManager::Instance().OnUseSpecialCard(id); }
    void OnBattleEnd(const Battle::BattleResult& result) override { CommissionManager::Instance().OnBattleEnd(result); }
};

// The same kind of adapter for achievements, with a narrower view: card use arrives without the
// card's id, and a battle's end is heard only as a win, without the result the commissions get.
class BattleAchievementEvents final : public Battle::IAchievementEvents {
public:
    void OnBattleStart() override { AchievementManager::Instance().OnBattleStart(); }
    void OnEnemyDefeated(const std::string& id) override { AchievementManager::Instance().OnEnemyDefeated(id); }
    void OnUpdateBuff(int type, int value) override { AchievementManager::Instance().OnUpdateBuff(type, value); }
    void OnTurnStart() override { AchievementManager::Instance().OnTurnStart(); }
    void OnUseNormalCard() override { AchievementManager::Instance().OnUseNormalCard(); }
    void OnUseSpecialCard() override { AchievementManager::Instance().OnUseSpecialCard(); }
    void OnAttacked(int value) override { AchievementManager::Instance().OnAttacked(value); }
    void OnWinBattle() override { AchievementManager::Instance().OnWinBattle(); }
};

}  // namespace

// The returned struct is a plain bundle of pointers to function-local statics. Copies of it stay
// valid after the call, and repeated calls hand out the same two adapters, so a caller must not
// delete them.
Battle::BattleServices BattleHubs() {
    static BattleCommissionEvents commission;
    static BattleAchievementEvents achievement;
    Battle::BattleServices services;
    services.commission = &commission;
    services.achievement = &achievement;
    return services;
}

// Sets hooks only and touches no progress. The slot is looked up inside the callback when progress
// is reported, not captured here.
void ConnectHubs() {
    CommissionManager::Instance().SetAllCommissionCompleted([] { AchievementManager::Instance().OnAllCommissionCompleted(); });
    // Each completion reaches the store at once; updates come many a frame in a battle, so the record
    // is only marked and encoded once when the store flushes. Progress is neither forgotten nor
    // reported twice after a restart.
    AchievementManager::Instance().SetOnProgressSaved([](bool completed) {
        auto& slot = Save::UserData::Instance().Commission();
        if (completed) {
            slot.Save();
        } else {
            slot.SaveLater();
        }
    });
}

// The hooks go in before either hub is filled, so a completion raised during set-up already finds
// its way to the other hub and the store. The achievements work directly on the parameter inside
// the commission slot, which Slot creates empty if nothing was loaded.
void SetupHubs() {
    ConnectHubs();
    CommissionManager::Instance().Setup();
    AchievementManager::Instance().SetupAchievements(Slot(Save::UserData::Instance().Commission()).Achievements());
}

Engine::Task<> StartupTask() {
    Engine::Task<> init = AchievementManager::Instance().InitializeTask();
    // The load check comes before the first frame wait, so a save that is already in memory costs
    // no extra frame.
    co_await std::move(init);
    while (!Save::UserData::Instance().IsLoaded()) co_await Engine::NextFrame();
    SetupHubs();
}

namespace {

// Achievements that events outside a run also feed: a roll-back would take away what home did.
constexpr unsigned k_outsideRunEvents = Achievement::EventBit(Achievement::Event::CostumeChanged) |
                                        Achievement::EventBit(Achievement::Event::CostumeUnlocked) |
                                        Achievement::EventBit(Achievement::Event::AllCommissionCompleted) |
                                        Achievement::EventBit(Achievement::Event::AllAchievementCompleted);

// Matches live commissions to the kept ones by ID. If the point kept 3 and the live count is 5, a
// commission still in progress goes back to 3; one cleared since then keeps its clear and is at
// most added to the run's list. One the kept copy doesn't know is left alone.
void RestoreCommissions(Save::Parameter::CommissionParameter& kept) {
    auto& map = Slot(Save::UserData::Instance().Map());
    for (const auto& commission : CommissionManager::Instance().Commissions()) {
        auto& live = commission->Data();
        const auto* then = kept.GetCommissionData(live.ID());
        if (!then) continue;
        if (live.IsClear() && then->IsInProgress()) {
            // Cleared in the interrupted play: it stays cleared, and the run's list keeps it even when
            // the run slot on disk was older than the clear.
            const auto& achieved = map.AchievedCommissions();
            // The ID test keeps a second continue from the same point from listing a commission
            // twice.
            const bool listed = std::any_of(achieved.begin(), achieved.end(),
                                            [&](const auto& a) { return a.ID() == live.ID(); });
            if (!listed) map.AddAchievedCommission(live.ID(), live.IsRevived(), commission->ReputationPoints());
            continue;
        }
        // Also stops commissions that were already clear when the point was written, since the
        // branch above takes only those that were in progress then.
        if (!live.IsInProgress()) continue;
        live.SetSpareValue(then->SpareValue());
        live.SetIsSpareFlag(then->IsSpareFlag());
        // A commission pending then started since with nothing counted yet: its value then is its start.
        live.ProgressingValue().SetValue(then->ProgressingValue().Value());
    }
}

// Only the counted value goes back. Closed and completed achievements are passed over before the
// event test, so their state is never written here.
void RestoreAchievements(Save::Parameter::AchievementParameter& kept) {
    for (const auto& achievement : AchievementManager::Instance().Achievements()) {
        auto& live = achievement->Data();
        auto* then = kept.GetAchievementData(live.ID());
        if (!then || achievement->IsClosed() || live.IsCompleted()) continue;
        // One shared bit is enough to skip: an achievement fed by both a run event and a costume
        // change keeps its whole live value, because the count doesn't tell which event added
        // what.
        if ((achievement->Events() & k_outsideRunEvents) != 0) continue;
        const int value = then->ProgressingValue().Value();
        live.ProgressingValue().SetValue(value);
    }
}

}  // namespace

void RestoreResumePointProgress() {
    auto& user = Save::UserData::Instance();
    const auto& map = user.Map().Data();
    const auto& point = map ? map->GetSceneTransitionData() : nullptr;
    if (!point || point->SceneName().empty() || point->ProgressJson().empty()) return;
    // Parsed in full before anything live is changed, so unreadable text leaves both hubs exactly
    // as they were.
    auto kept = Engine::Json::FromJson<Save::Parameter::CommissionParameter>(point->ProgressJson());
    if (!kept) {
        Engine::Log::Warning("The progress kept with the resume point cannot be read; it stays as saved.");
        return;
    }
    RestoreCommissions(*kept);
    RestoreAchievements(kept->Achievements());
    // One save after both restores: commissions and achievements share this slot, so a save
    // between them would write a half-restored state.
    user.Commission().Save();
}

void RaiseEnterSpace(Commission::NodeType nodeType) { CommissionManager::Instance().OnEnterSpace(nodeType); }
void RaiseAreaEnd() { CommissionManager::Instance().OnAreaEnd(); }
void RaiseAreaStart(const std::string& missionID) { CommissionManager::Instance().OnAreaStart(missionID); }
void RaiseDungeonStart() {
    CommissionManager::Instance().OnDungeonStart();
    AchievementManager::Instance().OnDungeonStart();
}
void RaiseDungeonEnd(const Commission::DungeonResult& result) { CommissionManager::Instance().OnDungeonEnd(result); }
void RaiseDungeonClear() { AchievementManager::Instance().OnDungeonClear(); }
// The board hears of each change, a re-equipped charm included; the flag guards the achievement
// side alone.
void RaiseCharmEquipmentChanged(bool newlyGained) {
    CommissionManager::Instance().OnUpdateCharmEquipment();
    if (newlyGained) AchievementManager::Instance().OnEquipCharm();
}
// The price goes to the commissions only; the achievement side learns just that a payment
// happened.
void RaisePayMoney(int price) {
    CommissionManager::Instance().OnPayMoney(price);
    AchievementManager::Instance().OnPayMoney();
}
void RaiseRest() {
    CommissionManager::Instance().OnRest();
    AchievementManager::Instance().OnRest();
}
void RaiseCardUpgrade() {
    CommissionManager::Instance().OnCardUpgrade();
    AchievementManager::Instance().OnCardUpgrade();
}
void RaiseAddMoney(int amount) { AchievementManager::Instance().OnAddMoney(amount); }
void RaiseTreasureOpened() { AchievementManager::Instance().OnTreasureOpened(); }
void RaiseCostumeChanged() { AchievementManager::Instance().OnCostumeChanged(); }
void RaiseCostumeUnlocked() { AchievementManager::Instance().OnCostumeUnlocked(); }
void RaiseChoose() { AchievementManager::Instance().OnChoose(); }

}  // namespace Zelt::App::Progress
