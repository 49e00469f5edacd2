/*
 * Raises or lowers the attack power of cards for a turn, until a later matching attack, for one
 * use or for the whole battle. Changes are additive, so several can overlap and each undo
 * subtracts only its own amount. Personality cases are shared by both abilities: each use gets a
 * group of subscriptions and a list of the cards it changed, and the undo walks that list. Self
 * and card ID cases are handled by the abilities directly. Cards made later in the battle join the
 * personality and ID changes through the card-make event.
 */
#include "battle/abilities/card/UsingAttackChangeCardAbility.h"

#include "battle/abilities/card/UsingCostChangeCardAbility.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/abilities/card/UsingDiscardAllCardAbility.h"
#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

using MstCardAbility = Mst::Class::CardAbility;
using Target = MstCardAbility::CardAbilityTarget;
using Life = MstCardAbility::CardAbilityLife;
using Reference = MstCardAbility::CardAbilityReference;

namespace {

using AbilityParts::HasPersonality;
using AbilityParts::PlayerTurnEnd;

// Undoes the change on the remembered cards and ends the call's subscriptions, once, at the first ending.
// The ending's subscription is one of the group's, so nothing of the call outlives the undo.
void UndoAt(Engine::Observable<Engine::Unit> ending, const AttackPowerChange::CardListPtr& changed, int amount,
            const AttackPowerChange::GroupPtr& group) {
    // The group owns this subscription, so a strong pointer in the callback would make a cycle
    // that keeps both alive.
    std::weak_ptr<Engine::CompositeDisposable> weakGroup = group;
    group->Add(ending.Take(1).Subscribe([changed, amount, weakGroup](const Engine::Unit&) {
        // The undo comes before the group is disposed, and the list is read at that moment, so
        // cards added after the setup are undone too. With +3 on four cards, each of the four gets
        // -3.
        AttackPowerChange::ChangeAttackPower(*changed, -amount);
        if (auto held = weakGroup.lock()) held->Dispose();
    }));
}

// Plays the shared cases of both classes, by the record's value, in a group of their own; false when the
// case is not one of them.
bool RunPersonalityCase(BattleActionContext& context, AttackPowerChange::LiveGroups& groups, const BattleCardPtr& card,
                        const MstCardAbility& record) {
    // False lets the caller go on to its own targets. A personality record returns true even with
    // a life not listed, so it is finished here without any change.
    if (record.Target() != Target::PersonalityCard) return false;
    const int amount = record.EffectValueInt();
    std::string personality(record.TargetValue().View());
    switch (record.Life()) {
        case Life::Turn:
            AttackPowerChange::SetupTurnPersonalityAttackChange(context, card, std::move(personality), amount,
                                                                groups.New(context));
            // A group is made only inside a handled case, so an unlisted life leaves no empty
            // group behind.
            return true;
        case Life::DuringBattle:
            AttackPowerChange::SetupDuringBattlePersonalityAttackChange(context, card, std::move(personality), amount,
                                                                        groups.New(context));
            return true;
        case Life::NextAttackTurn:
            AttackPowerChange::SetupNextPersonalityAttackChange(context, card, std::move(personality), amount,
                                                                groups.New(context));
            return true;
        default: return true;
    }
}

}  // namespace

namespace AttackPowerChange {

// Returns a new group that ends with the battle at the latest. The caller fills it, and the list
// kept here exists so that the battle's end can find each group still alive.
GroupPtr LiveGroups::New(BattleActionContext& context) {
    // Another battle (or the first run): this battle's groups end with it.
    if (!m_live || m_context != &context) {
        m_live = std::make_shared<std::vector<GroupPtr>>();
        m_context = &context;
        // The battle's handler holds the list weakly, so it does not keep the list alive for the
        // ability and finds nothing to do once the list has been replaced.
        std::weak_ptr<std::vector<GroupPtr>> weak = m_live;
        context.BattleEndDisposables().Add(Engine::Disposable::Create([weak] {
            auto live = weak.lock();
            if (!live) return;
            // The list is emptied before the groups are disposed, so nothing run by a dispose
            // meets a list that is being walked.
            auto groups = std::move(*live);
            live->clear();
            for (auto& group : groups) group->Dispose();
        }));
    }
    // Groups whose change was undone leave here, so repeated uses keep nothing behind.
    std::erase_if(*m_live, [](const GroupPtr& group) { return group->IsDisposed(); });
    return m_live->emplace_back(std::make_shared<Engine::CompositeDisposable>());
}

// Applies the change now and keeps the returned list in step with it. Each card on the list has
// received the amount exactly once per entry, which the undo depends on: an entry without an
// addition would leave the card too weak, an addition without an entry too strong.
CardListPtr SetupPersonalityAttackChangeCommon(BattleActionContext& context, const BattleCardPtr& card,
                                               std::string personality, int amount, const GroupPtr& group) {
    auto changed = std::make_shared<std::vector<BattleCardPtr>>();
    // A special card's abilities have no played card: every card of the personality changes at once.
    if (HasPersonality(card, personality)) {
        for (const BattleCardPtr& other : context.GetCardAllMatchPersonality(personality)) {
            // Compared by Guid, so other copies of the played card do get the change at once.
            if (other->Guid() != card->Guid()) changed->push_back(other);
        }
        // The played card deals its own use without the change and carries it afterwards.
        if (auto* cardUsing = context.GetAction<CardUsingAction>()) {
            // Runs for the first end of use only. The subscription sits in the group, so if the
            // change is undone before the use ends, the played card is never raised.
            group->Add(cardUsing->OnEndCardUsingAsObservable().Take(1).Subscribe([changed, amount](const BattleCardPtr& used) {
                if (!used) return;
                changed->push_back(used);
                used->AttackPower().Add(amount);
            }));
        }
    } else {
        *changed = context.GetCardAllMatchPersonality(personality);
    }
    // Done before the callbacks can append, so cards that join later receive the amount from their
    // own callback and not twice.
    ChangeAttackPower(*changed, amount);
    // Made cards join for as long as the group lives. After the undo this subscription is gone and
    // new cards start without the change.
    group->Add(MadeCards::OnCardMake(context).Subscribe([changed, personality, amount](const BattleCardPtr& made) {
        if (!HasPersonality(made, personality)) return;
        changed->push_back(made);
        made->AttackPower().Add(amount);
    }));
    return changed;
}

// Ends at the player's turn end, whatever has been played in between.
void SetupTurnPersonalityAttackChange(BattleActionContext& context, const BattleCardPtr& card, std::string personality,
                                      int amount, const GroupPtr& group) {
    auto changed = SetupPersonalityAttackChangeCommon(context, card, std::move(personality), amount, group);
    UndoAt(PlayerTurnEnd(context), changed, amount, group);
}

// Ends after the next use of a card with the personality, or at the turn end if that comes first.
// Say A is played for +3 while B matches: B rises at once, A when its use ends, B is then played
// at +3, and the end of B's use takes 3 from both.
void SetupNextPersonalityAttackChange(BattleActionContext& context, const BattleCardPtr& card, std::string personality,
                                      int amount, const GroupPtr& group) {
    auto changed = SetupPersonalityAttackChangeCommon(context, card, personality, amount, group);
    auto ending = PlayerTurnEnd(context);
    if (auto* cardUsing = context.GetAction<CardUsingAction>()) {
        // The first end of use after the change is normally the played card's own; it does not count.
        ending = ending.Merge(cardUsing->OnEndCardUsingAsObservable()
                                  .Skip(1)
                                  .Where([personality](const BattleCardPtr& used) { return HasPersonality(used, personality); })
                                  .AsUnit());
    }
    // The merged ending may fire more than once; UndoAt takes only the first, so the amount is not
    // subtracted twice.
    UndoAt(ending, changed, amount, group);
}

// Has no undo, so the returned list is not needed here. The callbacks hold it and keep collecting
// made cards until the battle ends the group.
void SetupDuringBattlePersonalityAttackChange(BattleActionContext& context, const BattleCardPtr& card,
                                              std::string personality, int amount, const GroupPtr& group) {
    (void)SetupPersonalityAttackChangeCommon(context, card, std::move(personality), amount, group);
}

// Serves both directions: setup passes the amount, the undo its negative. Null entries are
// skipped.
void ChangeAttackPower(const std::vector<BattleCardPtr>& cards, int amount) {
    for (const BattleCardPtr& card : cards) {
        if (card) card->AttackPower().Add(amount);
    }
}

}  // namespace AttackPowerChange

Engine::Task<> UsingAttackChangeCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                      Engine::CancellationToken, BattleCardPtr card,
                                                                      CardAbilityRecordPtr record, int,
                                                                      std::shared_ptr<CardAbilityReactionData>) {
    // Personality records are finished by the shared cases; the code below sees only the other
    // targets.
    if (!record || RunPersonalityCase(context, m_groups, card, *record)) co_return;
    const int amount = record->EffectValueInt();
    if (record->Target() == Target::Self) {
        if (record->Life() == Life::DuringBattle) {
            OnDuringBattleSelfAttackChange(card, amount);
        } else if (record->Life() == Life::TargetCardUsing && record->Reference() == Reference::LatestDiscardAllNum) {
            // Needs both the life and the reference to match; other Self combinations change
            // nothing.
            SetupDiscardAllNumSelfAttackChange(context, card, amount);
        }
        co_return;
    }
    if (record->Target() == Target::IDCard && record->Life() == Life::DuringBattle) {
        OnDuringBattleIDCardAttackChange(context, std::string(record->TargetValue().View()), amount);
    }
}

void UsingAttackChangeCardAbility::OnDuringBattleSelfAttackChange(const BattleCardPtr& card, int amount) {
    if (card) card->AttackPower().Add(amount);
}

// Strengthens the card for its current use by the size of the latest discard. With an amount of 2
// and 4 cards discarded it gains 8 and loses 8 when the use ends. With no discard ability present
// the count is 0 and the power stays as it was.
void UsingAttackChangeCardAbility::SetupDiscardAllNumSelfAttackChange(BattleActionContext& context,
                                                                      const BattleCardPtr& card, int amount) {
    if (!card) return;
    auto* discardAll = context.GetAction<UsingDiscardAllCardAbility>();
    const int applied = amount * (discardAll ? discardAll->LatestDiscardCount : 0);
    card->AttackPower().Add(applied);
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!cardUsing) return;
    // The callback keeps the computed number, not the count, so a later discard cannot make the
    // subtraction differ from the addition.
    context.BattleEndDisposables().Add(cardUsing->OnEndCardUsingAsObservable().Take(1).Subscribe(
        [card, applied](const BattleCardPtr&) { card->AttackPower().Add(-applied); }));
}

// Changes each copy of one master card, present or made later, with no undo. The ID is held by
// value in the test because the make callback uses it long after this call.
void UsingAttackChangeCardAbility::OnDuringBattleIDCardAttackChange(BattleActionContext& context, std::string cardID,
                                                                    int amount) {
    auto isID = [cardID](const BattleCardPtr& card) {
        return card && card->MstCard() && card->MstCard()->ID().View() == cardID;
    };
    for (const BattleCardPtr& card : context.GetCardAll()) {
        if (isID(card)) card->AttackPower().Add(amount);
    }
    // Tied to the battle, not to a group: nothing ends this change earlier.
    context.BattleEndDisposables().Add(MadeCards::OnCardMake(context).Subscribe([isID, amount](const BattleCardPtr& made) {
        if (isID(made)) made->AttackPower().Add(amount);
    }));
}

// Shares the personality cases but has its own groups, apart from those of the change ability.
// Beyond them it handles only Self for the whole battle.
Engine::Task<> UsingAttackUpCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                  Engine::CancellationToken, BattleCardPtr card,
                                                                  CardAbilityRecordPtr record, int,
                                                                  std::shared_ptr<CardAbilityReactionData>) {
    if (!record || RunPersonalityCase(context, m_groups, card, *record)) co_return;
    const int amount = record->EffectValueInt();
    if (record->Target() == Target::Self && record->Life() == Life::DuringBattle) SetupDuringBattleSelfAttackUp(card, amount);
}

// A special card has no played card, so the pointer may be null and nothing is raised.
void UsingAttackUpCardAbility::SetupDuringBattleSelfAttackUp(const BattleCardPtr& card, int amount) {
    if (card) card->AttackPower().Add(amount);
}

}  // namespace Zelt::App::Battle::CardAbility
