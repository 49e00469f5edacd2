/*
 * Hooks charm abilities to turn starts, turn ends, energy resets and deck shuffles. The
 * battle-turn classes choose an event stream in Setup, and RegisterBattleTrunAbilityEvent
 * registers one trigger on it for each pair it receives. The step classes walk AllPairs in Setup
 * instead and act whenever a group of events is complete. Amounts are mostly parsed at
 * registration and captured, while CheckCondition is called when the event or its task runs.
 * Callbacks keep the context as a pointer, so it must still be alive when they fire.
 */
#include "battle/abilities/charm/BattleTurnCharmAbilities.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "save/records/CardData.h"

namespace Zelt::App::Battle::CharmAbility {

namespace {

// Without a PlayerTurnStartAction the result is a default-constructed stream, so callers need no
// null check of their own.
CharmAbilityActionCommon::UnitStream TurnStarts(BattleActionContext& context) {
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    return turnStart ? turnStart->OnTurnStartAsObservable() : CharmAbilityActionCommon::UnitStream();
}

// Same action as TurnStarts but a different event: this one follows the energy reset, which is
// what the energy charm needs.
CharmAbilityActionCommon::UnitStream EnergyResets(BattleActionContext& context) {
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    return turnStart ? turnStart->OnResetEnergyObservable() : CharmAbilityActionCommon::UnitStream();
}

CharmAbilityActionCommon::UnitStream TurnEnds(BattleActionContext& context) {
    auto* turnEnd = context.GetAction<PlayerTurnEndAction>();
    return turnEnd ? turnEnd->OnTurnEndAsObservable() : CharmAbilityActionCommon::UnitStream();
}

// Counts one more event of a step group; true when the group is complete.
bool CompletesGroup(int& count, int step) { return ++count % step == 0; }

}  // namespace

// Defines Setup alone. The stream function is passed by address, so SetupBattleTurnCommon receives
// the function and not a finished stream.
#define ZELT_CHARM_SETUP_ON(Name, streamOf) \
    void Name::Setup(BattleActionContext& context) { SetupBattleTurnCommon(context, &streamOf); }

// The second argument decides which event a class counts turns by. A new battle-turn class needs a
// row here as well as its declaration in the header.
ZELT_CHARM_SETUP_ON(BattleTurnDamageCharmAbility, TurnStarts)
ZELT_CHARM_SETUP_ON(BattleTurnBuffDebuffCharmAbility, TurnStarts)
ZELT_CHARM_SETUP_ON(BattleTurnHealCharmAbility, TurnStarts)
ZELT_CHARM_SETUP_ON(BattleTurnAddToDeckCharmAbility, TurnStarts)
ZELT_CHARM_SETUP_ON(BattleTurnAddEnergyCharmAbility, EnergyResets)
ZELT_CHARM_SETUP_ON(BattleTurnDrawCharmAbility, TurnStarts)
ZELT_CHARM_SETUP_ON(BattleTurnCardMakeCharmAbility, TurnStarts)
ZELT_CHARM_SETUP_ON(BattleTurnEndDamageCharmAbility, TurnEnds)

#undef ZELT_CHARM_SETUP_ON

void BattleTurnDamageCharmAbility::RegisterBattleTrunAbilityEvent(BattleActionContext& context, UnitStream stream,
                                                                  const CharmAbilityPairs& datas, bool isMainAbility) {
    auto* ctx = &context;
    for (const auto& pair : datas) {
        // The pair is captured by value because the loop variable is a reference and the trigger
        // fires long after the loop. The lambda itself is no coroutine: it calls OnDamage, whose
        // charm and ability parameters are copied into the task.
        RegisterProcessTurnStartTriggerEvent(context, stream, pair.charm, pair.ability->ParseProcessTurn(), isMainAbility,
                                             [this, ctx, pair] { return OnDamage(*ctx, pair.charm, pair.ability); });
    }
}

void BattleTurnEndDamageCharmAbility::RegisterBattleTrunAbilityEvent(BattleActionContext& context, UnitStream stream,
                                                                     const CharmAbilityPairs& datas,
                                                                     bool isMainAbility) {
    auto* ctx = &context;
    for (const auto& pair : datas) {
        // Same effect as the turn-start version, but registered through the turn-end helper to
        // match the TurnEnds stream chosen in Setup.
        RegisterProcessTurnEndTriggerEvent(context, stream, pair.charm, pair.ability->ParseProcessTurn(), isMainAbility,
                                           [this, ctx, pair] { return OnDamage(*ctx, pair.charm, pair.ability); });
    }
}

void BattleTurnBuffDebuffCharmAbility::RegisterBattleTrunAbilityEvent(BattleActionContext& context, UnitStream stream,
                                                                      const CharmAbilityPairs& datas,
                                                                      bool isMainAbility) {
    auto* ctx = &context;
    for (const auto& pair : datas) {
        // Number of events to let pass, not the number of the turn that acts: with 0 the first
        // event triggers, with 2 the third does.
        const int processTurn = pair.ability->ParseProcessTurn();
        // The condition is read once, at the trigger: a failing turn uses the trigger up.
        context.BattleEndDisposables().Add(
            stream.Skip(processTurn).Take(1).Subscribe([this, ctx, pair](const Engine::Unit&) {
                if (!CheckCondition(*ctx, *pair.ability)) return;
                // The buff is not applied inside the event. It is queued on the turn start's stack
                // and runs when that stack is worked off.
                if (auto* turnStart = ctx->GetAction<PlayerTurnStartAction>())
                    turnStart->TurnStartBeforeStackTask().AddTask(
                        [this, ctx, pair] { return OnBuffTask(*ctx, pair.charm, pair.ability, true); });
            }));
        // This class subscribes to the stream itself, so the update of the charm's turn count is
        // registered separately, with the same processTurn.
        TryRegisterProcessTurnUpdateCountEvent(context, stream, pair.charm, isMainAbility, processTurn);
    }
}

void BattleTurnHealCharmAbility::RegisterBattleTrunAbilityEvent(BattleActionContext& context, UnitStream stream,
                                                                const CharmAbilityPairs& datas, bool isMainAbility) {
    auto* ctx = &context;
    for (const auto& pair : datas) {
        // Parsed once here and passed along as a number, so the task does not parse it again.
        const int heal = pair.ability->ParseHealValue();
        RegisterProcessTurnStartTriggerEvent(
            context, stream, pair.charm, pair.ability->ParseProcessTurn(), isMainAbility,
            [this, ctx, pair, heal] { return OnHealTask(*ctx, pair.charm, pair.ability, heal); });
    }
}

// Wraps a synchronous heal as a task because the trigger helper is given a task factory. When the
// condition fails, both the heal and the charm's use signal are skipped.
Engine::Task<> BattleTurnHealCharmAbility::OnHealTask(BattleActionContext& context, CharmPtr charmData,
                                                      CharmAbilityPtr charmAbility, int healValue) {
    if (CheckCondition(context, *charmAbility)) OnHeal(context, charmData, healValue);
    co_return;
}

void BattleTurnAddToDeckCharmAbility::RegisterBattleTrunAbilityEvent(BattleActionContext& context, UnitStream stream,
                                                                     const CharmAbilityPairs& datas,
                                                                     bool isMainAbility) {
    auto* ctx = &context;
    for (const auto& pair : datas) {
        // The count sits at index 0 of the type value here, while the card-making charms below
        // read theirs from index 1.
        const int count = pair.ability->ParseTypeValue<int>(0);
        auto& targets = context.Random(BattleStream::CharmTargets);
        // The card is drawn from the CharmTargets random stream at registration, not when the
        // trigger fires. Moving this into the lambda would change when that stream advances and so
        // which cards come out. No target gives an empty ID.
        const std::string cardID = pair.ability->GetRandomTargetID(targets).value_or(std::string());
        RegisterProcessTurnStartTriggerEvent(context, stream, pair.charm, pair.ability->ParseProcessTurn(),
                                             isMainAbility, [ctx, pair, count, cardID] {
                                                 // CardMakeAction is looked up when the trigger
                                                 // fires, so it need not be available at
                                                 // registration.
                                                 return OnCardToDeckTask(*ctx, ctx->GetAction<CardMakeAction>(), cardID,
                                                                         count, pair.charm);
                                             });
    }
}

// Adds num fresh copies of the card, then shuffles once for all of them. Without an action or a
// card ID no copy is made, but the shuffle and the use signal still happen.
Engine::Task<> BattleTurnAddToDeckCharmAbility::OnCardToDeckTask(BattleActionContext& context,
                                                                 CardMakeAction* cardMakeAction, std::string cardID,
                                                                 int num, CharmPtr charmData) {
    if (cardMakeAction && !cardID.empty()) {
        for (int i = 0; i < num; ++i) cardMakeAction->MakeToDeck(std::make_shared<Save::Parameter::CardData>(cardID));
    }
    // Shuffled with its own timing value, which differs from DeckBuild, the one timing that the
    // shuffle-counting charm below leaves out. The default random stream is used here, not
    // CharmTargets.
    context.Deck().Shuffle(BattleCardList::ShuffleTiming::CharmAbility, context.Random());
    if (charmData) charmData->UseAbility();
    co_return;
}

void BattleTurnAddEnergyCharmAbility::RegisterBattleTrunAbilityEvent(BattleActionContext& context, UnitStream stream,
                                                                     const CharmAbilityPairs& datas,
                                                                     bool isMainAbility) {
    auto* ctx = &context;
    for (const auto& pair : datas) {
        const int processTurn = pair.ability->ParseProcessTurn();
        const int energy = pair.ability->ParseEnergy();
        // The stream is the energy reset one, so the bonus comes with that event. Both steps run
        // directly in the callback, with no task queued. With processTurn 1, the first reset
        // passes and the second adds the energy.
        context.BattleEndDisposables().Add(stream.Skip(processTurn).Take(1).Subscribe(
            [this, ctx, charm = pair.charm, energy](const Engine::Unit&) {
                OnAddEnergy(*ctx, energy);
                charm->UseAbility();
            }));
        TryRegisterProcessTurnUpdateCountEvent(context, stream, pair.charm, isMainAbility, processTurn);
    }
}

void BattleTurnDrawCharmAbility::RegisterBattleTrunAbilityEvent(BattleActionContext& context, UnitStream stream,
                                                                const CharmAbilityPairs& datas, bool isMainAbility) {
    auto* ctx = &context;
    for (const auto& pair : datas) {
        // ParseDrawNum gives at least 1, so the trigger never ends up drawing nothing because of a
        // low value.
        const int count = ParseDrawNum(*pair.ability);
        // Goes through the draw helper and not the turn-start one used for damage and healing, as
        // does the card-making charm below.
        RegisterProcessTurnDrawTriggerEvent(context, stream, pair.charm, pair.ability->ParseProcessTurn(), isMainAbility,
                                            [ctx, pair, count] {
                                                return OnDrawTask(ctx->GetAction<CardDrawAction>(), count, pair.charm);
                                            });
    }
}

void BattleTurnCardMakeCharmAbility::RegisterBattleTrunAbilityEvent(BattleActionContext& context, UnitStream stream,
                                                                    const CharmAbilityPairs& datas,
                                                                    bool isMainAbility) {
    auto* ctx = &context;
    for (const auto& pair : datas) {
        // The ID is copied into a string of its own, which the lambda then owns for as long as it
        // is registered.
        const std::string cardID = pair.ability->TargetValue().Str();
        const int count = pair.ability->ParseTypeValue<int>(1);
        RegisterProcessTurnDrawTriggerEvent(
            context, stream, pair.charm, pair.ability->ParseProcessTurn(), isMainAbility,
            [ctx, pair, cardID, count] { return MakeCardTask(*ctx, pair.charm, cardID, count); });
    }
}

// Needs no stream: the step helper takes the context, the charm and the step, and gets the buff as
// a task factory.
void BattleTurnStepBuffDebuffCharmAbility::Setup(BattleActionContext& context) {
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        RegisterProcessTurnStepTriggerEvent(context, pair.charm, pair.ability->ParseProcessStep(), [this, ctx, pair] {
            return OnBuffTask(*ctx, pair.charm, pair.ability, true);
        });
    }
}

void BattleTurnStepDrawCharmAbility::Setup(BattleActionContext& context) {
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const int count = ParseDrawNum(*pair.ability);
        // Drawing uses the draw variant of the step helper, while the buff class above uses the
        // plain one.
        RegisterProcessTurnDrawStepTriggerEvent(context, pair.charm, pair.ability->ParseProcessStep(),
                                                [ctx, pair, count] {
                                                    return OnDrawTask(ctx->GetAction<CardDrawAction>(), count,
                                                                      pair.charm);
                                                });
    }
}

void BattleTurnStepCardMakeCharmAbility::Setup(BattleActionContext& context) {
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const std::string cardID = pair.ability->TargetValue().Str();
        const int count = pair.ability->ParseTypeValue<int>(1);
        // A charm with count 0 still signals its use on each trigger, because MakeCardTask signals
        // before it checks the number.
        RegisterProcessTurnDrawStepTriggerEvent(
            context, pair.charm, pair.ability->ParseProcessStep(),
            [ctx, pair, cardID, count] { return MakeCardTask(*ctx, pair.charm, cardID, count); });
    }
}

// Two paths: a plain every-turn bonus becomes a lasting change of the default energy, and anything
// else counts energy resets. The first path adds no subscription, so its charm signals its use
// once, at setup.
void BattleTurnStepAddEnergyCharmAbility::Setup(BattleActionContext& context) {
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const int step = pair.ability->ParseProcessStep();
        const int energy = pair.ability->ParseEnergy();
        if (step == 1 && pair.ability->Condition() == AbilityCondition::Invalid) {
            // Every turn without a condition: the battle's per-turn energy is raised once.
            pair.charm->UseAbility();
            context.Energy().TakeDefaultEnergy(energy);
            continue;
        }
        // Checked after the branch above because raising the default energy does not depend on the
        // turn start action.
        if (!turnStart) continue;
        // One counter per pair, shared with the callback so that it keeps its value between
        // events. A plain int captured by value could not be changed in this lambda.
        auto count = std::make_shared<int>(0);
        context.BattleEndDisposables().Add(turnStart->OnResetEnergyObservable().Subscribe(
            [this, ctx, pair, step, energy, count](const Engine::Unit&) {
                // Runs on every reset, before the group check, so the charm is told of turns that
                // do not complete a group too.
                pair.charm->UpdateAbilityExecuteTriggerCount(step);
                // The count is raised first, so a failing condition still uses up the group. With
                // step 3, resets 1 and 2 return early and reset 3 tests the condition; if it
                // fails, the next chance is reset 6.
                if (!CompletesGroup(*count, step) || !CheckCondition(*ctx, *pair.ability)) return;
                OnAddEnergy(*ctx, energy);
                pair.charm->UseAbility();
            }));
    }
}

// Counts turn ends for the whole battle and queues the buff at the end of every complete group.
void BattleTurnEndStepBuffDebuffCharmAbility::Setup(BattleActionContext& context) {
    auto* turnEnd = context.GetAction<PlayerTurnEndAction>();
    if (!turnEnd) return;
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const int step = pair.ability->ParseProcessStep();
        auto count = std::make_shared<int>(0);
        context.BattleEndDisposables().Add(
            turnEnd->OnTurnEndAsObservable().Subscribe([this, ctx, turnEnd, pair, step, count](const Engine::Unit&) {
                if (!CompletesGroup(*count, step) || !CheckCondition(*ctx, *pair.ability)) return;
                // Queued on the stack that follows the turn end, so the buff waits for that stack
                // and does not run inside the event. OnBuffTask checks again by then whether the
                // battle is over.
                turnEnd->TurnEndAfterStackTask().AddTask(
                    [this, ctx, pair] { return OnBuffTask(*ctx, pair.charm, pair.ability, true); });
            }));
    }
}

// Counts reshuffles over the whole battle, not per turn. With step 2, the second and fourth
// counted shuffles add energy.
void DeckShuffleStepAddEnergyCharmAbility::Setup(BattleActionContext& context) {
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const int step = pair.ability->ParseProcessStep();
        const int energy = pair.ability->ParseEnergy();
        auto count = std::make_shared<int>(0);
        context.BattleEndDisposables().Add(context.Deck().OnShuffleAsObservable().Subscribe(
            [this, ctx, charm = pair.charm, step, energy, count](BattleCardList::ShuffleTiming timing) {
                // The order matters: for a DeckBuild shuffle the short circuit skips
                // CompletesGroup, so building the deck does not advance the counter.
                if (timing == BattleCardList::ShuffleTiming::DeckBuild || !CompletesGroup(*count, step)) return;
                OnShuffleStepAddEnergy(*ctx, energy, charm);
            }));
    }
}

// Energy first, then the use signal, in the same order as the other energy charms here.
void DeckShuffleStepAddEnergyCharmAbility::OnShuffleStepAddEnergy(BattleActionContext& context, int energy,
                                                                  const CharmPtr& charmData) {
    OnAddEnergy(context, energy);
    if (charmData) charmData->UseAbility();
}

}  // namespace Zelt::App::Battle::CharmAbility
