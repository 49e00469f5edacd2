/*
 * Every wait runs in one coroutine, so the builders, the preload and the entry follow each other
 * strictly, and an exception from any of them ends the start there. After the conditions are set,
 * control splits: a battle already won goes to the result action, any other through the entry
 * reactions to the turn sequence. Both are launched without being awaited, so the start ends while
 * they go on. Two flags tell other code how far it has come: one falls after the builders, the
 * other just before the battle is handed over.
 */
#include "battle/flow/BattleStartAction.h"

#include <algorithm>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/DataBuilders.h"
#include "battle/flow/GameSequenceAction.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/tokens/BattleEnums.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/flow/PartnerActionOrder.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"
#include "engine/task/FramePool.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {

namespace {

constexpr const char* k_standardTimelines[] = {
    "Timeline_bt_standardattack",      "Timeline_bt_standardattack_fade_out", "Timeline_bt_standarddamage_en",
    "Timeline_bt_standarddamage_pl",   "Timeline_bt_standarddamage_shake_en",
};
constexpr const char* k_timelineStart = "Timeline_bt_start";
// Only the partner's entry goes by this trigger; enemies and the camera take timeline names looked
// up from their master records.
constexpr const char* k_tokenReactionEntry = "entry";

}  // namespace

BattleStartAction::BattleStartAction(BattleActionContext& context,
                                     std::vector<std::shared_ptr<IDataBuilder>> contextBuilders)
    : m_context(&context), m_contextBuilders(std::move(contextBuilders)) {}

// The card ids are taken by value because the coroutine outlives the call: a reference could
// dangle after the first wait.
Engine::Task<> BattleStartAction::ExecuteAsync(bool isCleared, std::vector<std::string> usedSpecialCards) {
    const Engine::CancellationToken ct = m_context->DestroyCancelToken;
    ZELT_LOG_INFO("BattleStart:Entry");
    m_onBattleEntry.OnNext(isCleared);

    // Builders run one at a time in list order, so a later one can rely on what an earlier one put
    // into the context.
    for (const auto& builder : m_contextBuilders) {
        if (!builder) continue;
        Engine::Task<> build = builder->Build(*m_context, ct);
        co_await std::move(build);
    }
    m_isBuildReady = false;

    if (auto* timelines = m_context->GetAction<TimelineExecuteAction>()) {
        for (const char* name : k_standardTimelines) {
            Engine::Task<> prepare = timelines->PrepareAsync(name, std::string(), ct);
            co_await std::move(prepare);
        }
    }
    // Must follow the builders: the conditions read the partner, and one registered before it
    // exists would lack the partner's death.
    OnRegisterCondition();
    m_context->AfterSetupActions();

    // The used cards go before the result action runs, because its win path requests the deck
    // save. This branch plays no entry and sends no setup-completed notice, and its ready flag is
    // already down when the battle start is announced; on the normal path it is still up then.
    if (isCleared) {
        RemoveUsedSpecialCards(usedSpecialCards);
        m_isReady = false;
        m_onBattleStart.OnNext(Engine::Unit{});
        if (auto* result = m_context->GetAction<BattleResultAction>()) {
            result->ExecuteAsync(BattleResultStatus::GameClear).Forget();
        }
        co_return;
    }

    Engine::Task<> entry = OnEntryReactions();
    co_await std::move(entry);
    // The partner's order has to be registered before the turn sequence is started below.
    OnRegisterPartnerAction(*m_context);
    ZELT_LOG_INFO("BattleStart:Exit");
    m_onCompletedBattleSetup.OnNext(Engine::Unit{});
    m_isReady = false;
    if (auto* sequence = m_context->GetAction<GameSequenceAction>()) sequence->ExecuteAsync().Forget();
}

void BattleStartAction::OnRegisterCondition() {
    auto* condition = m_context->GetAction<BattleConditionAction>();
    if (!condition) return;
    // The conditions live as long as the battle: from the frame pool, as its actions are.
    condition->SetGameClearCondition({Engine::MakePooled<EnemyGroupDestroyConditionData>(*m_context)});
    std::vector<ConditionPtr> over;
    // Two is the most this list can hold; without a partner only the card condition is registered.
    over.reserve(2);
    over.push_back(Engine::MakePooled<CardGroupZeroDefeatConditionData>(*m_context));
    if (auto* partner = m_context->Partner()) over.push_back(Engine::MakePooled<TokenDeathConditionData>(*partner));
    condition->SetGameOverCondition(std::move(over));
}

void BattleStartAction::OnRegisterPartnerAction(BattleActionContext& context) {
    auto* sequence = context.GetAction<GameSequenceAction>();
    auto* partner = context.Partner();
    if (!sequence || !partner) return;
    sequence->RegisterUpdateFinishActionOrder(
        Engine::MakePooled<TokenActionOrder::PartnerActionOrder>(context, 0, *partner));
}

// Each listed id removes at most one card, and an id with no match changes nothing. With cards A,
// B, A, the list {A} leaves B, A, while {A, A} leaves only B.
void BattleStartAction::RemoveUsedSpecialCards(const std::vector<std::string>& usedSpecialCards) {
    auto& cards = m_context->SpecialCardList();
    for (const std::string& id : usedSpecialCards) {
        for (int i = 0; i < cards.Count(); ++i) {
            if (cards[i] && cards[i]->SpecialCardID() == id) {
                cards.RemoveAt(i);
                break;
            }
        }
    }
}

void BattleStartAction::PublishBossName() {
    if (!m_context->IsBossBattle()) return;
    std::vector<TokenOperator::Enemy*> alive;
    for (const auto& enemy : m_context->FieldEnemies().AliveEnemies()) alive.push_back(enemy.get());
    // Sorts a copy of the pointers, highest priority first, so the field's own order stays as it
    // is. Ties keep field order: with priorities 1, 3, 3 and bosses in the last two places, the
    // second enemy is named.
    std::stable_sort(alive.begin(), alive.end(),
                     [](const auto* a, const auto* b) { return a->TargetPriority > b->TargetPriority; });
    for (const auto* enemy : alive) {
        if (enemy->MstEnemy() && enemy->MstEnemy()->IsBossEnemy()) {
            m_onUpdateBossTelopName.OnNext(enemy->MstEnemy()->Name().Str());
            return;
        }
    }
    // The record says boss battle but its group brought no boss: no caption, the battle goes on.
    Engine::Log::Warning("BattleStart: a boss battle without a living boss; no boss name is shown.");
}

void BattleStartAction::RecordEncounteredEnemies() {
    std::vector<std::string> ids;
    ids.reserve(BattleParameter::k_maxFieldLength);
    for (const auto& enemy : m_context->FieldEnemies().AliveEnemies()) {
        if (enemy->MstEnemy()) ids.push_back(enemy->MstEnemy()->ID().Str());
    }
    const auto player = m_context->RunPlayer();
    // The save is requested only if the player record returns true for these ids; a battle without
    // a player record stores nothing.
    if (player && player->AddEncounteredEnemies(ids)) m_context->RequestSave(BattleRunState::Slot::Player);
}

Engine::Task<> BattleStartAction::OnEntryReactions() {
    const Engine::CancellationToken ct = m_context->DestroyCancelToken;
    PublishBossName();
    RecordEncounteredEnemies();

    auto sequence = TokenOperator::Token::CreateCameraTimelineSequence();
    if (auto* partner = m_context->Partner()) {
        sequence.RegisterReaction(0, partner, k_tokenReactionEntry, {}, nullptr, false, 1.0f,
                                  TokenOperator::DirectorWrapMode::None);
    }
    // Marker 0 is kept for the partner even when there is none, so enemy markers never shift:
    // three enemies get 1, 2 and 3.
    int marker = 1;
    for (const auto& enemy : m_context->FieldEnemies().AliveEnemies()) {
        const std::string timeline =
            enemy->MstEnemy() ? Helper::MstReactionFinder::FindEnemyTimeline(enemy->MstEnemy()->EntryReactionGroupID().View())
                            : std::string();
        sequence.RegisterReaction(marker++, enemy.get(), timeline, {}, nullptr, false, 1.0f, TokenOperator::DirectorWrapMode::None);
    }
    const auto& mstBattle = m_context->MstBattle();
    const std::string camera =
        mstBattle ? Helper::MstReactionFinder::FindCameraTimeline(mstBattle->EntryReactionGroupID().View()) : std::string();
    auto* timelines = m_context->GetAction<TimelineExecuteAction>();
    // Preparing the camera here puts that wait before the battle-start notice instead of between
    // the notice and the play.
    if (timelines) {
        Engine::Task<> prepare = timelines->PrepareAsync(camera, std::string(), ct);
        co_await std::move(prepare);
    }
    m_onBattleStart.OnNext(Engine::Unit{});
    Engine::Task<> play = sequence.PlayAsync(*m_context, camera);
    co_await std::move(play);
    if (timelines) {
        const auto map = m_context->RunMap();
        const std::string character = map ? map->PlayableCharacterID() : std::string();
        Engine::Task<> start = timelines->ExecuteAsync(k_timelineStart, character, ct);
        co_await std::move(start);
    }
    // Reached only when the entry sequence and the start timeline have both ended, so the HUD does
    // not appear over them.
    if (auto* base = m_context->GetAction<BaseTimelineExecuteAction>()) base->RegisterTimelines();
    if (auto* hud = m_context->GetAction<HUDChangeAction>()) hud->Show(HUDType::Default);
}

}  // namespace Zelt::App::Battle
