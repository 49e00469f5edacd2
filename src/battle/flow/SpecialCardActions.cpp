/*
 * Deals the run's inactive special cards one by one as events, and carries a used card from its
 * summon to its familiar's leave. A use runs in a strict order: master lookup, records of the use,
 * summon, abilities, the partner's closing reaction, the turn count, the units formed, and last
 * the subscriptions that end it. From then on events drive it: each enemy turn end lowers the
 * count, and the battle's result takes a still active card out of the run and animates the
 * familiar. One shared Use record ties the card to its familiar for these handlers and for the
 * sweep over all uses.
 */
#include "battle/flow/SpecialCardActions.h"

#include <utility>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/BattleServices.h"
#include "battle/flow/FamiliarActions.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/tokens/TokenReaction.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"
#include "engine/task/WhenAll.h"
#include "master/records/Costume.h"
#include "master/records/CostumeSet.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"
#include "battle/flow/IBattlePresentation.h"

namespace Zelt::App::Battle {

namespace {

using Mst::MstMemoryManager;
using Mst::MstString;
using TokenOperator::DirectorWrapMode;
using TokenOperator::TokenReaction;

// Null stands for an unavailable database, an absent table and an unknown ID alike, so callers
// need just one check.
MstSpecialCardPtr FindSpecialCard(const std::string& id) {
    if (!MstMemoryManager::Instance().IsDatabaseAvailable()) return nullptr;
    auto table = MstMemoryManager::SpecialCard();
    return table ? table->FindByID(MstString::Borrow(id)) : nullptr;
}

// Same contract as FindSpecialCard: null whenever the group cannot be looked up.
MstSpecialCardGroupPtr FindSpecialCardGroup(const std::string& id) {
    if (!MstMemoryManager::Instance().IsDatabaseAvailable()) return nullptr;
    auto table = MstMemoryManager::SpecialCardGroup();
    return table ? table->FindByID(MstString::Borrow(id)) : nullptr;
}

std::string PlayableCharacterID(const BattleActionContext& context) {
    const auto map = context.RunMap();
    return map ? map->PlayableCharacterID() : std::string();
}

// Without a run setting the answer is no, so the full summon plays.
bool IsCardSkip(const BattleActionContext& context) {
    const auto setting = context.RunSetting();
    return setting && setting->CardSkip() == Save::Parameter::SettingParameter::CardSkipType::On;
}

// The run's costume may dress the card's character with a reaction of its own.
std::string SummonReactionGroupID(const BattleActionContext& context, const Mst::Class::SpecialCard& mst) {
    // The costume's reaction wins only if every lookup succeeds and its entry for this character
    // names a reaction group. A break anywhere in the chain falls through to the card's own group
    // below.
    const auto map = context.RunMap();
    if (map && MstMemoryManager::Instance().IsDatabaseAvailable()) {
        if (auto costumes = MstMemoryManager::Costume()) {
            if (auto costume = costumes->FindByID(MstString::Borrow(map->CostumeID()))) {
                if (auto set = costume->TryFindCostumeSetData(mst.Character().View());
                    set && !set->PlayerReactionGroupID().View().empty()) {
                    return set->PlayerReactionGroupID().Str();
                }
            }
        }
    }
    return mst.PlayerReactionGroupID().Str();
}

// Stands in for a step that does not apply, so that both arms of a conditional have the same type
// and the caller can await the result without a branch.
Engine::Task<> NoTask() { co_return; }

}  // namespace

// ---- Dealing ----

Engine::Task<int> SpecialCardDrawAction::DrawTask(Engine::CancellationToken ct) {
    // A snapshot: a view that changes the list while the cards are dealt does not skip one.
    std::vector<SpecialCardPtr> cards;
    for (const auto& card : m_context->SpecialCardList())
        if (card && !card->IsActive()) cards.push_back(card);
    int count = 0;
    for (const auto& card : cards) {
        // Checked before each card, so a cancelled deal starts no further card and the count holds
        // the cards dealt so far. The interval follows the last card too: three cards spend 3 x
        // 0.25 = 0.75 s on intervals alone.
        if (ct.IsCancellationRequested()) break;
        auto deal = DrawTask(card, ct);
        co_await deal;
        co_await Engine::Delay(k_drawIntervalSec, ct);
        ++count;
    }
    co_return count;
}

Engine::Task<> SpecialCardDrawAction::DrawTask(SpecialCardPtr specialCard, Engine::CancellationToken ct) {
    // The pooled handler travels in the event, and the deal goes on only when its Wait completes;
    // that is how a subscriber can stretch the deal. The card is moved into the event, so the
    // parameter must not be read afterwards.
    auto& handler = Helper::TaskHandlerPool::Rent();
    m_onCardDraw.OnNext(SpecialCardDrawEvent{std::move(specialCard), &handler});
    co_await handler.Wait(ct);
}

// ---- Using ----

Engine::Task<> SpecialCardUsingAction::ExecuteAsync(SpecialCardPtr specialCard) {
    // A null card, like an unknown one below, ends the use before the start event, so observers
    // see neither a start nor a finish.
    if (!specialCard) co_return;
    MstSpecialCardPtr mst = FindSpecialCard(specialCard->SpecialCardID());
    if (!mst) {
        // Nothing is taken from the run for a card that the master data does not know.
        Engine::Log::Error("<color=red>SpecialCardUsingAction > 特殊カードのマスターデータがありません：" +
                           specialCard->SpecialCardID() + "</color>");
        co_return;
    }
    Engine::CancellationToken ct = m_context->DestroyCancelToken;
    if (auto* presentation = m_context->Presentation()) presentation->CloseCommentary();
    m_onStartSpecialCardUsing.OnNext(specialCard);

    // The use is recorded before the first await, so it counts even if the summon or an ability
    // later breaks off. Each of the three receivers is optional.
    if (auto* commission = m_context->Services().Commission()) commission->OnUseSpecialCard(specialCard->SpecialCardID());
    if (auto* achievement = m_context->Services().Achievement()) achievement->OnUseSpecialCard();
    if (const auto map = m_context->RunMap()) map->AddUseSpecialCardId(specialCard->SpecialCardID());

    auto* hud = m_context->GetAction<HUDChangeAction>();
    if (hud) hud->Hide(HUDType::All);

    auto summon = FamiliarSummonTask(specialCard, mst);
    TokenOperator::FamiliarPtr familiar = co_await summon;
    // The abilities need the finished summon, because their reaction data points at the familiar.
    auto abilities = ExecuteAbilityTask(mst, familiar);
    co_await abilities;

    if (auto* partner = m_context->Partner()) {
        auto endReaction = partner->PlayTokenTimelineTask(mst->PlayerEndReactionGroupID().Str(),
                                                             PlayableCharacterID(*m_context), ct);
        co_await endReaction;
    }

    // The deck announces the groups this card completes as soon as it turns active.
    std::vector<MstSpecialCardGroupPtr> formed;
    if (const auto deck = m_context->RunDeck()) {
        // The subscription encloses nothing but the count's change, so it collects just the groups
        // this card completes. It relies on the deck announcing them during SetValue. The handler
        // writes to a local by reference, hence the disposal right after; a group without master
        // data is dropped.
        auto watch = deck->ActiveSpecialCardGroupIDs().ObserveAdd().Subscribe(
            [&formed](const Engine::CollectionAddEvent<std::string>& e) {
                if (auto group = FindSpecialCardGroup(e.value)) formed.push_back(std::move(group));
            });
        specialCard->TurnsLeft().SetValue(mst->Turn());
        watch.Dispose();
    } else {
        // Without a deck no group can be announced, but the count must still start, or the card
        // would never run out at the enemy's turn ends.
        specialCard->TurnsLeft().SetValue(mst->Turn());
    }

    // The card's own abilities may have felled the last enemy. In that case the whole unit step is
    // left out, the groups' abilities and the formed event included.
    if (!formed.empty() && m_context->FieldEnemies().AliveEnemyCount() > 0) {
        auto units = ExecuteFormedUnitTask(formed);
        co_await units;
    }

    // Subscribed only after the count is set, since OnEnemyTurnEnd ignores a count below 1. The
    // record is shared by m_uses and the handlers, which keeps the card and the familiar reachable
    // after this coroutine ends.
    auto use = std::make_shared<Use>(Use{specialCard, familiar});
    m_uses.push_back(use);
    SubscribeForBattle(use);

    auto* condition = m_context->GetAction<BattleConditionAction>();
    // The HUD stays hidden if this use ended the battle. If there is no condition action, the
    // battle counts as still running.
    if (hud && !(condition && condition->IsBattleEnd())) hud->Show(HUDType::Default);
    if (auto* presentation = m_context->Presentation()) presentation->OpenCommentary();
    m_onFinishSpecialCardUsing.OnNext(specialCard);
}

Engine::Task<TokenOperator::FamiliarPtr> SpecialCardUsingAction::FamiliarSummonTask(SpecialCardPtr specialCard,
                                                                                      MstSpecialCardPtr mst) {
    Engine::CancellationToken ct = m_context->DestroyCancelToken;
    auto* spawn = m_context->GetAction<FamiliarSpawnAction>();
    // The other actions here are optional, but without a familiar there is nothing to return, so
    // this one throws.
    if (!spawn) throw Engine::InvalidOperationError("FamiliarSpawnAction is not registered.");
    const std::string characterID = PlayableCharacterID(*m_context);
    TokenOperator::FamiliarPtr familiar;
    // Card skip leaves out the camera preparation and the partner's summon reaction and waits for
    // the load alone. The invitation timeline further down plays in both cases.
    if (IsCardSkip(*m_context)) {
        m_onFastSummonFamiliar.OnNext(Engine::Unit{});
        auto load = spawn->SpawnTask(mst, ct);
        familiar = co_await load;
    } else {
        // The shot's preparation, the familiar's load and the partner's summon reaction run together.
        auto* timeline = m_context->GetAction<TimelineExecuteAction>();
        auto prepare = timeline ? timeline->PrepareAsync(k_invitationCameraTimeline, characterID, ct) : NoTask();
        auto load = spawn->SpawnTask(mst, ct);
        auto* partner = m_context->Partner();
        auto reaction = partner ? partner->PlayTokenTimelineTask(SummonReactionGroupID(*m_context, *mst), characterID, ct)
                                : NoTask();
        // All three are awaited before the invitation is announced, so the timeline starts with
        // its shot prepared, the partner's reaction over and the familiar loaded.
        co_await prepare;
        co_await reaction;
        familiar = co_await load;
    }

    m_onInvitation.OnNext(specialCard);
    auto sequence = TokenOperator::Token::CreateCameraTimelineSequence();
    sequence.RegisterReaction(0, TokenReaction(familiar.get(), "invitation"));
    // The familiar is switched on by the timeline's callback, not here. The callback keeps its own
    // copy of the pointer, so it does not depend on this coroutine's local.
    std::function<void()> onPlayDirector = [familiar] { familiar->SetActive(true); };
    auto play = sequence.PlayAsync(*m_context, k_invitationCameraTimeline, std::move(onPlayDirector));
    co_await play;
    co_return familiar;
}

Engine::Task<> SpecialCardUsingAction::ExecuteAbilityTask(MstSpecialCardPtr mst, TokenOperator::FamiliarPtr familiar) {
    auto* affect = m_context->GetAction<CardAbilityAffectAction>();
    if (!affect) co_return;
    // Abilities run strictly one after another in the order the card lists them. An ID without
    // master data is skipped and the rest still run.
    for (const std::string& abilityID : mst->GetAbilityIDs()) {
        Helper::MstPtr<Mst::Class::CardAbility> ability;
        if (!Helper::MstCardAbilityFinder::TryFindMst(abilityID, ability) || !ability) continue;
        // Built anew for each ability because the call takes it over. It holds a bare pointer to
        // the familiar, which stays valid here since this coroutine owns a copy of the shared
        // pointer while it awaits.
        auto reactionData = std::make_shared<CardAbilityReactionData>(
            familiar.get(), ability->TargetReactionGroupID().Str(), mst->TargetReactionGroupID().Str(),
            mst->IconAddress().Str(), mst->NotificationText().Str(),
            CardAbilityReactionData::k_infinityNotificationCount, mst->Character().Str());
        auto run = affect->ExecuteCardAbilityTask(Mst::Class::CardAbility::CardAbilityCondition::CardUsing, ability,
                                                  nullptr, 1, std::move(reactionData));
        co_await run;
    }
}

Engine::Task<> SpecialCardUsingAction::ExecuteFormedUnitTask(std::vector<MstSpecialCardGroupPtr> groups) {
    auto* affect = m_context->GetAction<CardAbilityAffectAction>();
    for (const auto& group : groups) {
        m_onUnitFormed.OnNext(group);
        auto reaction = PlayUnitReaction(group);
        Helper::MstPtr<Mst::Class::CardAbility> ability;
        // Starts as a finished task, so a group whose ability cannot be found still plays its
        // reaction. Both are awaited together, and the next group begins only after that.
        Engine::Task<> abilityRun = NoTask();
        if (affect && Helper::MstCardAbilityFinder::TryFindMst(group->AbilityID().Str(), ability) && ability) {
            abilityRun = affect->ExecuteCardAbilityTask(Mst::Class::CardAbility::CardAbilityCondition::FormedUnit,
                                                        ability, nullptr, 1, nullptr);
        }
        auto both = Engine::WhenAll(reaction, abilityRun);
        co_await both;
    }
}

Engine::Task<> SpecialCardUsingAction::PlayUnitReaction(MstSpecialCardGroupPtr group) {
    std::vector<Engine::Task<>> reactions;
    // Each member ID is matched to the first familiar on the field that came from that card; the
    // break keeps a second familiar of the same card from attacking as well. Members without a
    // familiar are left out, so three IDs with two familiars present give two reactions.
    for (const std::string& memberID : group->GetCombinationTargetIDs()) {
        for (const auto& token : m_context->Familiars()) {
            auto familiar = std::dynamic_pointer_cast<TokenOperator::Familiar>(token);
            if (!familiar || !familiar->MstSpecialCard() || familiar->MstSpecialCard()->ID().View() != memberID)
                continue;
            reactions.push_back(familiar->PlayReactionTask(TokenReaction(familiar.get(), "attack1_inv"), Engine::CancellationToken{}));
            break;
        }
    }
    if (reactions.empty()) co_return;
    auto all = Engine::WhenAll(std::move(reactions));
    co_await all;
}

void SpecialCardUsingAction::SubscribeForBattle(const std::shared_ptr<Use>& use) {
    // Every use adds its own handlers, and they are released together with the battle's other
    // disposables rather than when the card runs out. Each handler must therefore cope with a use
    // that is already over.
    auto& disposables = m_context->BattleEndDisposables();
    if (auto* turnEnd = m_context->GetAction<EnemyTurnEndAction>()) {
        disposables.Add(turnEnd->OnTurnEndAsObservable().Subscribe([this, use](const Engine::Unit&) { OnEnemyTurnEnd(use); }));
    }
    if (auto* result = m_context->GetAction<BattleResultAction>()) {
        disposables.Add(result->OnTimelineEndAsObservable().Subscribe([this, use](const BattleResultStatus&) {
            // The card may have run out earlier or been taken out by RemoveActiveSpecialCards, so
            // only an active one is removed.
            if (use->specialCard->IsActive()) RemoveSpecialCard(use->specialCard);
        }));
        auto playAtEnd = [this, use](const char* animation) {
            // A familiar that has already left plays nothing. The animation is not awaited, so it
            // does not hold up the result flow.
            if (!use->familiar || !IsOnField(*use->familiar)) return;
            auto play = use->familiar->PlayAnimationTask(animation, DirectorWrapMode::None, m_context->DestroyCancelToken);
            play.Forget();
        };
        disposables.Add(result->OnGameClearAsObservable().Subscribe([playAtEnd](const Engine::Unit&) { playAtEnd("win_inv"); }));
        disposables.Add(result->OnGameOverAsObservable().Subscribe([playAtEnd](const Engine::Unit&) { playAtEnd("lose_inv"); }));
    }
}

void SpecialCardUsingAction::OnEnemyTurnEnd(const std::shared_ptr<Use>& use) {
    auto& turnsLeft = use->specialCard->TurnsLeft();
    const int turns = turnsLeft.Value();
    // The handler stays subscribed after the card has run out, and this guard turns the later turn
    // ends into no-ops. With a count of 2, the first turn end leaves 1, the second reaches 0 and
    // removes the card, and the third stops here.
    if (turns < 1) return;
    turnsLeft.SetValue(turns - 1);
    // This is the count before the decrement, so 1 means that it has just reached 0.
    if (turns != 1) return;
    RemoveSpecialCard(use->specialCard);
    auto* turnEnd = m_context->GetAction<EnemyTurnEndAction>();
    auto* familiarReturn = m_context->GetAction<FamiliarReturnAction>();
    if (!turnEnd || !familiarReturn || !use->familiar) return;
    TokenOperator::FamiliarPtr familiar = use->familiar;
    // The return is not started here but handed to the turn end's own stack of tasks, with a copy
    // of the familiar's pointer to keep it alive until then.
    turnEnd->TurnEndBeforeStackTask().AddTask([familiarReturn, familiar] { return familiarReturn->ReturnTask(familiar); });
}

void SpecialCardUsingAction::RemoveActiveSpecialCards() {
    // Removal changes the context's card list and not m_uses, so the loop stays valid. The
    // familiars are not sent back here.
    for (const auto& use : m_uses)
        if (use->specialCard->IsActive()) RemoveSpecialCard(use->specialCard);
}

bool SpecialCardUsingAction::IsOnField(const TokenOperator::Familiar& familiar) const {
    // Compared by Guid, not by address; null entries are passed over.
    for (const auto& token : m_context->Familiars())
        if (token && token->Guid() == familiar.Guid()) return true;
    return false;
}

void SpecialCardUsingAction::RemoveSpecialCard(const SpecialCardPtr& specialCard) {
    m_context->SpecialCardList().Remove(specialCard);
}

}  // namespace Zelt::App::Battle
