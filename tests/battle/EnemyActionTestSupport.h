#pragma once
// Enemies with their master patterns and actions in small in-memory tables, the actions the enemy
// choice, thinking and orders reach through the registry, and a captured log.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/flow/EnemyThinkingAction.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/EnemySpawnAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/GameSequenceAction.h"
#include "battle/flow/stubs/TokenPlayRequests.h"
#include "battle/tokens/EnemyActionOrder.h"
#include "engine/runtime/Log.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Battle::Testing {

class EnemyActionTest : public BattleTest {
protected:
    using EnemyAction = Mst::Class::EnemyAction;
    using EnemyActionPattern = Mst::Class::EnemyActionPattern;
    using Var = EnemyActionPattern::FormulaVariableType;
    using Op = EnemyActionPattern::FormulaOperatorType;
    using ActionType = EnemyAction::ActionType;
    using Target = EnemyAction::TargetType;
    using EnemyPtr = TokenOperator::EnemyPtr;
    using BuffType = Mst::Class::Buff::BuffType;

    struct Formula {
        Var variable = Var::Invalid;
        Op op = Op::Invalid;
        std::string value;
    };

    EnemyActionTest() {
        Engine::Log::AddSink(&sink);
        TokenOperator::TokenTimeline::PlayRequests().clear();
    }
    ~EnemyActionTest() override {
        Engine::Log::RemoveSink(&sink);
        TokenOperator::TokenTimeline::PlayRequests().clear();
    }

    static EnemyActionPattern::Fields Row(std::string id, std::string patternID, std::string actionIDs, int priority,
                                          Formula first) {
        return Row(std::move(id), std::move(patternID), std::move(actionIDs), priority, std::move(first),
                   Formula{Var::Invalid, Op::Invalid, ""});
    }
    static EnemyActionPattern::Fields Row(std::string id, std::string patternID, std::string actionIDs, int priority,
                                          Formula first, Formula second, std::string reactionGroup = {}) {
        EnemyActionPattern::Fields f{};
        f.ID = id;
        f.PatternID = patternID;
        f.ActionID = actionIDs;
        f.Priority = priority;
        f.FormulaVariable = first.variable;
        f.FormulaOperator = first.op;
        f.FormulaValue = first.value;
        f.FormulaVariable2 = second.variable;
        f.FormulaOperator2 = second.op;
        f.FormulaValue2 = second.value;
        f.EnemyReactionGroupID = reactionGroup;
        return f;
    }
    static EnemyAction::Fields Action(std::string id, ActionType type, Target target = Target::Player) {
        EnemyAction::Fields f{};
        f.ID = id;
        f.Type = type;
        f.Target = target;
        f.AttackOption = EnemyAction::AttackOptionType::Invalid;
        f.CardEntryPoint = EnemyAction::CardEntryPointType::Invalid;
        return f;
    }
    static Mst::Class::Buff::Fields BuffRow(std::string id, BuffType type, std::string value) {
        Mst::Class::Buff::Fields f{};
        f.ID = id;
        f.Type = type;
        f.EffectValue = value;
        f.Option = Mst::Class::Buff::BuffDebuffOption::InValid;
        return f;
    }
    static Formula Always() { return {Var::ActionCount, Op::GreaterThanOrEqual, "0"}; }

    // Publishes the tables (rows in primary-key order, as the tables keep them) and builds the
    // context with the actions the enemies reach.
    void Install() {
        auto byID = [](const auto& a, const auto& b) { return a.ID.View() < b.ID.View(); };
        std::stable_sort(patterns.begin(), patterns.end(), byID);
        std::stable_sort(actions.begin(), actions.end(), byID);
        std::stable_sort(buffs.begin(), buffs.end(), byID);
        auto slots = Mst::Testing::EmptyTableSlots();
        slots[*Mst::TableSlot("EnemyActionPattern")] =
            Mst::Testing::MakeTable<Mst::Tables::EnemyActionPatternTable>(patterns);
        slots[*Mst::TableSlot("EnemyAction")] = Mst::Testing::MakeTable<Mst::Tables::EnemyActionTable>(actions);
        slots[*Mst::TableSlot("Buff")] = Mst::Testing::MakeTable<Mst::Tables::BuffTable>(buffs);
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        MakeContext();
        sequence = std::make_shared<GameSequenceAction>(*context);
        thinking = std::make_shared<EnemyThinkingAction>(*context);
        battleStart = std::make_shared<BattleStartAction>();
        battleStart->IsReady = false;
        cardUsing = std::make_shared<CardUsingAction>();
        turnStart = std::make_shared<EnemyTurnStartAction>();
        cardMake = std::make_shared<CardMakeAction>();
        spawn = std::make_shared<EnemySpawnAction>();
        for (std::shared_ptr<IAction<BattleActionContext>> action :
             std::vector<std::shared_ptr<IAction<BattleActionContext>>>{sequence, thinking, battleStart, cardUsing,
                                                                        turnStart, cardMake, spawn}) {
            context->Register(action);
        }
    }

    // An enemy of the pattern in the slot, with the base attack given.
    EnemyPtr AddEnemy(int slot, std::string patternID, int attack = 0, int maxHp = 50, int hp = 50) {
        Mst::Class::Enemy::Fields f{};
        f.ID = "enemy_" + std::to_string(slot);
        f.ActionPatternID = patternID;
        auto record = std::make_shared<const Mst::Class::Enemy>(std::move(f));
        auto enemy =
            std::make_shared<TokenOperator::Enemy>(maxHp, hp, 0, context.get(), slot, record, 0, true, nullptr);
        if (attack != 0) enemy->AttackPower().Add(attack);
        context->FieldEnemies().Set(slot, enemy);
        return enemy;
    }

    // One order made by the thinking for the enemy's current choice, placed in the turn sequence.
    TokenActionOrder::EnemyActionOrderPtr Think(const EnemyPtr& enemy, bool isImmediate = false) {
        EXPECT_TRUE(thinking->RegisterEnemyAction(enemy, isImmediate));
        return enemy->LatestNextActionOrders.empty() ? nullptr : enemy->LatestNextActionOrders.front();
    }

    // Runs an order to its end on the virtual clock.
    void Run(TokenActionOrder::IActionOrder& order, int frames = 240) {
        auto task = order.ExecuteAsync();
        app.StepFrames(frames);
        ASSERT_TRUE(task.IsDone());
        task.Result();
    }

    std::vector<EnemyActionPattern::Fields> patterns;
    std::vector<EnemyAction::Fields> actions;
    std::vector<Mst::Class::Buff::Fields> buffs;
    std::shared_ptr<GameSequenceAction> sequence;
    std::shared_ptr<EnemyThinkingAction> thinking;
    std::shared_ptr<BattleStartAction> battleStart;
    std::shared_ptr<CardUsingAction> cardUsing;
    std::shared_ptr<EnemyTurnStartAction> turnStart;
    std::shared_ptr<CardMakeAction> cardMake;
    std::shared_ptr<EnemySpawnAction> spawn;
    Engine::CaptureSink sink;
};

}  // namespace Zelt::App::Battle::Testing
