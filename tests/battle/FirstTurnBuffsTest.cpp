/*
 * Runs player and enemy turn starts on a real battle context and checks which saved buffs reach
 * the partner on the first turn. Two saved lists feed them: one for the next battle only, which is
 * emptied after the result, and a bonus list that stays for later battles. TurnBattle wires up one
 * battle and logs the IDs of the applied buffs, while the fixture supplies a small buff table and
 * steps tasks to their end. The saved lists must be set before the first player turn starts. The
 * first test also takes the save through JSON in the middle of a defeat, to play a second battle
 * from it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/StatusAffectTurnActions.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/helper/TaskHandler.h"
#include "engine/data/Json.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Mst::Class::Buff;
using Save::Parameter::BattleParameter;
using StatusAffects::BuffType;

// One battle's turn phases and first-turn buffs; the partner's added buffs are logged by ID.
struct TurnBattle {
    TurnBattle(std::unique_ptr<BattleActionContext>& slot, Engine::CancellationToken token,
               Engine::IGameRandom& random) {
        // Filling the slot destroys the context of an earlier battle, so an earlier TurnBattle has
        // to be gone by then: its actions were built on that context.
        slot = std::make_unique<BattleActionContext>(std::make_shared<Engine::CompositeDisposable>(), nullptr,
                                                     token, random);
        context = slot.get();
        // The partner has to be set before the subscription at the end of this constructor, which
        // goes through context->Partner().
        context->SetPartner(std::make_shared<TokenOperator::Partner>(context, 50, 50, 0));
        auto condition = std::make_shared<BattleConditionAction>();
        condition->SetGameClearCondition({});
        condition->SetGameOverCondition({});
        context->Register(condition);
        result = std::make_shared<BattleResultAction>(*context);
        context->Register(result);
        // A view that ends the result's shot at once, so its handle goes back to the pool.
        shot = result->OnTimelineStartAsObservable().Subscribe([](ITaskHandler* h) { h->DoComplete(); });
        context->Register(std::make_shared<EnemyTurnEndAction>(*context));
        enemyTurnStart = std::make_shared<EnemyTurnStartAction>(*context);
        context->Register(enemyTurnStart);
        playerTurnStart = std::make_shared<PlayerTurnStartAction>(*context);
        context->Register(playerTurnStart);
        context->Register(std::make_shared<PlayerTurnEndAction>(*context));
        firstTurn = std::make_shared<PartnerFirstTurnStatusAffectAction>(*context);
        context->Register(firstTurn);
        firstTurn->Setup();
        // The callback keeps this, so a TurnBattle must stay where it was built; a copied or moved
        // one would leave the log going to the old object. Subscribing before any turn starts lets
        // applied hold the buffs in the order they arrive.
        added = context->Partner()->OnStatusAffectAsObservable().Subscribe(
            [this](const TokenOperator::StatusAffectPtr& affect) {
                applied.push_back(affect->Reference->ID().Str());
            });
    }

    // Not owned: the slot handed to the constructor owns the context.
    BattleActionContext* context;
    std::shared_ptr<BattleResultAction> result;
    std::shared_ptr<EnemyTurnStartAction> enemyTurnStart;
    std::shared_ptr<PlayerTurnStartAction> playerTurnStart;
    std::shared_ptr<PartnerFirstTurnStatusAffectAction> firstTurn;
    std::vector<std::string> applied;
    // Members are destroyed in reverse order, so both subscriptions go before the log that one
    // writes to and the result action that the other listens to.
    Engine::Subscription added;
    Engine::Subscription shot;
};

class FirstTurnBuffsTest : public BattleTest {
protected:
    // Only the Buff table gets rows here: three buffs of different types, so each ID in the log
    // points to exactly one row.
    FirstTurnBuffsTest() {
        auto slots = Mst::Testing::EmptyTableSlots();
        auto buff = [](const char* id, BuffType type) {
            Buff::Fields f{};
            f.ID = id;
            f.Type = type;
            f.EffectValue = "2";
            f.Option = Buff::BuffDebuffOption::InValid;
            return f;
        };
        // Rows in primary-key order.
        slots[*Mst::TableSlot("Buff")] = Mst::Testing::MakeTable<Mst::Tables::BuffTable>(
            {buff("bonus_dexterity", BuffType::Dexterity), buff("bonus_regene", BuffType::Regene),
             buff("event_strength", BuffType::Strength)});
        Mst::MstMemoryManager::Instance().SetDatabase(
            std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
    }

    // Looked up anew at each call, because a test replaces the data object with SetData. A
    // reference kept from before that would still show the old lists.
    static BattleParameter& Save() { return *Save::UserData::Instance().Battle().Data(); }
    void Run(Engine::Task<> task) {
        // The limit of 1000 turns a task that never ends into a failure instead of a hang. The
        // assert returns from Run only, so the caller goes on with its next step.
        ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 1000));
        if (task.Status() == Engine::TaskStatus::Faulted) task.Result();
    }
    // Player turn, enemy turn, player turn.
    void TwoPlayerTurns(TurnBattle& battle) {
        Run(battle.playerTurnStart->ExecuteAsync());
        Run(battle.enemyTurnStart->ExecuteAsync());
        Run(battle.playerTurnStart->ExecuteAsync());
    }
};

TEST_F(FirstTurnBuffsTest, TheBonusBuffsApplyOnceInEachBattleAlsoAfterADefeatSavedEverything) {
    Save().SetNextBattleStartAffectBuffIDList({"event_strength"});
    Save().SetBonusAffectBuffIDList({"bonus_dexterity", "bonus_regene"});

    // The battle entry saves all user data when the battle is lost, before the after-result step.
    std::optional<std::string> savedAtDefeat;
    {
        TurnBattle first(context, scene.Token(), random);
        // The save is turned into JSON inside the game-over notice, so it catches the lists as
        // they are at that moment, before the result step empties the next-battle list.
        auto onGameOver = first.result->OnGameOverAsObservable().Subscribe(
            [&](Engine::Unit) { savedAtDefeat = Engine::Json::ToJson(Save()); });
        TwoPlayerTurns(first);
        // The next-battle buffs come first, then the bonus buffs in list order, and each of them
        // once although two player turns have run.
        EXPECT_EQ(first.applied,
                  (std::vector<std::string>{"event_strength", "bonus_dexterity", "bonus_regene"}));
        Run(first.result->ExecuteAsync(BattleResultStatus::GameOver));
        // Once the result step is over, the next-battle list is used up while the bonus list is
        // kept.
        EXPECT_TRUE(Save().NextBattleStartAffectBuffIDList().empty());
        EXPECT_EQ(Save().BonusAffectBuffIDList(),
                  (std::vector<std::string>{"bonus_dexterity", "bonus_regene"}));
    }
    ASSERT_TRUE(savedAtDefeat);

    // The game starts again from what the defeat saved.
    auto reloaded = Engine::Json::FromJson<BattleParameter>(*savedAtDefeat);
    ASSERT_TRUE(reloaded);
    // The snapshot is older than the emptying, so the event buff is still in it, unlike in the
    // live data checked above.
    EXPECT_EQ(reloaded->NextBattleStartAffectBuffIDList(), (std::vector<std::string>{"event_strength"}));
    Save::UserData::Instance().Battle().SetData(std::make_shared<BattleParameter>(std::move(*reloaded)));

    // The first battle ended with its block, so its actions are gone before the slot gets this new
    // context.
    TurnBattle second(context, scene.Token(), random);
    TwoPlayerTurns(second);
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
    // Only the two bonus buffs are counted, each comparison adding 0 or 1. The event buff, which
    // is back in the reloaded save, doesn't affect these sums.
    int dexterity = 0;
    int regene = 0;
    for (const auto& id : second.applied) {
        dexterity += id == "bonus_dexterity";
        regene += id == "bonus_regene";
    }
    EXPECT_EQ(dexterity, 1);
    EXPECT_EQ(regene, 1);
}

TEST_F(FirstTurnBuffsTest, WithBothListsEmptyNothingIsAppliedAndNothingWaits) {
    // Neither list is set here, so the test starts from the fixture's own save data. Both player
    // turns must still finish within the limit in Run, with nothing to apply.
    TurnBattle battle(context, scene.Token(), random);
    TwoPlayerTurns(battle);
    EXPECT_TRUE(battle.applied.empty());
    EXPECT_TRUE(Save().NextBattleStartAffectBuffIDList().empty());
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
