/*
 * Keeps a card's attack, cost, buff bonus or lock in step with changing battle state such as pile
 * sizes, cards used, living enemies or the partner's Protection. Each ExecuteAbilityActionTask is
 * a setup step: it reads the record, picks a source and subscribes, and the later changes happen
 * in the callbacks. Count-based bonuses go through small bindings that remember the count last
 * applied and add just the difference. A second setup of the same record on the same card starts a
 * new binding from 0 and so doubles the bonus. The subscriptions end with the battle, and
 * living-enemy bindings share one poll.
 */
#include "battle/abilities/card/PassiveCardAbilities.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/EnemySpawnAction.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/flow/BattleCharmAbilityShortCut.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "engine/rx/ObservableSources.h"

namespace Zelt::App::Battle::CardAbility {

using Secondary = Mst::Class::CardAbility::CardAbilitySecondaryCondition;
using Reference = Mst::Class::CardAbility::CardAbilityReference;
using Target = Mst::Class::CardAbility::CardAbilityTarget;
using Life = Mst::Class::CardAbility::CardAbilityLife;
using CardCategory = Mst::Class::Card::CardCategory;
using BuffType = StatusAffects::BuffType;

namespace PassiveAbility {

// Adds the change since the last call, which leaves attack gained from other sources alone. With a
// base of 3, going from 2 to 5 adds 9, and falling to 4 takes 3 back. prevCount must belong to one
// binding and start at 0, so that the first call brings in the whole bonus.
void ChangeAttackPowerCommon(BattleCardData& card, int& prevCount, int newCount, int base) {
    const int delta = base * (newCount - prevCount);
    prevCount = newCount;
    if (delta != 0) card.AttackPower().Add(delta);
}

// Works like the attack version, with a base that may be negative to make the card cheaper: a base
// of -1 and a count going from 0 to 2 change the cost by -2. An unchanged count does not touch the
// card.
void CostChangeByCount(BattleCardData& card, int base, int newCount, int& prevCount) {
    const int delta = base * (newCount - prevCount);
    prevCount = newCount;
    if (delta != 0) card.ChangeCost(delta);
}

// The bonus lands in the card's additional package under the buff type, so several records on one
// card that raise the same type add up there.
void ChangeEnhanceValue(BattleCardData& card, BuffType buffType, int base, int count, int& prevCount) {
    const int delta = base * (count - prevCount);
    prevCount = count;
    if (delta != 0) card.StatusAffectAdditionalPackage()->AddEffectValue(buffType, delta);
}

// The returned flag is true from the moment this very card is ready to be used until its use ends;
// other cards' events are filtered out by identity. The caller must keep the pointer, since the
// subscriptions hold it weakly and do nothing once it is gone. Without a card-using action the
// flag stays false, so callers never skip an update.
std::shared_ptr<Engine::ReactiveProperty<bool>> CreateWhileCardUsingLockRP(BattleActionContext& context,
                                                                           const BattleCardPtr& card) {
    auto lock = std::make_shared<Engine::ReactiveProperty<bool>>(false);
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return lock;
    // Raw pointers: the subscriptions end with the battle, the card and the lock live as long.
    BattleCardData* self = card.get();
    std::weak_ptr<Engine::ReactiveProperty<bool>> weak = lock;
    context.BattleEndDisposables().Add(cardUsing->OnReadyCardUsingAsObservable().Subscribe(
        [self, weak](const BattleCardPtr& used) {
            if (used.get() != self) return;
            if (auto held = weak.lock()) held->SetValue(true);
        }));
    context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
        [self, weak](const BattleCardPtr& used) {
            if (used.get() != self) return;
            if (auto held = weak.lock()) held->SetValue(false);
        }));
    return lock;
}

}  // namespace PassiveAbility

// One card's binding: its card, base and the count last applied.
struct AttackBindingBase {
    // Held strongly: a callback that captures the binding keeps the card alive until its
    // subscription is dropped.
    BattleCardPtr card;
    int base = 0;
    // What the card's attack already contains, in counts. Changing it outside Apply would leave
    // the bonus wrong by base times the difference.
    int prevCount = 0;
    void Apply(int count) { PassiveAbility::ChangeAttackPowerCommon(*card, prevCount, count, base); }
};

namespace {

using AttackBinding = AttackBindingBase;

void SetupTurnCardUseNum(BattleActionContext& context, const BattleCardPtr& card, int base) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    auto binding = std::make_shared<AttackBinding>(AttackBinding{card, base, 0});
    // The stream below reports changes, so cards already used this turn are applied here: three
    // used cards and a base of 2 give 6 at once.
    binding->Apply(cardUsing->GetTurnUsedCardCount());
    context.BattleEndDisposables().Add(
        cardUsing->TurnUsedCardRC().ObserveCountChanged().Subscribe([binding](int count) { binding->Apply(count); }));
}

}  // namespace

// One poll a frame for all of the battle's living-enemy bindings: a flat scan of the slots, and the
// bindings are touched only when the count moved.
struct PassiveAttackChangeCardAbility::EnemyCountPoll {
    // Also identifies the battle: setup compares this address with the current field to decide
    // whether the poll can be reused.
    TokenOperator::EnemyGroup* group = nullptr;
    int lastCount = 0;
    // Each binding keeps its own applied count, so cards that join at different times can all be
    // given the same new number.
    std::vector<std::shared_ptr<AttackBindingBase>> bindings;
    void Refresh() {
        const int count = group->AliveEnemyCount();
        if (count == lastCount) return;
        lastCount = count;
        for (const auto& binding : bindings) binding->Apply(count);
    }
};

void PassiveAttackChangeCardAbility::SetupEnemyNumAttackChange(BattleActionContext& context, const BattleCardPtr& card,
                                                               int base) {
    // A poll of another battle's field (or none yet): this battle gets its own.
    if (!m_enemyCountPoll || m_enemyCountPoll->group != &context.FieldEnemies()) {
        auto poll = std::make_shared<EnemyCountPoll>();
        poll->group = &context.FieldEnemies();
        // Starts at the present count, so the first refresh does nothing unless the field has
        // changed. The binding that caused the poll gets its first value separately below.
        poll->lastCount = poll->group->AliveEnemyCount();
        // The spawn event updates the attack as soon as an enemy appears. The frame poll below
        // picks up other changes, such as a falling count, for which nothing is subscribed here.
        if (auto* spawn = context.GetAction<EnemySpawnAction>()) {
            context.BattleEndDisposables().Add(
                spawn->OnSpawnEnemyAsObservable().Subscribe([poll](const SpawnEnemyEvent&) { poll->Refresh(); }));
        }
        context.BattleEndDisposables().Add(Engine::Rx::EveryFrame().Subscribe([poll](int) { poll->Refresh(); }));
        // The two subscriptions hold the old poll themselves, so replacing the member does not cut
        // off bindings made on it.
        m_enemyCountPoll = std::move(poll);
    }
    auto binding = std::make_shared<AttackBindingBase>(AttackBindingBase{card, base, 0});
    // Refresh acts just when the count moves, so a card joining a steady field would get no bonus
    // without this call.
    binding->Apply(m_enemyCountPoll->group->AliveEnemyCount());
    m_enemyCountPoll->bindings.push_back(std::move(binding));
}

namespace {

// Follows the partner's Protection value: hooks the one it has, then each new one.
template <class Apply>
void SetupProtectionNum(BattleActionContext& context, Apply apply) {
    auto* partner = context.Partner();
    if (!partner) return;
    // A serial disposable holds one subscription and drops it when another is set, so hooking a
    // new Protection stops listening to the previous one's value.
    auto valueSlot = std::make_shared<Engine::SerialDisposable>();
    // The partner holds one Protection at a time: one removal slot serves every hooked effect.
    auto removedSlot = std::make_shared<Engine::SerialDisposable>();
    context.BattleEndDisposables().Add(valueSlot);
    context.BattleEndDisposables().Add(removedSlot);
    // The removal callback is stored inside removedSlot; capturing that slot strongly there would
    // make a cycle that keeps both alive.
    std::weak_ptr<Engine::SerialDisposable> weakRemoved = removedSlot;
    auto hook = [valueSlot, removedSlot, weakRemoved, apply](TokenOperator::StatusAffectBase* affect) {
        // No separate first call is made, so the bonus relies on this subscription delivering the
        // current value.
        valueSlot->Set(affect->ReadOnlyEffectValueInt().Subscribe([apply](int value) { apply(value); }));
        removedSlot->Set(affect->OnRemoveAffectAsObservable().Subscribe([valueSlot, apply, weakRemoved](const Engine::Unit&) {
            // The order matters. The value subscription goes first, so the removed effect can no
            // longer overwrite the 0 that takes the whole bonus back. The callback's own slot is
            // cleared last, because that may destroy the captures still in use here.
            valueSlot->Set(nullptr);
            apply(0);
            if (auto held = weakRemoved.lock()) held->Set(nullptr);
        }));
    };
    TokenOperator::StatusAffectBase* current = nullptr;
    if (auto* container = partner->Container();
        container && container->TryGetAffect(BuffType::Protection, current) && current) {
        // The event below covers effects added later, so a Protection the partner already has must
        // be hooked here.
        hook(current);
    }
    context.BattleEndDisposables().Add(partner->OnNewStatusAffectAsObservable().Subscribe(
        [hook](TokenOperator::StatusAffectBase* affect) {
            if (affect && affect->Reference && affect->Type() == BuffType::Protection) hook(affect);
        }));
}

void SetupHandCategoryNum(BattleActionContext& context, const BattleCardPtr& card,
                          const Mst::Class::CardAbility& record, int base) {
    const CardCategory category = record.ParseReferenceValue(CardCategory::Attack);
    auto binding = std::make_shared<AttackBinding>(AttackBinding{card, base, 0});
    auto lock = PassiveAbility::CreateWhileCardUsingLockRP(context, card);
    auto* hand = &context.Hand();
    // Nothing is applied at setup; the bonus starts with the first change in the hand's count.
    context.BattleEndDisposables().Add(hand->ObserveCountChanged().Subscribe([binding, lock, hand, category](int) {
        // Holds the attack still while the card itself is being used. A skipped change is not
        // replayed when the use ends; the next hand change makes up the difference from the last
        // applied count.
        if (lock->Value()) return;
        binding->Apply(hand->GetCategoryCount(category));
    }));
}

// The bonus stands while the last focused enemy means to damage the partner, and goes with the card's use.
void SetupNextEnemyAttack(BattleActionContext& context, const BattleCardPtr& card, int base) {
    auto* focus = context.GetAction<PlayerFocusFieldEnemyAction>();
    if (!focus) return;
    struct State {
        BattleCardPtr card;
        int base = 0;
        bool isChanged = false;
        // The flag makes adding and removing alternate. Focusing two attacking enemies in a row
        // adds the base once, and a following harmless one removes it once.
        void Set(bool changed) {
            if (changed == isChanged) return;
            isChanged = changed;
            card->AttackPower().Add(changed ? base : -base);
        }
    };
    auto state = std::make_shared<State>(State{card, base, false});
    context.BattleEndDisposables().Add(focus->OnReadyFocusAsObservable().Subscribe(
        [state](const PlayerFocusFieldEnemyAction::ReadyFocusEvent& e) {
            const EnemyFocusItem& enemy = std::get<2>(e);
            // An event without an enemy leaves the bonus as it was, so the last real focus keeps
            // deciding.
            if (enemy) state->Set(enemy->AnyPlayerDamageNextAction());
        }));
    if (auto* cardUsing = context.GetAction<CardUsingAction>()) {
        context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
            [state](const BattleCardPtr& used) {
                if (used == state->card) state->Set(false);
            }));
    }
}

void SetupDuringDungeon(BattleActionContext& context, const BattleCardPtr& card, const Mst::Class::CardAbility& record,
                        int base) {
    auto data = card->CardData();
    if (!data) return;
    const int type = static_cast<int>(record.AbilityType());
    const int condition = static_cast<int>(record.Condition());
    // Restores what earlier uses earned: three counted uses with a base of 2 give 6. This happens
    // even if later uses cannot be observed.
    card->AttackPower().Add(data->GetAbilityUsedCount(type, condition) * base);
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    BattleCardData* self = card.get();
    context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
        [self, data, type, condition, base](const BattleCardPtr& used) {
            if (used.get() != self) return;
            // Attack and stored count rise together, so that the next setup arrives at the same
            // total. The increase comes after the use has ended and first helps the following one.
            self->AttackPower().Add(base);
            data->IncrementAbilityUsedCount(type, condition);
        }));
}

}  // namespace

Engine::Task<> PassiveAttackChangeCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                        Engine::CancellationToken, BattleCardPtr card,
                                                                        CardAbilityRecordPtr record, int,
                                                                        std::shared_ptr<CardAbilityReactionData>) {
    if (!card || !record || record->Target() != Target::Self) co_return;
    const int base = record->EffectValueInt();
    // Checked before the reference, so a record that has both follows the enemy's next attack and
    // ignores its reference.
    if (record->SecondaryCondition() == Secondary::EnemyNextAttack) {
        SetupNextEnemyAttack(context, card, base);
        co_return;
    }
    switch (record->Reference()) {
        case Reference::TurnCardUseNum: SetupTurnCardUseNum(context, card, base); co_return;
        case Reference::EnemyNum: SetupEnemyNumAttackChange(context, card, base); co_return;
        case Reference::ProtectionNum: {
            auto binding = std::make_shared<AttackBinding>(AttackBinding{card, base, 0});
            // The Protection value itself serves as the count: a value of 5 with a base of 2 gives
            // 10 attack.
            SetupProtectionNum(context, [binding](int value) { binding->Apply(value); });
            co_return;
        }
        case Reference::HandCardCategoryNum: SetupHandCategoryNum(context, card, *record, base); co_return;
        default: break;
    }
    // Reached just when no reference above matched, since each of those cases returns. A record
    // with one of them is not also counted across the dungeon.
    if (record->Life() == Life::DuringDungeon) SetupDuringDungeon(context, card, *record, base);
}

Engine::Task<> PassiveAttackUpCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                    Engine::CancellationToken, BattleCardPtr card,
                                                                    CardAbilityRecordPtr record, int,
                                                                    std::shared_ptr<CardAbilityReactionData>) {
    if (!card || !record || record->Target() != Target::Self) co_return;
    const int base = record->EffectValueInt();
    // Handles two of the references above through the same helpers; with another reference the
    // card stays unchanged.
    if (record->Reference() == Reference::ProtectionNum) {
        auto binding = std::make_shared<AttackBinding>(AttackBinding{card, base, 0});
        SetupProtectionNum(context, [binding](int value) { binding->Apply(value); });
    } else if (record->Reference() == Reference::TurnCardUseNum) {
        SetupTurnCardUseNum(context, card, base);
    }
    co_return;
}

namespace {

struct CostBinding {
    BattleCardPtr card;
    int base = 0;
    int prevCount = 0;
    // The helper takes base, count and previous count, an order that differs from the attack
    // helper's. Swapping base and count would still compile.
    void Apply(int count) { PassiveAbility::CostChangeByCount(*card, base, count, prevCount); }
};

// Changes the cost once when a category's uses this turn reach a border, not once per card. With a
// border of 3 and a base of -1, the third matching card lowers the cost by 1, the fourth does
// nothing, and the reset of the turn's list adds 1 back.
void SetupTurnUsedCardCategorySelfCostChange(BattleActionContext& context, const BattleCardPtr& card,
                                             const Mst::Class::CardAbility& record, int base) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    const CardCategory category = record.ParseSecondaryConditionValue(CardCategory::Attack);
    const int border = record.ParseSecondaryConditionValue2(0);
    // Shared by both callbacks: it stops a second change in the same turn and tells the reset
    // whether there is anything to undo.
    auto isCostChanged = std::make_shared<bool>(false);
    BattleCardData* self = card.get();
    // A border already reached when the card is set up takes effect now, without waiting for
    // another card to be used.
    if (cardUsing->GetTurnUsedCardCount(category) >= border) {
        self->ChangeCost(base);
        *isCostChanged = true;
    }
    context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
        [self, cardUsing, category, border, base, isCostChanged](const BattleCardPtr& used) {
            if (*isCostChanged || !used || !used->MstCard() || used->MstCard()->Category() != category) return;
            if (cardUsing->GetTurnUsedCardCount(category) < border) return;
            self->ChangeCost(base);
            *isCostChanged = true;
        }));
    context.BattleEndDisposables().Add(cardUsing->TurnUsedCardRC().ObserveReset().Subscribe(
        [self, base, isCostChanged](const Engine::Unit&) {
            if (!*isCostChanged) return;
            self->ChangeCost(-base);
            *isCostChanged = false;
        }));
}

void FollowCount(BattleActionContext& context, const BattleCardPtr& card, int base,
                 const Engine::ReadOnlyReactiveProperty<int>& count) {
    auto binding = std::make_shared<CostBinding>(CostBinding{card, base, 0});
    // Makes no first call of its own, unlike the cemetery version below, so the starting total
    // counts only if the property delivers it on subscribing.
    context.BattleEndDisposables().Add(count.Subscribe([binding](int value) { binding->Apply(value); }));
}

void SetupCemeterySelfCostChange(BattleActionContext& context, const BattleCardPtr& card, int base) {
    auto binding = std::make_shared<CostBinding>(CostBinding{card, base, 0});
    auto& cemetery = context.Cemetery();
    // Takes in the cards already lying there: four cards and a base of -1 change the cost by -4.
    // Cards that leave the pile later raise the cost again.
    binding->Apply(cemetery.Count());
    context.BattleEndDisposables().Add(
        cemetery.ObserveCountChanged().Subscribe([binding](int count) { binding->Apply(count); }));
}

void SetupAssignmentStepSelfCostChange(BattleActionContext& context, const BattleCardPtr& card,
                                       const Mst::Class::CardAbility& record, int base) {
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    // At least 1, so the division below can never be by zero.
    const int step = std::max(1, record.ParseSecondaryConditionValue(0));
    auto binding = std::make_shared<CostBinding>(CostBinding{card, base, 0});
    // Integer division counts full steps: with a step of 3, totals of 6, 7 and 8 all give 2, so
    // the cost moves at 6 and next at 9.
    context.BattleEndDisposables().Add(cardUsing->UsedAssignmentCountRP().Subscribe(
        [binding, step](int total) { binding->Apply(total / step); }));
}

}  // namespace

Engine::Task<> PassiveCostChangeCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                      Engine::CancellationToken, BattleCardPtr card,
                                                                      CardAbilityRecordPtr record, int,
                                                                      std::shared_ptr<CardAbilityReactionData>) {
    if (!card || !record || record->Target() != Target::Self) co_return;
    const int base = record->EffectValueInt();
    // The first match wins. The assignment step comes last, so it is ignored when the record also
    // has one of the references tested before it. A source whose action is missing leaves the cost
    // alone.
    if (record->SecondaryCondition() == Secondary::TurnUsedCardCategoryCountBorder) {
        SetupTurnUsedCardCategorySelfCostChange(context, card, *record, base);
    } else if (record->Reference() == Reference::ExcludeNum) {
        if (auto* exclude = context.GetAction<CardToExcludeAction>()) FollowCount(context, card, base, exclude->ExcludeCountRP());
    } else if (record->Reference() == Reference::TotalCardDumpNum) {
        if (auto* discard = context.GetAction<CardDiscardAction>()) {
            FollowCount(context, card, base, discard->TotalCardDiscardCountRP());
        }
    } else if (record->Reference() == Reference::CemeteryNum) {
        SetupCemeterySelfCostChange(context, card, base);
    } else if (record->SecondaryCondition() == Secondary::UsingAssignmentStep) {
        SetupAssignmentStepSelfCostChange(context, card, *record, base);
    }
}

Engine::Task<> PassiveCardLockCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                    Engine::CancellationToken, BattleCardPtr card,
                                                                    CardAbilityRecordPtr record, int,
                                                                    std::shared_ptr<CardAbilityReactionData>) {
    if (!card || !record) co_return;
    // Decided once, at setup: a Sabotage card exempted by the charm gets neither the fixed lock
    // nor a subscription.
    if (card->EqualCategory(CardCategory::Sabotage) &&
        BattleCharmAbilityShortCut::HasDisableSabotageCardLockCharm(context.RunMap().get())) {
        co_return;
    }
    const bool self = record->Target() == Target::Self;
    if (record->SecondaryCondition() == Secondary::InValid) {
        if (!self) co_return;
        // This lock is fixed: nothing in this ability lifts it, and it disables the cost as well,
        // unlike the hand-dependent lock below.
        card->SetIsInvalid(true);
        card->IsCostDisabled = true;
    } else if (record->SecondaryCondition() == Secondary::HandCategoryOtherThan) {
        const CardCategory category = record->ParseSecondaryConditionValue(CardCategory::Attack);
        auto* hand = &context.Hand();
        BattleCardData* held = card.get();
        // The first evaluation waits for a change in the hand's count; setup itself leaves the
        // card as it is.
        context.BattleEndDisposables().Add(hand->ObserveCountChanged().Subscribe([hand, held, category, self](int) {
            bool locked = false;
            // One card of another category is enough, and the card itself counts while it is in
            // hand. With Attack as the category, a hand of two Attack cards and one Sabotage card
            // locks; once the Sabotage card leaves, it unlocks. An empty hand does not lock.
            for (const auto& other : *hand) {
                if (other && !other->EqualCategory(category)) {
                    locked = true;
                    break;
                }
            }
            // Setting the lock re-evaluates the card's condition; an unchanged lock changes nothing.
            if (!self || (held->IsInvalid() == locked && !held->IsCostDisabled)) return;
            held->SetIsInvalid(locked);
            held->IsCostDisabled = false;
        }));
    }
}

namespace {

struct EnhanceBinding {
    BattleCardPtr card;
    BuffType buffType = BuffType::AttackUp;
    int base = 0;
    int prevCount = 0;
    // The buff type stays the same for the binding's life, so what was added for one count is
    // taken back from the same type.
    void Apply(int count) { PassiveAbility::ChangeEnhanceValue(*card, buffType, base, count, prevCount); }
};

}  // namespace

Engine::Task<> PassiveEnhanceBuffDebuffCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                             Engine::CancellationToken,
                                                                             BattleCardPtr card, CardAbilityRecordPtr record,
                                                                             int, std::shared_ptr<CardAbilityReactionData>) {
    if (!card || !record) co_return;
    // The first effect value names the buff type and the second is the amount per counted card.
    auto binding = std::make_shared<EnhanceBinding>(
        EnhanceBinding{card, record->ParseEffectValue(BuffType::AttackUp), record->EffectValue2Int(), 0});
    if (record->Reference() == Reference::CemeteryNum) {
        // The card's own use moves cards between piles; its buffs keep the bonus counted before it.
        auto lock = PassiveAbility::CreateWhileCardUsingLockRP(context, card);
        auto* cemetery = &context.Cemetery();
        binding->Apply(cemetery->Count());
        context.BattleEndDisposables().Add(cemetery->ObserveCountChanged().Subscribe([binding, lock](int count) {
            // A change skipped during the card's use is caught up later: with a base of 1 and 4
            // applied, a rise to 5 during the use is ignored, and a change to 6 afterwards adds 2.
            if (!lock->Value()) binding->Apply(count);
        }));
    } else if (record->Reference() == Reference::HandCardCategoryNum) {
        auto lock = PassiveAbility::CreateWhileCardUsingLockRP(context, card);
        const CardCategory category = record->ParseReferenceValue(CardCategory::Attack);
        auto* hand = &context.Hand();
        // Unlike the cemetery case, no starting count is applied, so the buff bonus is 0 until the
        // hand's count first changes.
        context.BattleEndDisposables().Add(hand->ObserveCountChanged().Subscribe([binding, lock, hand, category](int) {
            if (!lock->Value()) binding->Apply(hand->GetCategoryCount(category));
        }));
    }
}

}  // namespace Zelt::App::Battle::CardAbility
