#pragma once
// A battle with the actions the ending, the special cards and the familiars reach, views that
// complete their handles when told, and a step-until-done helper on the virtual clock.

#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/FamiliarActions.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/flow/stubs/TokenReactionCalls.h"
#include "engine/rx/Disposables.h"

namespace Zelt::App::Battle::Testing {

class ResultFlowTest : public BattleTest {
protected:
    ResultFlowTest() {
        TokenOperator::TokenCalls::PlayedLog().clear();
        TokenOperator::TokenCalls::PlaySeconds() = 0.0f;
        TokenOperator::Familiar::Returned().clear();
        // A deck read back from its slot, as in a run: only then does it follow its special cards.
        auto& deck = Save::UserData::Instance().Deck();
        deck.Save();
        deck.Load();
    }

    // Registers the actions; the reward gets the pack and the flags.
    void Register(std::shared_ptr<Save::Parameter::DrawnRewardPackData> pack = nullptr, bool isLastBattle = false,
                  bool isLastMap = false) {
        auto& c = *context;
        condition = std::make_shared<BattleConditionAction>();
        result = std::make_shared<BattleResultAction>(c);
        turnEnd = std::make_shared<EnemyTurnEndAction>();
        timeline = std::make_shared<TimelineExecuteAction>();
        hud = std::make_shared<HUDChangeAction>(c);
        specialDraw = std::make_shared<SpecialCardDrawAction>(c);
        specialUsing = std::make_shared<SpecialCardUsingAction>(c);
        affect = std::make_shared<CardAbilityAffectAction>();
        spawn = std::make_shared<FamiliarSpawnAction>(c, nullptr);
        familiarReturn = std::make_shared<FamiliarReturnAction>(c);
        reward = std::make_shared<BattleRewardGetAction>(c, std::move(pack), isLastBattle, isLastMap);
        c.RegisterRange({condition, result, turnEnd, timeline, hud, specialDraw, specialUsing, affect, spawn,
                         familiarReturn, reward});
    }

    // Views that complete the result timeline's, the reward's, the spawn's and the dealing's handles.
    void CompleteHandlesAtOnce(bool timelineHandle = true) {
        if (timelineHandle) {
            views->Add(result->OnTimelineStartAsObservable().Subscribe([](ITaskHandler* h) { h->DoComplete(); }));
        }
        views->Add(reward->OnRewardGetAsObservable().Subscribe([this](const RewardGetEvent& e) {
            rewarded.push_back(std::get<0>(e));
            std::get<1>(e)->DoComplete();
        }));
        views->Add(spawn->OnSpawnFamiliarAsObservable().Subscribe([](const FamiliarEvent& e) { std::get<1>(e)->DoComplete(); }));
        views->Add(specialDraw->OnCardDrawAsObservable().Subscribe(
            [](const SpecialCardDrawEvent& e) { std::get<1>(e)->DoComplete(); }));
    }

    template <class T>
    int StepUntilDone(const Engine::Task<T>& task, int limit = 2000) {
        int frames = 0;
        while (!task.IsDone() && frames < limit) {
            app.StepFrames(1);
            ++frames;
        }
        return frames;
    }

    // An enemy on the field, or one killed holding coins.
    TokenPtr AddEnemy(int slot, int hp = 10) {
        auto enemy = std::make_shared<TokenOperator::FieldToken>("enemy" + std::to_string(slot), context.get(), hp, hp);
        context->FieldEnemies().Set(slot, enemy);
        return enemy;
    }
    void AddKilledEnemy(int coins) {
        auto enemy = std::make_shared<TokenOperator::FieldToken>("killed", context.get(), 10, 0);
        enemy->Money().Set(coins);
        context->FieldEnemies().AddKilled(enemy);
    }

    static SpecialCardPtr AddSpecialCard(const std::string& id, int turnsLeft = 0) {
        auto card = std::make_shared<Save::Parameter::SpecialCardData>(id);
        Save::UserData::Instance().Deck().Data()->SpecialCardList().Add(card);
        card->TurnsLeft().SetValue(turnsLeft);
        return card;
    }
    static std::vector<std::string> SpecialCardIDs() {
        std::vector<std::string> ids;
        for (const auto& card : Save::UserData::Instance().Deck().Data()->SpecialCardList())
            ids.push_back(card->SpecialCardID());
        return ids;
    }
    static std::vector<std::string> Played(const std::string& kind) {
        std::vector<std::string> names;
        for (const auto& played : TokenOperator::TokenCalls::PlayedLog())
            if (played.kind == kind) names.push_back(played.name);
        return names;
    }

    std::shared_ptr<BattleConditionAction> condition;
    std::shared_ptr<BattleResultAction> result;
    std::shared_ptr<EnemyTurnEndAction> turnEnd;
    std::shared_ptr<TimelineExecuteAction> timeline;
    std::shared_ptr<HUDChangeAction> hud;
    std::shared_ptr<SpecialCardDrawAction> specialDraw;
    std::shared_ptr<SpecialCardUsingAction> specialUsing;
    std::shared_ptr<CardAbilityAffectAction> affect;
    std::shared_ptr<FamiliarSpawnAction> spawn;
    std::shared_ptr<FamiliarReturnAction> familiarReturn;
    std::shared_ptr<BattleRewardGetAction> reward;
    std::vector<std::shared_ptr<Save::Parameter::DrawnRewardPackData>> rewarded;
    std::unique_ptr<Engine::CompositeDisposable> views = std::make_unique<Engine::CompositeDisposable>();
    void ResetViews() { views = std::make_unique<Engine::CompositeDisposable>(); }
};

}  // namespace Zelt::App::Battle::Testing
