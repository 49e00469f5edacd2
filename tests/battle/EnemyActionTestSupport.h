/*
 * Supplies the fixture on which enemy action tests run a whole battle without real master data or
 * a screen. A test fills the row vectors, then calls Install, which sorts and publishes them,
 * builds a context and registers the actions in it. After that AddEnemy puts enemies on the field,
 * Think makes their orders and Run steps the virtual clock until an order is done. Meanwhile the
 * subscriptions made in the constructor write the effects and reactions that tokens play into one
 * shared list, which tests read and clear themselves.
 */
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
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/flow/EnemyActionOrder.h"
#include "battle/view/HeadlessViewSet.h"
#include "engine/runtime/Log.h"
#include "master/records/Effect.h"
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

    // One condition of a pattern row. The defaults match what the shorter Row passes as its second
    // condition.
    struct Formula {
        Var variable = Var::Invalid;
        Op op = Op::Invalid;
        std::string value;
    };

    // One effect (index >= 0) or token timeline (index -1, named by its reaction group) a token played.
    struct PlayRequest {
        // Not owned: tests compare the address to see who played, and it does not keep the token
        // alive.
        const TokenOperator::Token* token = nullptr;
        std::string name;
        int index = -1;
    };

    // The two streams are static on Token, so tokens created later are heard as well, whichever
    // Install made their battle. Names are copied into the record, and -1 marks a reaction.
    EnemyActionTest() {
        Engine::Log::AddSink(&sink);
        effects = TokenOperator::Token::OnAnyPlayEffect().Subscribe([this](const TokenOperator::PlayEffectEvent& e) {
            played.push_back({std::get<0>(e), std::string(std::get<1>(e)), std::get<2>(e)});
        });
        reactions = TokenOperator::Token::OnAnyReactionAsObservable().Subscribe(
            [this](const TokenOperator::PlayReactionEvent& e) {
                played.push_back({std::get<0>(e)->Token(), std::get<0>(e)->TimelineName(), -1});
            });
    }
    // The battle is left while the sink is still attached, so what is logged then is captured too.
    // The sink must then be removed, because the log holds a pointer to a member that is about to
    // be destroyed.
    ~EnemyActionTest() override {
        LeaveBattle();
        Engine::Log::RemoveSink(&sink);
    }

    std::vector<PlayRequest>& PlayRequests() { return played; }
    const std::vector<PlayRequest>& PlayRequests() const { return played; }

    // For rows with a single condition; the second is filled in as Invalid with an empty value.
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
    // The attack option and the card entry point are set explicitly, so they do not rest on
    // whatever enumerator the zero from value-initialisation would be. Type-specific fields are
    // left for the test to fill.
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
    // A count of actions is at least 0, so the condition holds from the first choice on.
    static Formula Always() { return {Var::ActionCount, Op::GreaterThanOrEqual, "0"}; }

    // Publishes the tables (rows in primary-key order, as the tables keep them) and builds the
    // context with the actions the enemies reach.
    // While the battle start is running (not over), initiative counts.
    void Install(bool startOver = true) {
        // Every reaction group named in the tables plays an enemy timeline of the group's own name.
        std::vector<Mst::Class::Reaction::Fields> reactionRows;
        // Empty groups are skipped and a group named twice gets one row, so there is a single
        // candidate whenever a group is played. For example "rx_a" becomes row "rx_a_1" with
        // camera timeline "cam_rx_a" and enemy timeline "rx_a".
        auto addReaction = [&](const Mst::MstString& group) {
            if (group.View().empty()) return;
            for (const auto& r : reactionRows) {
                if (r.GroupID.View() == group.View()) return;
            }
            Mst::Class::Reaction::Fields r{};
            r.ID = Mst::MstString(std::string(group.View()) + "_1");
            r.GroupID = group;
            r.CameraTimeline = Mst::MstString("cam_" + std::string(group.View()));
            r.EnemyTimeline = group;
            r.Priority = 1;
            r.Weight = 1;
            reactionRows.push_back(r);
        };
        for (const auto& p : patterns) addReaction(p.EnemyReactionGroupID);
        for (const auto& a : actions) {
            addReaction(a.EnemyReactionGroupID);
            addReaction(a.TargetReactionGroupID);
        }
        // Sorting by ID works on the fixture's own vectors, so after Install a row may no longer
        // sit at the index where the test added it.
        auto byID = [](const auto& a, const auto& b) { return a.ID.View() < b.ID.View(); };
        std::stable_sort(patterns.begin(), patterns.end(), byID);
        std::stable_sort(actions.begin(), actions.end(), byID);
        std::stable_sort(buffs.begin(), buffs.end(), byID);
        // Starts with every table empty; those not replaced below stay that way.
        auto slots = Mst::Testing::EmptyTableSlots();
        slots[*Mst::TableSlot("EnemyActionPattern")] =
            Mst::Testing::MakeTable<Mst::Tables::EnemyActionPatternTable>(patterns);
        slots[*Mst::TableSlot("EnemyAction")] = Mst::Testing::MakeTable<Mst::Tables::EnemyActionTable>(actions);
        slots[*Mst::TableSlot("Buff")] = Mst::Testing::MakeTable<Mst::Tables::BuffTable>(buffs);
        std::stable_sort(reactionRows.begin(), reactionRows.end(), byID);
        slots[*Mst::TableSlot("Reaction")] = Mst::Testing::MakeTable<Mst::Tables::ReactionTable>(reactionRows);
        std::stable_sort(enemies.begin(), enemies.end(), byID);
        slots[*Mst::TableSlot("Enemy")] = Mst::Testing::MakeTable<Mst::Tables::EnemyTable>(enemies);
        std::stable_sort(cards.begin(), cards.end(), byID);
        slots[*Mst::TableSlot("Card")] = Mst::Testing::MakeTable<Mst::Tables::CardTable>(cards);
        // The summon's entry effect, found by its group and index.
        Mst::Class::Effect::Fields summonEffect{};
        summonEffect.ID = Mst::MstString("effect_summon_1");
        summonEffect.GroupID = Mst::MstString("Summon");
        summonEffect.Index = 1;
        summonEffect.AssetAddress = Mst::MstString("Effects/Summon_1");
        slots[*Mst::TableSlot("Effect")] =
            Mst::Testing::MakeTable<Mst::Tables::EffectTable>(std::vector<Mst::Class::Effect::Fields>{summonEffect});
        // The database is a process-wide singleton, so this replaces the one from an earlier
        // install or test.
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        MakeContext();
        // The actions take a reference to the context, so they are created after MakeContext, and
        // a second Install has to create them all again.
        sequence = std::make_shared<GameSequenceAction>(*context);
        thinking = std::make_shared<EnemyThinkingAction>(*context);
        battleStart = std::make_shared<BattleStartAction>(*context, std::vector<std::shared_ptr<IDataBuilder>>{});
        cardUsing = std::make_shared<CardUsingAction>(*context);
        turnStart = std::make_shared<EnemyTurnStartAction>(*context);
        cardMake = std::make_shared<CardMakeAction>(*context);
        spawn = std::make_shared<EnemySpawnAction>(*context, nullptr, 1);
        timeline = std::make_shared<TimelineExecuteAction>();
        // The registry receives the same instances the fixture keeps, so a test that watches spawn
        // or cardMake watches the object the orders reach.
        for (std::shared_ptr<IAction<BattleActionContext>> action :
             std::vector<std::shared_ptr<IAction<BattleActionContext>>>{sequence, thinking, battleStart, cardUsing,
                                                                        turnStart, cardMake, spawn, timeline}) {
            context->Register(action);
        }
        // A view set follows one battle; a second install is a new battle.
        views = std::make_unique<View::HeadlessViewSet>();
        views->Setup(*context);
        if (startOver) EndBattleStart();
    }

    // Runs a start with nothing to build: afterwards the start is over.
    void EndBattleStart() {
        // The start was given an empty list of builders, so one frame is enough. Reading Result
        // brings out an error the task may hold. A failed ASSERT here leaves this helper but not
        // the calling test.
        auto start = battleStart->ExecuteAsync(true, {});
        app.StepFrames(1);
        ASSERT_TRUE(start.IsDone());
        start.Result();
        ASSERT_FALSE(battleStart->IsReady());
    }

    // Uses a card with no cost and no ability, which makes it the latest used card.
    void UseCard(Mst::Class::Card::Fields card) {
        // The data is built directly from the row with an empty ability list and the partner as
        // owner argument; the Card table is not involved.
        auto data = std::make_shared<BattleCardData>(*context, std::make_shared<const Mst::Class::Card>(std::move(card)),
                                                     nullptr, std::vector<BattleCardData::CardAbilityPtr>{},
                                                     context->Partner());
        auto use = cardUsing->ExecuteAsync(data, false);
        app.StepFrames(1);
        ASSERT_TRUE(use.IsDone());
        ASSERT_EQ(cardUsing->LatestUsedCard(), data);
    }

    // An enemy of the pattern in the slot, with the base attack given.
    EnemyPtr AddEnemy(int slot, std::string patternID, int attack = 0, int maxHp = 50, int hp = 50) {
        // Needs Install first, for the context. The record is built here and not taken from the
        // Enemy table; its pattern ID is what links the enemy to the pattern rows.
        Mst::Class::Enemy::Fields f{};
        f.ID = "enemy_" + std::to_string(slot);
        f.ActionPatternID = patternID;
        auto record = std::make_shared<const Mst::Class::Enemy>(std::move(f));
        auto enemy =
            std::make_shared<TokenOperator::Enemy>(maxHp, hp, 0, context.get(), slot, record, 0, true, nullptr);
        if (attack != 0) enemy->AttackPower().Add(attack);
        // Replaces whatever enemy was in the slot; an earlier one lives on only as long as
        // something else still holds it.
        context->FieldEnemies().Set(slot, enemy);
        return enemy;
    }

    // One order made by the thinking for the enemy's current choice, placed in the turn sequence.
    TokenActionOrder::EnemyActionOrderPtr Think(const EnemyPtr& enemy, bool isImmediate = false) {
        // When a choice has several actions, the first order is returned and the others remain in
        // LatestNextActionOrders. Null means that none was made.
        EXPECT_TRUE(thinking->RegisterEnemyAction(enemy, isImmediate));
        return enemy->LatestNextActionOrders.empty() ? nullptr : enemy->LatestNextActionOrders.front();
    }

    // Runs an order to its end on the virtual clock.
    void Run(TokenActionOrder::IActionOrder& order, int frames = 240) {
        // All the given frames are stepped even if the order ends sooner, and an order that needs
        // more fails the ASSERT. Result rethrows an error from the order, so a failing order does
        // not pass unnoticed.
        auto task = order.ExecuteAsync();
        app.StepFrames(frames);
        ASSERT_TRUE(task.IsDone());
        task.Result();
    }

    // The tables are built from these five vectors during Install; a row added later has no effect
    // until the next Install.
    std::vector<EnemyActionPattern::Fields> patterns;
    std::vector<EnemyAction::Fields> actions;
    std::vector<Mst::Class::Buff::Fields> buffs;
    std::vector<Mst::Class::Enemy::Fields> enemies;
    std::vector<Mst::Class::Card::Fields> cards;
    std::shared_ptr<GameSequenceAction> sequence;
    std::shared_ptr<EnemyThinkingAction> thinking;
    std::shared_ptr<BattleStartAction> battleStart;
    std::shared_ptr<CardUsingAction> cardUsing;
    std::shared_ptr<EnemyTurnStartAction> turnStart;
    std::shared_ptr<CardMakeAction> cardMake;
    std::shared_ptr<EnemySpawnAction> spawn;
    std::shared_ptr<TimelineExecuteAction> timeline;
    std::unique_ptr<View::HeadlessViewSet> views;
    // Grows across installs until a test clears it, so tests clear it just before the step they
    // want to observe.
    std::vector<PlayRequest> played;
    // Both subscriptions write into played. Being declared after it, they are destroyed before it.
    Engine::Subscription effects;
    Engine::Subscription reactions;
    Engine::CaptureSink sink;
};

}  // namespace Zelt::App::Battle::Testing
