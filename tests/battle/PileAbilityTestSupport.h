#pragma once
// A battle with every built card ability, the pile moves, the ability hand choices and the views,
// and a check that no card lies in two places at once.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AbilityTestSupport.h"
#include "HandChoiceTestSupport.h"
#include "battle/abilities/card/CardAbilityCatalogue.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "battle/input/PlayerThinkingDeckTopViewAction.h"

namespace Zelt::App::Battle::Testing {

class PileAbilityTest : public AbilityBattleTest {
protected:
    PileAbilityTest() {
        context->RegisterRange(CardAbilityCatalogue::CreateCardAbilities(*context, container));
        discard = std::make_shared<CardDiscardAction>(*cemetery);
        select = std::make_shared<PlayerThinkingHandSelectAction>(*context, input);
        handDiscard = std::make_shared<PlayerThinkingHandDiscardAction>(*context, input);
        deckTop = std::make_shared<PlayerThinkingDeckTopViewAction>(*context, input);
        context->RegisterRange({discard, select, handDiscard, deckTop,
                                std::make_shared<PlayerFocusHandNormalCardAction>(*context),
                                std::make_shared<CardToExcludeAction>(*context, scene.Token()),
                                std::make_shared<CardToDeckAction>(*context, scene.Token()),
                                std::make_shared<DeckToHandAction>(*context, scene.Token()),
                                std::make_shared<CardReplenishAction>(*context),
                                std::make_shared<AssignmentToUsedAssignmentAction>(*context),
                                std::make_shared<CardDeckSearchMenuAction>(*context)});
        views.Setup(*context);
        context->Energy().SetEnergy(50);
    }

    // Where the card lies; "none" when in no pile, "several" when in more than one.
    std::string PileOf(const BattleCardPtr& card) {
        std::vector<std::string> found;
        for (const auto& [name, pile] : Piles()) {
            for (const auto& c : *pile) {
                if (c.get() == card.get()) found.push_back(name);
            }
        }
        if (found.empty()) return "none";
        return found.size() == 1 ? found.front() : "several";
    }
    // Every card of every pile appears exactly once across all of them.
    void ExpectEachCardInOnePile(const std::string& step) {
        std::map<const BattleCardData*, std::vector<std::string>> seen;
        for (const auto& [name, pile] : Piles()) {
            for (const auto& c : *pile) seen[c.get()].push_back(name);
        }
        for (const auto& [card, piles] : seen) {
            if (piles.size() == 1) continue;
            std::string where;
            for (const auto& p : piles) where += p + " ";
            ADD_FAILURE() << step << ": card " << (card->MstCard() ? std::string(card->MstCard()->ID().View()) : card->Guid()) << " lies in " << where;
        }
    }
    // Plays the card to its end (it joins the hand first when it is not there).
    void Use(const BattleCardPtr& card) {
        if (!context->Hand().Contains(*card)) context->Hand().Add(card);
        auto use = cardUsing->ExecuteAsync(card, false);
        ASSERT_TRUE(Finish(use));
        app.StepFrames(3);
    }
    void Apply(const CardAbilityRecordPtr& record, const BattleCardPtr& card) {
        auto task = affect->ExecuteCardAbilityTask(Cond::CardUsing, record, card, 1, nullptr);
        ASSERT_TRUE(Finish(task));
        app.StepFrames(3);
    }
    // A player turn start as after an enemy turn; the energy is topped up again for the script.
    void StartTurn() {
        AbilityBattleTest::StartTurn();
        context->Energy().SetEnergy(50);
    }
    BattleCardPtr DeckCard(const std::string& id, std::vector<CardAbilityRecordPtr> records = {}) {
        auto card = MakeCard(id, std::move(records), false);
        context->Deck().Add(card);
        return card;
    }
    int EffectValue(TokenOperator::Token& token, Mst::Class::Buff::BuffType type) {
        StatusAffects::StatusAffectBase* affect = nullptr;
        if (!token.Container() || !token.Container()->TryGetAffect(type, affect) || !affect) return 0;
        return affect->ReadOnlyEffectValueInt().Value();
    }
    // Puts the buff on the token and sets its value.
    void GiveBuff(TokenOperator::Token& token, const std::string& buffID, Mst::Class::Buff::BuffType type, int value) {
        auto add = token.AddStatusAffectTask(buffID, &token, nullptr, StatusAffectedOption::None);
        ASSERT_TRUE(Finish(add));
        StatusAffects::StatusAffectBase* affect = nullptr;
        ASSERT_TRUE(token.Container()->TryGetAffect(type, affect));
        affect->AddEffectValue(value - affect->ReadOnlyEffectValueInt().Value());
    }

    std::vector<std::pair<std::string, BattleCardList*>> Piles() {
        return {{"hand", &context->Hand()},           {"deck", &context->Deck()},
                {"cemetery", &context->Cemetery()},   {"exclude", &context->Exclude()},
                {"assignment", &context->Assignment()}, {"usedAssignment", &context->UsedAssignment()}};
    }

    // No controller actions, as in a headless battle; the hand choices are answered by messages.
    BattleInputData input;
    HandChoiceAnswerer choices{*context, input};
    std::shared_ptr<CardDiscardAction> discard;
    std::shared_ptr<PlayerThinkingHandSelectAction> select;
    std::shared_ptr<PlayerThinkingHandDiscardAction> handDiscard;
    std::shared_ptr<PlayerThinkingDeckTopViewAction> deckTop;
    View::HeadlessViewSet views;
};

}  // namespace Zelt::App::Battle::Testing
