/*
 * Carries state between a run and one battle played in it: scene arguments go into a session
 * set-up, and the result comes back as saved HP, a play record and a next scene. ConnectRunBattle
 * hangs that work on the result action's signals and keeps the reward step's offer in a small
 * shared record until the last signal hands it to the caller as a RunBattleResult. ExitRunBattle
 * then turns that value into a scene with its arguments. Save slots are looked up at the moment of
 * use, and an empty one is skipped.
 */
#include "battle/session/RunBattle.h"

#include <memory>
#include <utility>

#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneName.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Random.h"
#include "master/records/Enemy.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Story.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {

using SceneManagement::SceneName;

// The messages and inputMap fields keep their defaults, so a caller that wants an outside broker
// or controller map sets them on the returned value. Both streams are passed on as bare pointers
// and must outlive the battle that draws from them.
BattleSessionSetup RunBattleSetup(const SceneManagement::BattleArgs& args, BattleRunState run, int seed,
                                  Engine::IGameRandom* runStream, Engine::IGameRandom* charmTargetStream) {
    BattleSessionSetup setup;
    setup.battleID = args.BattleStageID();
    setup.run = std::move(run);
    setup.seed = seed;
    setup.runStream = runStream;
    setup.charmTargetStream = charmTargetStream;
    setup.isCleared = args.IsCleared();
    setup.enemyKillCount = args.EnemyKillCount();
    setup.usedSpecialCardIDs = args.UsedSpecialCardIDs();
    setup.rewardPack = args.DrawnRewardPack();
    setup.isLastBattle = args.IsLastBattle();
    setup.isLastMap = args.IsLastMap();
    return setup;
}

BattleSessionSetup RunBattleSetup(const SceneManagement::BattleArgs& args, BattleRunState run) {
    // The run's battles keep dealing from the run's stream; a charm's random target comes from a stream
    // of its own, so that it never shifts the deals.
    return RunBattleSetup(args, std::move(run), Engine::Random::RunSeed(),
                          &Engine::Random::Stream(Engine::RandomStream::Shuffles),
                          &Engine::Random::Stream(Engine::RandomStream::CharmTargets));
}

void WriteBattleResultToRun(const BattleResultData& data) {
    auto& user = Save::UserData::Instance();
    if (const auto& map = user.Map().Data()) {
        map->SetMaxHP(data.MaxHealthValue);
        map->SetHP(data.CurrentHealthValue);
    }
    // Lowers the count on every call, whatever the data says, so this must run once per battle:
    // from 3, one call leaves 2 and a repeat would leave 1.
    if (const auto& battle = user.Battle().Data()) battle->SetEnemyHp1Count(battle->EnemyHp1Count() - 1);
}

void RecordRunDefeat(const BattleActionContext& context) {
    using Reason = Save::Parameter::PlayRecordData::ReasonID;
    std::string enemyID;
    if (auto* partner = context.Partner(); partner && partner->LastEnemyIDToAttack)
        enemyID = *partner->LastEnemyIDToAttack;
    // An empty ID, from a missing partner or one with no recorded attacker, selects the plain
    // Defeat reason; otherwise the ID goes along with DefeatByEnemy.
    SceneManagement::SceneArgumentUtility::ClearSceneTransitionData(enemyID.empty() ? Reason::Defeat : Reason::DefeatByEnemy,
                                                                    enemyID);
}

void ResetRunCharmTriggers() {
    if (const auto& map = Save::UserData::Instance().Map().Data()) {
        for (const auto& charm : map->EquippedCharms())
            if (charm) charm->ResetAbilityExecuteTriggerCount();
    }
}

// Writes to args only on the path that returns the event scene; on the others args stays as it
// came.
std::string NextSceneAfterRunWin(const SceneManagement::BattleArgs* battle, SceneManagement::SceneArgs& args) {
    // A null battle, or a last battle on a map that is not the last, falls to k_Map: both flags
    // are needed for k_MapClear.
    std::string next = battle && battle->IsLastBattle() && battle->IsLastMap() ? SceneName::k_MapClear : SceneName::k_Map;
    // A battle outside a mission (a tool's) has no story after it.
    if (!battle || battle->MissionLevelID().empty()) return next;
    Save::Parameter::MstStoryRow unread;
    const auto& stories = Save::UserData::Instance().Story().Data();
    if (!stories || !stories->TryUnreadMissionAfterStory(battle->MissionLevelID(), unread)) return next;
    auto story = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString::Borrow(unread.id));
    if (!story) return next;
    // The scene chosen above travels inside the event's arguments, so a story after the run's
    // final battle still carries k_MapClear with it.
    args.Set(SceneName::k_Event, std::make_shared<SceneManagement::EventArgs>(*story, next, nullptr, true));
    return SceneName::k_Event;
}

// Without a result action nothing is subscribed and onResult is never called.
void ConnectRunBattle(BattleActionContext& context, Engine::CompositeDisposable& disposables,
                      std::function<void(const RunBattleResult&)> onResult) {
    auto* result = context.GetAction<BattleResultAction>();
    if (!result) return;
    // The reward step's pack is null after a win with no kill; it sends nothing after the run's last battle.
    struct Offer {
        bool offered = false;
        std::shared_ptr<Save::Parameter::DrawnRewardPackData> pack;
    };
    // Shared by the callbacks below, which outlive this call; the record lasts as long as one of
    // them holds it.
    auto offer = std::make_shared<Offer>();
    // The offer is emptied even when data is null, so a pack noted for an earlier result cannot
    // reach this one's onResult.
    disposables.Add(
        result->OnBeforeResultAsObservable().Subscribe([offer](const BattleResultDataPtr& data) {
            *offer = {};
            if (data) WriteBattleResultToRun(*data);
        }));
    // The reward action is optional; without it offered stays false and the pack null. The flag is
    // kept apart from the pack because an offer may come with a null pack.
    if (auto* reward = context.GetAction<BattleRewardGetAction>()) {
        disposables.Add(reward->OnRewardGetAsObservable().Subscribe(
            [offer](const RewardGetEvent& event) { *offer = {true, std::get<0>(event)}; }));
    }
    // Holds the context by reference, so disposables must be disposed before the context is
    // destroyed.
    disposables.Add(result->OnGameOverAsObservable().Subscribe(
        [&context](const Engine::Unit&) { RecordRunDefeat(context); }));
    // The trigger counts are reset first, so onResult already sees them cleared. Null data still
    // resets them but reports nothing.
    disposables.Add(result->OnAfterResultAsObservable().Subscribe(
        [offer, onResult = std::move(onResult)](const BattleResultDataPtr& data) {
            ResetRunCharmTriggers();
            if (data && onResult) onResult({data->BattleResultStatus, offer->offered, offer->pack});
        }));
}

void StopPlayClockAtLastBossFall(BattleActionContext& context, Engine::CompositeDisposable& disposables) {
    auto* watched = &context;
    // Kept on the heap because the flag must persist from one kill to the next after this function
    // has returned.
    auto stopped = std::make_shared<bool>(false);
    disposables.Add(context.FieldEnemies().KillEnemies().ObserveAdd().Subscribe(
        [watched, stopped](const Engine::CollectionAddEvent<TokenOperator::EnemyPtr>&) {
            if (*stopped) return;
            // Looks at who is left, not at who fell. With two bosses, the first one's fall finds
            // the other alive and returns; the second one's fall gets past the loop.
            for (const auto& enemy : watched->FieldEnemies().AliveEnemies())
                if (enemy->MstEnemy() && enemy->MstEnemy()->IsBossEnemy()) return;
            *stopped = true;
            // The flag is already set here, so with no map data the stop is not tried again at a
            // later kill.
            if (const auto& map = Save::UserData::Instance().Map().Data()) map->StopUpdateTimer();
        }));
}

RunBattleExit ExitRunBattle(const RunBattleResult& result, const SceneManagement::BattleArgs* battle) {
    RunBattleExit exit;
    // A loss leaves won and rewards false and the pack null, even if the result carries an offer.
    if (result.status == BattleResultStatus::GameOver) {
        exit.scene = SceneName::k_MapFailed;
        return exit;
    }
    if (result.status != BattleResultStatus::GameClear)
        throw Engine::ArgumentOutOfRangeError("battleResultType: " +
                                              std::to_string(static_cast<int>(result.status)));
    exit.won = true;
    exit.rewards = result.rewardOffered;
    exit.rewardPack = result.rewardPack;
    SceneManagement::SceneArgs args;
    exit.scene = NextSceneAfterRunWin(battle, args);
    // Must follow NextSceneAfterRunWin, which both names the scene used as the key and fills args
    // for it.
    exit.args = args.Get(exit.scene);
    return exit;
}

}  // namespace Zelt::App::Battle
