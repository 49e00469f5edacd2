/*
 * Runs the phases of a battle turn on a stepped frame clock and compares the order, timing and
 * effects of their steps with expected values. A common fixture builds the context, a small enemy
 * action database, the linked turn actions and headless views, so a phase can run to its end
 * without a screen. Tests subscribe to the actions' events, append words to one shared log, start
 * a phase as a task and step frames until it is done; some run the whole sequence loop with a
 * scripted player. The two start phases are gated by the change of side, so a test that wants an
 * enemy turn start first runs a player turn start or arms it. Tables of cases over the same
 * fixture cover ticks, stops, the gate, energy and the first hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "TurnFlowTestSupport.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/BattleServices.h"
#include "battle/flow/GameSequenceAction.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/StatusAffectTurnActions.h"
#include "battle/flow/TurnPhaseActions.h"
#include "CharmTestSupport.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/EnemyThinkingAction.h"
#include "battle/input/BattleInputData.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/UIInputMessage.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/tokens/Enemy.h"
#include "battle/flow/PartnerActionOrder.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/view/HeadlessViewSet.h"
#include "engine/runtime/Time.h"
#include "engine/rx/MessageBroker.h"
#include "master/records/EnemyAction.h"
#include "master/records/EnemyActionPattern.h"
#include "master/records/RecordTestSupport.h"
#include "save/records/CharmData.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Mst::Class::Buff;
using Mst::Class::Card;
using Mst::Class::CardAbility;
using TokenOperator::Enemy;

// Writes the turn-start events into the shared log.
class RecordingCommission final : public ICommissionEvents {
public:
    // Keeps the log's address, so the log must outlive the recorder; in the fixture both are
    // members of the same object.
    explicit RecordingCommission(std::vector<std::string>& log) : m_log(&log) {}
    void OnBattleStart() override {}
    void OnEnemyDefeated(const std::string&) override {}
    void OnUpdateBuff(int, int) override {}
    void OnTurnStart() override { m_log->push_back("commission"); }
    // Logged under its own word so that a turn-end call during a player turn start would show up
    // as an extra entry; the expected log of the step order test has none.
    void OnTurnEnd() override { m_log->push_back("commission-turn-end"); }
    void OnUseNormalCard(std::string_view) override {}
    void OnUseSpecialCard(const std::string&) override {}
    void OnBattleEnd(const BattleResult&) override {}

private:
    std::vector<std::string>* m_log;
};

// Logs a different word from the commission recorder, so the shared log also shows which of the
// two services hears of the turn start first.
class RecordingAchievements final : public IAchievementEvents {
public:
    explicit RecordingAchievements(std::vector<std::string>& log) : m_log(&log) {}
    void OnBattleStart() override {}
    void OnEnemyDefeated(const std::string&) override {}
    void OnUpdateBuff(int, int) override {}
    void OnTurnStart() override { m_log->push_back("achievement"); }
    void OnUseNormalCard() override {}
    void OnUseSpecialCard() override {}
    void OnAttacked(int) override {}
    void OnWinBattle() override {}

private:
    std::vector<std::string>* m_log;
};

// An action whose per-turn reset is logged.
class ResetProbeAction final : public IAction<BattleActionContext> {
public:
    // The callback is called without a check for emptiness, and an empty std::function throws when
    // called, so a real function must be passed.
    explicit ResetProbeAction(std::function<void()> onReset) : m_onReset(std::move(onReset)) {}
    void ResetTurnData() override { m_onReset(); }

private:
    std::function<void()> m_onReset;
};

// Holds one battle per test. The parameterised fixtures further down derive from it and add
// nothing but their case type, so a change to this set-up reaches all their tables too.
class TurnPhasesTest : public BattleTest {
protected:
    // The recorders get the log here but are not yet connected to the battle: a test that wants
    // their entries sets them in the context's services itself, and the other tests keep a log
    // free of them.
    TurnPhasesTest() : commission(log), achievements(log) {
        // Enemies of pattern "pat" think two actions that do nothing but start the enemy turn.
        auto slots = Mst::Testing::EmptyTableSlots();
        // The fields are value-initialised, so whatever is not set below stays zero or empty.
        Mst::Class::EnemyActionPattern::Fields pattern{};
        pattern.ID = "p_1";
        pattern.PatternID = "pat";
        // The order in this list is the order in which the enemy's orders come out: strike first,
        // then second-strike.
        pattern.ActionID = "strike,second-strike";
        pattern.Priority = 1;
        // The condition reads ActionCount >= 0, which a count that starts at zero and grows meets
        // at each thinking, so the pattern never drops out during a test. The second condition is
        // marked Invalid.
        pattern.FormulaVariable = Mst::Class::EnemyActionPattern::FormulaVariableType::ActionCount;
        pattern.FormulaOperator = Mst::Class::EnemyActionPattern::FormulaOperatorType::GreaterThanOrEqual;
        pattern.FormulaValue = "0";
        pattern.FormulaVariable2 = Mst::Class::EnemyActionPattern::FormulaVariableType::Invalid;
        pattern.FormulaOperator2 = Mst::Class::EnemyActionPattern::FormulaOperatorType::Invalid;
        std::vector<Mst::Class::EnemyAction::Fields> actions;
        // The records stand in the opposite order to the pattern's list, so a log that shows
        // strike first proves that the pattern decides the order and not this table.
        for (const char* id : {"second-strike", "strike"}) {
            Mst::Class::EnemyAction::Fields a{};
            a.ID = id;
            a.Type = Mst::Class::EnemyAction::ActionType::None;
            a.Target = Mst::Class::EnemyAction::TargetType::Player;
            a.AttackOption = Mst::Class::EnemyAction::AttackOptionType::Invalid;
            a.CardEntryPoint = Mst::Class::EnemyAction::CardEntryPointType::Invalid;
            actions.push_back(a);
        }
        slots[*Mst::TableSlot("EnemyActionPattern")] =
            Mst::Testing::MakeTable<Mst::Tables::EnemyActionPatternTable>({pattern});
        slots[*Mst::TableSlot("EnemyAction")] = Mst::Testing::MakeTable<Mst::Tables::EnemyActionTable>(actions);
        // The database belongs to a singleton and so replaces the one used by the whole process.
        // It is installed before the context and the actions are built, so that record look-ups
        // from then on find these two tables.
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        MakeContext(nullptr, 50, 40);
        // Three is the default energy that a turn start restores; the energy cases further down
        // count from it.
        context->Energy().Initialize(3);
        condition = Add(std::make_shared<BattleConditionAction>());
        result = Add(std::make_shared<BattleResultAction>(*context));
        enemyTurnEnd = Add(std::make_shared<EnemyTurnEndAction>(*context));
        enemyTurnStart = Add(std::make_shared<EnemyTurnStartAction>(*context));
        playerTurnStart = Add(std::make_shared<PlayerTurnStartAction>(*context));
        playerTurnEnd = Add(std::make_shared<PlayerTurnEndAction>(*context));
        sequence = Add(std::make_shared<GameSequenceAction>(*context));
        Add(std::make_shared<HUDChangeAction>(*context));
        singleDraw = Add(std::make_shared<CardDrawAction>(*context));
        draw = Add(std::make_shared<CardDrawMultiAction>(*context));
        Add(std::make_shared<CardReplenishAction>(*context));
        Add(std::make_shared<DeckToHandAction>(*context, scene.Token()));
        // Kept in a local because the discard action on the next line is built on this very
        // action.
        auto toCemetery = Add(std::make_shared<CardToCemeteryAction>(*context, scene.Token()));
        Add(std::make_shared<CardDiscardAction>(*toCemetery));
        special = Add(std::make_shared<SpecialCardDrawAction>(*context));
        Add(std::make_shared<CardAbilityAffectAction>(*context, abilities));
        thinkingHand = Add(std::make_shared<PlayerThinkingHandAction>(*context, input));
        thinking = Add(std::make_shared<EnemyThinkingAction>(*context));
        Add(std::make_shared<EnemyStatusAffectAction>(*context));
        Add(std::make_shared<PartnerStatusAffectAction>(*context));
        // With a null log the probe stays silent, so the battle's win checks add nothing to the
        // logs the tests compare. It answers no until a test sets holds.
        win = std::make_shared<ProbeCondition>("win", nullptr);
        condition->SetGameClearCondition({win});
        condition->SetGameOverCondition({});
        // The headless views complete every hand-off (draws, special cards, reactions) at once.
        views.Setup(*context);
        // Counts single draws over the whole test and is never reset, so two turns of five cards
        // give 10. Special cards are not part of this count.
        subscriptions.push_back(singleDraw->OnCardDrawAsObservable().Subscribe(
            [this](const CardDrawAction::DrawEvent&) { ++drawnCards; }));
    }
    // GoogleTest destroys the fixture after each test, so this check also covers the derived
    // fixtures. The body runs before the members are destroyed, while the views and actions still
    // exist.
    ~TurnPhasesTest() override {
        // Every hand-off was completed by the views: the handler pool is shared by the whole process.
        EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
    }

    // name@frames since the test started counting.
    void Mark(const std::string& name) {
        // With startFrame 100, a mark named draw made at frame 175 is logged as draw@75. A test
        // that compares offsets must set startFrame just before it starts the phase.
        log.push_back(name + "@" + std::to_string(Engine::Time::FrameCount() - startFrame));
    }
    // Steps frames until the task is done or maxFrames have passed. A failed assertion leaves this
    // helper but not the calling test, which goes on with its next line. Any end other than a
    // fault is accepted silently, so tests to which success matters check the status themselves.
    void RunToEnd(Engine::Task<>& task, int maxFrames = 2000) {
        ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, maxFrames));
        if (task.Status() == Engine::TaskStatus::Faulted) task.Result();
    }
    // Makes a card for the partner without putting it in a pile; the caller adds it to the deck,
    // hand or discard pile. The context must exist already.
    BattleCardPtr MakeCard(const std::string& id, bool firstHand = false) {
        Card::Fields f{};
        f.ID = id;
        f.Category = Card::CardCategory::Attack;
        std::vector<BattleCardData::CardAbilityPtr> abilities;
        // The FirstHand ability is the one thing that sets such a card apart from an ordinary one;
        // its ID prefix merely makes it readable in the expected hands.
        if (firstHand) {
            CardAbility::Fields a{};
            a.ID = "first";
            a.AbilityType = CardAbility::CardAbilityType::FirstHand;
            abilities.push_back(std::make_shared<const CardAbility>(std::move(a)));
        }
        auto card = std::make_shared<BattleCardData>(*context, std::make_shared<const Card>(std::move(f)),
                                                     nullptr, std::move(abilities), context->Partner());
        return card;
    }
    // Fills the deck bottom first, so the last id is drawn first.
    void FillDeck(int ordinary, int firstHand = 0) {
        for (int i = 0; i < ordinary; ++i) context->Deck().Add(MakeCard("o" + std::to_string(i)));
        // First-hand cards lie on top of the ordinary ones: FillDeck(2, 1) gives o0, o1, f0 from
        // the bottom. Drawing by deck order alone would therefore give f0 first, so an expected
        // hand that begins with o1 shows that the turn start rearranges the draw.
        for (int i = 0; i < firstHand; ++i) context->Deck().Add(MakeCard("f" + std::to_string(i), true));
    }
    // Lists the hand from index 0 on, which is the order in which the cards were drawn.
    std::vector<std::string> HandIDs() {
        std::vector<std::string> ids;
        for (int i = 0; i < context->Hand().Count(); ++i)
            ids.push_back(context->Hand()[i]->MstCard()->ID().Str());
        return ids;
    }
    // Builds an enemy and puts it in its field slot, so callers that don't need the pointer can
    // ignore it. The slot number becomes part of the ID, which is how the logs tell enemies apart:
    // slot 2 is enemy2. The enemy holds a raw pointer to the context and must not be used after
    // it.
    std::shared_ptr<Enemy> MakeEnemy(int slot, std::string patternID = {}) {
        Mst::Class::Enemy::Fields f{};
        f.ID = "enemy" + std::to_string(slot);
        f.ActionPatternID = std::move(patternID);
        auto enemy = std::make_shared<Enemy>(30, 30, 0, context.get(), slot,
                                             std::make_shared<const Mst::Class::Enemy>(std::move(f)), 0, true,
                                             nullptr);
        context->FieldEnemies().Set(slot, enemy);
        return enemy;
    }
    // Makes a buff record from a type and an effect value given as text. For Poison the value is
    // also what the turn ends count down: 3 becomes 2.
    static std::shared_ptr<const Buff> Record(StatusAffects::BuffType type, std::string value) {
        Buff::Fields f{};
        f.ID = "b_" + std::string(Engine::EnumName(type));
        f.Type = type;
        f.EffectValue = std::move(value);
        f.Option = Buff::BuffDebuffOption::InValid;
        return std::make_shared<const Buff>(std::move(f));
    }

    // Shared by the recorders, Mark and many subscribers, so the position of an entry is the order
    // in which things happened, across all sources.
    std::vector<std::string> log;
    RecordingCommission commission;
    RecordingAchievements achievements;
    int startFrame = 0;
    std::shared_ptr<BattleConditionAction> condition;
    std::shared_ptr<BattleResultAction> result;
    std::shared_ptr<EnemyTurnEndAction> enemyTurnEnd;
    std::shared_ptr<EnemyTurnStartAction> enemyTurnStart;
    std::shared_ptr<PlayerTurnStartAction> playerTurnStart;
    std::shared_ptr<PlayerTurnEndAction> playerTurnEnd;
    std::shared_ptr<GameSequenceAction> sequence;
    std::shared_ptr<CardDrawAction> singleDraw;
    std::shared_ptr<CardDrawMultiAction> draw;
    std::shared_ptr<SpecialCardDrawAction> special;
    // The player's part of each turn; the turn then ends by the turn-end button once the turn waits.
    void PlayerActs(std::function<void()> act) {
        // The act runs inside the event itself, before the hand loop goes on. The turn's end can't
        // be awaited there, because the loop has only just begun; it is started as a task of its
        // own and finishes once input is accepted.
        subscriptions.push_back(thinkingHand->OnStartThinkingHandLoopAsObservable().Subscribe([this, act](Engine::Unit) {
            act();
            EndTurnWhenWaiting().Forget();
        }));
    }
    // Each action phase records the hand and the energy, spends two energy and ends the turn; the
    // battle is won at phase `winAt`.
    void RecordPhasesUntilWinAt(int winAt) {
        PlayerActs([this, winAt] {
            // The entry is written before the energy is changed, so it shows what the phase was
            // given and not what it left.
            phases.push_back("hand=" + std::to_string(context->Hand().Count()) +
                             " energy=" + std::to_string(context->Energy().CurrentCount()));
            // Leaves a trace for the next phase to find: energy=1 there means that no turn start
            // came in between, energy=3 that one restored the default.
            context->Energy().SetEnergy(1);
            // Holds only while the number of phases equals winAt. With winAt 2, the first phase
            // gives 1 == 2, so the battle goes on; the second gives 2 == 2 and the battle is won.
            win->holds = static_cast<int>(phases.size()) == winAt;
        });
    }
    void CountTurnStartsAndEnds() {
        // The first event of the player's turn end is counted, so a turn end counts even if its
        // later steps were not reached.
        subscriptions.push_back(
            playerTurnEnd->OnTurnEndBeforeAsObservable().Subscribe([this](Engine::Unit) { ++playerTurnEnds; }));
        subscriptions.push_back(
            enemyTurnStart->OnTurnStartAsObservable().Subscribe([this](Engine::Unit) { ++enemyTurnStarts; }));
    }
    // As a member coroutine it goes on using the fixture after it has been suspended, so the
    // fixture must outlive it. The message is published only once the hand action accepts input,
    // and it stands in for the button.
    Engine::Task<> EndTurnWhenWaiting() {
        auto ready = Engine::WaitUntil([this] { return thinkingHand->IsInputAccepting(); });
        co_await ready;
        UIInputMessage::TurnEnd::Submit::Publish();
    }

    BattleInputData input;
    std::shared_ptr<PlayerThinkingHandAction> thinkingHand;
    std::shared_ptr<EnemyThinkingAction> thinking;
    std::shared_ptr<ProbeCondition> win;
    CardAbilityContainer abilities;
    View::HeadlessViewSet views;
    int drawnCards = 0;
    std::vector<std::string> phases;
    int playerTurnEnds = 0;
    int enemyTurnStarts = 0;
    // Declared last and so destroyed first, while the log, the counters and the actions that the
    // callbacks use still exist.
    std::vector<Engine::Subscription> subscriptions;
};

TEST_F(TurnPhasesTest, ThePlayerTurnStartRunsItsStepsInOrderOnTheVirtualClock) {
    // Eight cards are more than the five to be drawn, so no reshuffle disturbs the timing.
    FillDeck(8);
    MakeEnemy(1, "pat");
    auto card = std::make_shared<Save::Parameter::SpecialCardData>("sp_test");
    Save::UserData::Instance().Deck().Data()->SpecialCardList().Add(card);
    auto& partner = *context->Partner();
    partner
        .AddStatusAffectTask(Record(StatusAffects::BuffType::Regene, "5"), nullptr, nullptr,
                             StatusAffectedOption::None)
        .Forget();
    // Set below the default, so that energy=3 in the log can come only from the reset and not from
    // the starting value.
    context->Energy().SetEnergy(1);
    // The recorders push bare words, so their two entries in the expected log carry no frame.
    context->Services().Commission() = &commission;
    context->Services().Achievement() = &achievements;

    subscriptions.push_back(
        enemyTurnEnd->OnTurnEndAsObservable().Subscribe([this](Engine::Unit) { Mark("enemy-turn-end"); }));
    subscriptions.push_back(thinking->OnNextEventAsObservable().Subscribe(
        [this, &partner](const EnemyThinkingAction::Orders& orders) {
            // The event is taken to carry at least one order; all that is logged is the first one,
            // which is enough to name the enemy and its slot.
            auto* enemy = dynamic_cast<Enemy*>(&orders.front()->Token());
            Mark("think " + enemy->MstEnemy()->ID().Str() +
                 (orders.front()->ExecuteIndex() == 0 ? " now" : " next") +
                 " turn=" + std::to_string(partner.ExecuteActionCount()));
        }));
    subscriptions.push_back(
        playerTurnStart->OnTurnStartAsObservable().Subscribe([this](Engine::Unit) { Mark("turn-start"); }));
    subscriptions.push_back(playerTurnStart->OnResetEnergyObservable().Subscribe(
        [this](Engine::Unit) { Mark("energy=" + std::to_string(context->Energy().CurrentCount())); }));
    // Added like the battle's real actions, so that the per-turn reset reaches it in the same way.
    Add(std::make_shared<ResetProbeAction>([this] { Mark("per-turn-reset"); }));
    subscriptions.push_back(partner.Container()->OnAffectAsObservable().Subscribe(
        [this](const StatusAffect::AffectEvent&) { Mark("partner-status-effects"); }));
    playerTurnStart->TurnStartBeforeStackTask().AddTask([this] {
        Mark("before-stack");
        return Engine::Task<>::Completed();
    });
    playerTurnStart->TurnStartAfterStackTask().AddTask([this] {
        Mark("after-stack");
        return Engine::Task<>::Completed();
    });
    subscriptions.push_back(
        Engine::MessageBroker::Default().Receive<HUDChangeData>().Subscribe([this](const HUDChangeData& hud) {
            // Other HUD changes, and the hiding of the hand, are left out so that the log holds
            // just the moment the hand appears.
            if (hud.HUDType() == HUDType::CardHand && hud.IsShow()) Mark("show-hand");
        }));
    subscriptions.push_back(special->OnCardDrawAsObservable().Subscribe(
        [this](const SpecialCardDrawEvent& e) { Mark("special-card " + std::get<0>(e)->SpecialCardID()); }));
    subscriptions.push_back(singleDraw->OnCardDrawAsObservable().Subscribe(
        [this](const CardDrawAction::DrawEvent&) { Mark("draw"); }));
    playerTurnStart->DrawAfterStackTask().AddTask([this] {
        // The expected hand=5 shows that the special card drawn before is not counted among the
        // cards of the hand.
        Mark("draw-after-stack hand=" + std::to_string(context->Hand().Count()));
        return Engine::Task<>::Completed();
    });
    subscriptions.push_back(
        playerTurnStart->OnResetHandObservable().Subscribe([this](Engine::Unit) { Mark("reset-hand"); }));

    // Offsets count from here, after all set-up. At 60 frames a second the pause ends at 60 and
    // the special card's quarter second at 60 + 15 = 75. The draws follow 6 frames apart up to 75
    // + 4 * 6 = 99, and the last one also takes its 6 frames, so the list after the draw starts at
    // 105.
    startFrame = Engine::Time::FrameCount();
    auto turn = playerTurnStart->ExecuteAsync();
    RunToEnd(turn);
    // One second between the turn-start stream and the energy; the special card's quarter second, then
    // five draws 0.1 s apart.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "enemy-turn-end@0", "think enemy1 next turn=1@0", "commission", "achievement",
                       "turn-start@0", "energy=3@60", "per-turn-reset@60", "partner-status-effects@60",
                       "before-stack@60", "after-stack@60", "show-hand@60", "special-card sp_test@60", "draw@75",
                       "draw@81", "draw@87", "draw@93", "draw@99", "draw-after-stack hand=5@105", "reset-hand@105"}));
    // Regene must have lifted the health above 40, the value the context was made with.
    EXPECT_GT(partner.Health().CurrentValue(), 40);
    EXPECT_EQ(partner.ExecuteActionCount(), 1);
}

// No enemy stands on the field here. A standing enemy without an order is a different case, tested
// below, in which the sequence ends the player's turn itself.
TEST_F(TurnPhasesTest, ASlotWithoutEnemyOrdersGivesAnotherActionPhaseWithTheSameHandAndEnergy) {
    FillDeck(12);
    CountTurnStartsAndEnds();
    RecordPhasesUntilWinAt(2);
    auto& partner = *context->Partner();
    // The test registers this one order for slot 0. The second action phase comes from the running
    // battle, which has to put the partner back on the timeline by itself.
    sequence->RegisterUpdateFinishActionOrder(
        std::make_shared<TokenActionOrder::PartnerActionOrder>(*context, 0, partner));
    auto loop = sequence->ExecuteAsync();
    RunToEnd(loop);
    // The second phase keeps the energy of 1 left by the first and still has five cards: nothing
    // was reset, drawn or discarded in between.
    EXPECT_EQ(phases, (std::vector<std::string>{"hand=5 energy=3", "hand=5 energy=1"}));
    EXPECT_EQ(drawnCards, 5);
    EXPECT_EQ(playerTurnEnds, 0);
    EXPECT_EQ(enemyTurnStarts, 0);
    // The count follows turn starts and not action phases, so it stays at 1 after two phases.
    EXPECT_EQ(partner.ExecuteActionCount(), 1);
    EXPECT_TRUE(app.Log().Contains(
        "<color=yellow>実行 > Zelt.App.Battle.TokenActionOrder.PartnerActionOrder</color>"));
}

TEST_F(TurnPhasesTest, AnEnemyOrderBetweenTwoPlayerTurnsEndsTheTurnAndTheNextOneDrawsAndResets) {
    // Twelve cards cover two draws of five, so the first turn's hand is still on the discard pile
    // when the piles are counted at the end.
    FillDeck(12);
    CountTurnStartsAndEnds();
    // The enemy thinks two actions for the next slot at each player turn start.
    auto enemy = MakeEnemy(0, "pat");
    subscriptions.push_back(
        thinking->OnNextEventAsObservable().Subscribe([this](const EnemyThinkingAction::Orders& orders) {
            for (const auto& order : orders)
                log.push_back(order->EnemyAction()->ID().Str() + " in slot " + std::to_string(order->ExecuteIndex()));
        }));
    RecordPhasesUntilWinAt(2);
    sequence->RegisterUpdateFinishActionOrder(
        std::make_shared<TokenActionOrder::PartnerActionOrder>(*context, 0, *context->Partner()));
    auto loop = sequence->ExecuteAsync();
    RunToEnd(loop);
    // Here the second phase shows energy=3 again, although the first left 1: a full turn start ran
    // between them.
    EXPECT_EQ(phases, (std::vector<std::string>{"hand=5 energy=3", "hand=5 energy=3"}));
    EXPECT_EQ(drawnCards, 10);
    // The win comes in the second action phase, before that turn can end, so one end is counted
    // for two turns.
    EXPECT_EQ(playerTurnEnds, 1);
    EXPECT_EQ(enemyTurnStarts, 1);  // both orders of the slot share one enemy turn start
    // Thought at the first turn start, run in the next slot; thought again at the second turn start.
    EXPECT_EQ(log, (std::vector<std::string>{"strike in slot 1", "second-strike in slot 1", "strike in slot 1",
                                             "second-strike in slot 1"}));
    const auto lines = app.Log().Lines();
    // Two and not four: the orders thought at the second turn start never run, because the battle
    // is won first.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "<color=yellow>実行 > Zelt.App.Battle.TokenActionOrder.EnemyNoneActionOrder</color>"),
              2);
    // The first hand of five was discarded at the turn end; the second hand was not.
    EXPECT_EQ(context->Cemetery().Count(), 5);
    EXPECT_EQ(context->Partner()->ExecuteActionCount(), 2);
}

// An enemy that can think of nothing leaves no order on the timeline: the sequence ends the player's
// turn itself so that the next turn start lets the enemies think again, and after three such turns in
// a row it logs an error and ends the battle as won through the result action, instead of going
// round for ever or standing still.
TEST_F(TurnPhasesTest, WhenNoEnemyGetsAnOrderTheTurnStillEndsAndTheBattleStopsAfterThreeSuchTurns) {
    FillDeck(30);
    // No pattern in the database has this ID, so the enemy stands on the field but gets no order.
    MakeEnemy(0, "no_such_pattern");
    CountTurnStartsAndEnds();
    RecordPhasesUntilWinAt(6);  // a bound for the loop that never ends its turns
    std::vector<BattleResultStatus> before;
    std::vector<BattleResultStatus> after;
    subscriptions.push_back(result->OnBeforeResultAsObservable().Subscribe(
        [&](const BattleResultDataPtr& data) { before.push_back(data->BattleResultStatus); }));
    subscriptions.push_back(result->OnAfterResultAsObservable().Subscribe(
        [&](const BattleResultDataPtr& data) { after.push_back(data->BattleResultStatus); }));
    sequence->RegisterUpdateFinishActionOrder(
        std::make_shared<TokenActionOrder::PartnerActionOrder>(*context, 0, *context->Partner()));
    auto loop = sequence->ExecuteAsync();
    // Three full turns need more frames than the default limit is sure to give.
    RunToEnd(loop, 6000);
    EXPECT_EQ(phases, (std::vector<std::string>{"hand=5 energy=3", "hand=5 energy=3", "hand=5 energy=3"}));
    // Two ends for three turns: after the third turn the battle is stopped instead of being passed
    // to the enemies again.
    EXPECT_EQ(playerTurnEnds, 2);
    EXPECT_EQ(enemyTurnStarts, 2);
    EXPECT_EQ(context->Partner()->ExecuteActionCount(), 3);
    EXPECT_TRUE(app.Log().Contains(
        "<color=red>GameSequenceAction > no enemy could register an order for 3 turns; the battle stops</color>"));
    // The enemy still stands, yet the battle is won and its ending plays to the end.
    EXPECT_TRUE(context->FieldEnemies().AliveEnemies().begin() != context->FieldEnemies().AliveEnemies().end());
    // The probe never held, since three phases don't reach winAt 6, so this result comes from the
    // stop itself.
    EXPECT_EQ(condition->CurrentBattleResultStatus(), BattleResultStatus::GameClear);
    EXPECT_EQ(before, std::vector<BattleResultStatus>{BattleResultStatus::GameClear});
    // The event after the result may come later than the end of the loop, so frames are stepped on
    // until it arrives.
    ASSERT_TRUE(app.StepUntil([&] { return !after.empty(); }, 2000));
    EXPECT_EQ(after, std::vector<BattleResultStatus>{BattleResultStatus::GameClear});
}

TEST_F(TurnPhasesTest, ThePlayerTurnEndLetsGoOfTheHandFocusAndTheEnemyTurnEndWaitsForAnEnemysVoice) {
    auto handFocus = Add(std::make_shared<PlayerFocusHandCardAction>(*context));
    int lost = 0;
    subscriptions.push_back(handFocus->OnLostFocusAsObservable().Subscribe([&](Engine::Unit) { ++lost; }));
    // The focus is lost with a card in the hand, as at the end of a real turn.
    context->Hand().Add(MakeCard("held"));
    auto end = playerTurnEnd->ExecuteAsync();
    RunToEnd(end);
    EXPECT_EQ(lost, 1);

    auto enemy = MakeEnemy(0);
    // The optional lets the test end the scope at a chosen moment: reset() destroys it, and with
    // it the enemy stops speaking.
    std::optional<TokenOperator::Token::PlayingVoiceScope> voice(enemy->CreatePlayingVoiceScope());
    auto enemyEnd = enemyTurnEnd->ExecuteAsync();
    app.StepFrames(30);
    EXPECT_FALSE(enemyEnd.IsDone()) << "the enemy still speaks";
    voice.reset();
    // The small limit is part of the check: once the voice has ended, the turn end has five frames
    // to finish.
    RunToEnd(enemyEnd, 5);
}

// One row of the tick table: which enemies are poisoned and the hits expected, written as enemy ID
// and frame offset.
struct TickCase {
    const char* name;
    std::vector<int> poisonedSlots;
    std::vector<std::string> log;
    // GoogleTest finds this function by its name when it prints a parameter; without it a case
    // would be shown as raw bytes.
    friend void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }
};

class EnemyTicks : public TurnPhasesTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(EnemyTicks, EnemiesTickOneAfterAnotherInSlotOrderEachAfterItsOwnReactions) {
    const TickCase& c = GetParam();
    // The enemies are placed out of order and slot 1 stays empty, so the order 0, 2, 3 in the log
    // can come only from the slot numbers.
    for (int slot : {2, 0, 3}) {
        auto enemy = MakeEnemy(slot);
        if (std::find(c.poisonedSlots.begin(), c.poisonedSlots.end(), slot) == c.poisonedSlots.end()) continue;
        enemy
            ->AddStatusAffectTask(Record(StatusAffects::BuffType::Poison, "3"), nullptr, nullptr,
                                  StatusAffectedOption::None)
            .Forget();
    }
    // This event is raised for tokens of all kinds; the cast lets through just the enemies.
    subscriptions.push_back(TokenOperator::Token::OnAnyDamagedAsObservable().Subscribe(
        [this](const TokenOperator::DamagedEvent& e) {
            if (auto* enemy = dynamic_cast<Enemy*>(std::get<1>(e))) Mark(enemy->MstEnemy()->ID().Str());
        }));
    // After a player turn, so that the enemy turn start gets past its gate.
    auto player = playerTurnStart->ExecuteAsync();
    RunToEnd(player);
    // The player's turn start has used up frames of its own, so the count begins again here. With
    // all three poisoned, the pause ends at 60 and each hit adds 30 frames of reaction: 60, 90,
    // 120.
    startFrame = Engine::Time::FrameCount();
    auto enemyTurn = enemyTurnStart->ExecuteAsync();
    RunToEnd(enemyTurn);
    // RunToEnd would also accept a task that ended without success, and in the case without poison
    // the empty log could not tell the difference.
    EXPECT_EQ(enemyTurn.Status(), Engine::TaskStatus::Succeeded);
    EXPECT_EQ(log, c.log);
}

// One second's pause, then each hit with its half-second reaction before the next enemy's tick; an
// enemy without an effect has no reaction to wait for, before or after one that has.
INSTANTIATE_TEST_SUITE_P(
    Table, EnemyTicks,
    ::testing::Values(TickCase{"AllPoisoned", {0, 2, 3}, {"enemy0@60", "enemy2@90", "enemy3@120"}},
                      TickCase{"FirstWithout", {2, 3}, {"enemy2@60", "enemy3@90"}},
                      TickCase{"MiddleWithout", {0, 3}, {"enemy0@60", "enemy3@90"}},
                      TickCase{"NonePoisoned", {}, {}}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

// The enemy turn start's after-list starts only once its before-list has ended, also when that list
// waits (the player turn start's lists, which end at once, are checked above).
TEST_F(TurnPhasesTest, TheEnemyTurnStartsAfterListWaitsForItsBeforeList) {
    // A coroutine lambda reads its captures from the closure object, so the list must keep the
    // closure alive until the task has ended.
    enemyTurnStart->TurnStartBeforeStackTask().AddTask([this]() -> Engine::Task<> {
        Mark("before");
        auto wait = Engine::DelayFrame(12);
        co_await wait;
        Mark("before-end");
    });
    enemyTurnStart->TurnStartAfterStackTask().AddTask([this] {
        Mark("after");
        return Engine::Task<>::Completed();
    });
    auto player = playerTurnStart->ExecuteAsync();
    RunToEnd(player);
    startFrame = Engine::Time::FrameCount();
    auto enemyTurn = enemyTurnStart->ExecuteAsync();
    RunToEnd(enemyTurn);
    EXPECT_EQ(enemyTurn.Status(), Engine::TaskStatus::Succeeded);
    // The wait gives 60 + 12 = 72, and the after-list starts in that same frame. If it didn't
    // wait, its mark would be after@60, ahead of before-end.
    EXPECT_EQ(log, (std::vector<std::string>{"before@60", "before-end@72", "after@72"}));
}

TEST_F(TurnPhasesTest, TurnEndsAgeTheSelfTurnEffectsOfTheSideWhoseTurnEnded) {
    auto enemy = MakeEnemy(0);
    auto& partner = *context->Partner();
    // The casts give both pointers the common base type, without which the braced list would have
    // no single element type.
    for (TokenOperator::Token* token :
         {static_cast<TokenOperator::Token*>(enemy.get()), static_cast<TokenOperator::Token*>(&partner)}) {
        token
            ->AddStatusAffectTask(Record(StatusAffects::BuffType::Poison, "3"), nullptr, nullptr,
                                  StatusAffectedOption::None)
            .Forget();
    }
    // Poison ages at its holder's own turn end.
    auto left = [](TokenOperator::Token& token) {
        // Set by TryGetAffect when the effect is found. If the poison is gone, the lambda returns
        // 0, so a lost effect reads as fully aged.
        StatusAffects::StatusAffectBase* poison = nullptr;
        return token.Container()->TryGetAffect(StatusAffects::BuffType::Poison, poison)
                   ? poison->EffectValueInt.Value()
                   : 0;
    };
    // The turn ends are run directly here, with no turn start before them. Poison starts at 3 on
    // both sides; the enemy's goes to 2 here while the partner's stays, and the player's turn end
    // then does the reverse.
    auto enemyEnd = enemyTurnEnd->ExecuteAsync();
    RunToEnd(enemyEnd);
    EXPECT_EQ(left(*enemy), 2);
    EXPECT_EQ(left(partner), 3);
    auto playerEnd = playerTurnEnd->ExecuteAsync();
    RunToEnd(playerEnd);
    EXPECT_EQ(left(*enemy), 2);
    EXPECT_EQ(left(partner), 2);
}

// One row of the stop table: the two conditions, then whether the turn-start event fires and how
// many cards are in the hand afterwards.
struct StopCase {
    const char* name;
    bool won;
    bool partnerDebuff;
    bool turnStartFires;
    int handAfter;
};

class TurnStopCheck : public TurnPhasesTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(TurnStopCheck, AFinishedBattleStopsThePlayerTurnStartOnlyWhenThePartnerCarriesADebuff) {
    const StopCase& c = GetParam();
    FillDeck(6);
    if (c.partnerDebuff) {
        context->Partner()
            ->AddStatusAffectTask(Record(StatusAffects::BuffType::Poison, "1"), nullptr, nullptr,
                                  StatusAffectedOption::None)
            .Forget();
    }
    // Set before the phase starts, so the battle already counts as won when the turn start makes
    // its check.
    win->holds = c.won;
    bool turnStart = false;
    subscriptions.push_back(
        playerTurnStart->OnTurnStartAsObservable().Subscribe([&](Engine::Unit) { turnStart = true; }));
    auto turn = playerTurnStart->ExecuteAsync();
    RunToEnd(turn);
    // Event and hand are checked together: a stopped start must end before the event fires, not
    // merely before the draw.
    EXPECT_EQ(turnStart, c.turnStartFires);
    EXPECT_EQ(context->Hand().Count(), c.handAfter);
}

// The three rows show that both conditions are needed: a win alone, or a debuff alone, still draws
// five cards.
INSTANTIATE_TEST_SUITE_P(Table, TurnStopCheck,
                         ::testing::Values(StopCase{"WonWithoutDebuffRunsToTheEnd", true, false, true, 5},
                                           StopCase{"WonWithADebuffStops", true, true, false, 0},
                                           StopCase{"RunningWithADebuffGoesOn", false, true, true, 5}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- the gate of the two start phases ----

struct GateCase {
    const char* name;
    const char* steps;  // P player turn start, E enemy turn start, A arm the enemy turn start
    std::vector<std::string> expected;
};

class TurnPhaseGate : public TurnPhasesTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(TurnPhaseGate, EachStartPhaseRunsOncePerChangeOfSide) {
    // ETE is the enemy turn end, PS the player turn start, PTE the player turn end and ES the
    // enemy turn start. A start phase that is let through runs the other side's turn end first, so
    // one step can write two entries.
    subscriptions.push_back(
        enemyTurnEnd->OnTurnEndAsObservable().Subscribe([this](Engine::Unit) { log.push_back("ETE"); }));
    subscriptions.push_back(
        playerTurnStart->OnTurnStartAsObservable().Subscribe([this](Engine::Unit) { log.push_back("PS"); }));
    subscriptions.push_back(playerTurnEnd->OnTurnEndBeforeAsObservable().Subscribe(
        [this](Engine::Unit) { log.push_back("PTE"); }));
    subscriptions.push_back(
        enemyTurnStart->OnTurnStartAsObservable().Subscribe([this](Engine::Unit) { log.push_back("ES"); }));
    for (const char* step = GetParam().steps; *step; ++step) {
        // Arming just sets a mode on the action; there is no task to run and nothing is logged.
        if (*step == 'A') {
            enemyTurnStart->SetEnterExecuteMode();
            continue;
        }
        auto task = *step == 'P' ? playerTurnStart->ExecuteAsync() : enemyTurnStart->ExecuteAsync();
        RunToEnd(task);
    }
    EXPECT_EQ(log, GetParam().expected);
}

// In PEP the first P writes ETE and PS, the E writes PTE and ES, and the last P writes ETE and PS
// again. A start that repeats its side writes nothing, as in PP or the second E of PEE. Arming
// opens the enemy's gate without a player turn and leaves out PTE, and in APE it lasts through the
// player's start.
INSTANTIATE_TEST_SUITE_P(
    Table, TurnPhaseGate,
    ::testing::Values(GateCase{"FirstPlayerTurnRunsAnEnemyTurnEnd", "P", {"ETE", "PS"}},
                      GateCase{"SecondPlayerStartWithoutEnemies", "PP", {"ETE", "PS"}},
                      GateCase{"TwoEnemyOrdersShareOneStart", "PEE", {"ETE", "PS", "PTE", "ES"}},
                      GateCase{"BackToThePlayer", "PEP", {"ETE", "PS", "PTE", "ES", "ETE", "PS"}},
                      GateCase{
                          "ExtraActionPhaseThenEnemies", "PPEP", {"ETE", "PS", "PTE", "ES", "ETE", "PS"}},
                      GateCase{"EnemyStartBeforeAnyPlayerTurn", "E", {}},
                      GateCase{"InitiativeBeforeTheFirstPlayerTurn", "AEP", {"ES", "ETE", "PS"}},
                      GateCase{"ArmedAfterThePlayerTurnSkipsItsEnd", "APE", {"ETE", "PS", "ES"}}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

// ---- energy and the first hand ----

struct EnergyCase {
    const char* name;
    bool charm;
    int leftOver;
    int expected;
};

class TurnEnergy : public TurnPhasesTest, public ::testing::WithParamInterface<EnergyCase> {};

TEST_P(TurnEnergy, TheTurnsEnergyIsTheDefaultPlusUpToThreeLeftOverWithTheCharm) {
    if (GetParam().charm) {
        // The charm record points to its ability by ID, so both texts must stay the same.
        InstallCharms({{.id = "inherit", .type = MstCharm::AbilityType::InheritEnergy}},
                      {{.id = "keeper", .mainAbilityIDs = "inherit"}});
    }
    context->Energy().SetEnergy(GetParam().leftOver);
    auto turn = playerTurnStart->ExecuteAsync();
    RunToEnd(turn);
    EXPECT_EQ(context->Energy().CurrentCount(), GetParam().expected);
}

// With the charm the result is 3 plus the smaller of the rest and 3: five left give 3 + 3 = 6, two
// left give 3 + 2 = 5. Without it the rest is lost and the result is 3.
INSTANTIATE_TEST_SUITE_P(Table, TurnEnergy,
                         ::testing::Values(EnergyCase{"CharmFiveLeft", true, 5, 6},
                                           EnergyCase{"CharmTwoLeft", true, 2, 5},
                                           EnergyCase{"NoCharm", false, 5, 3}),
                         [](const ::testing::TestParamInfo<EnergyCase>& info) {
                             return std::string(info.param.name);
                         });

// One row of the first-hand table: the cards put in the deck and on the discard pile, then the
// number of draws and the start of the hand.
struct FirstHandCase {
    const char* name;
    int ordinary;
    int firstHand;
    int drawCount;
    std::vector<std::string> hand;  // in draw order; the first cards of the hand
    int cemetery = 0;               // cards on the discard pile, shuffled back when the deck runs out
};

class TurnFirstHand : public TurnPhasesTest, public ::testing::WithParamInterface<FirstHandCase> {};

TEST_P(TurnFirstHand, TheFirstTurnDrawsTheFirstHandCardsAfterTheOrdinaryOnes) {
    const FirstHandCase& c = GetParam();
    FillDeck(c.ordinary, c.firstHand);
    for (int i = 0; i < c.cemetery; ++i) context->Cemetery().Add(MakeCard("c" + std::to_string(i)));
    auto turn = playerTurnStart->ExecuteAsync();
    RunToEnd(turn);
    EXPECT_EQ(drawnCards, c.drawCount);
    // A fatal check, because the resize below would pad a shorter hand with empty IDs and blur the
    // cause of the failure.
    ASSERT_EQ(context->Hand().Count(), c.drawCount);
    auto hand = HandIDs();
    // Cuts the hand to the cards whose order is known; those drawn after a reshuffle are covered
    // by the count alone.
    hand.resize(c.hand.size());
    EXPECT_EQ(hand, c.hand);
}

// The draw count is 5 plus the first-hand cards, at most 10, and ordinary cards fill what the
// first-hand ones leave free. Seven of them give 10 draws, so 10 - 7 = 3 ordinary cards come
// first. Twelve fill all ten draws, leaving f1 and f0 behind and no room for an ordinary card.
INSTANTIATE_TEST_SUITE_P(
    Table, TurnFirstHand,
    ::testing::Values(
        FirstHandCase{"None", 12, 0, 5, {"o11", "o10", "o9", "o8", "o7"}},
        FirstHandCase{"Three", 12, 3, 8, {"o11", "o10", "o9", "o8", "o7", "f2", "f1", "f0"}},
        FirstHandCase{"Seven", 12, 7, 10, {"o11", "o10", "o9", "f6", "f5", "f4", "f3", "f2", "f1", "f0"}},
        FirstHandCase{"Twelve", 3, 12, 10, {"f11", "f10", "f9", "f8", "f7", "f6", "f5", "f4", "f3", "f2"}},
        // The deck of five is drawn first; the three others come from the shuffled discard pile.
        FirstHandCase{"FewOrdinary", 2, 3, 8, {"o1", "o0", "f2", "f1", "f0"}, 5}),
    [](const ::testing::TestParamInfo<FirstHandCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Zelt::App::Battle::Testing
