/*
 * Follows an enemy from a lethal hit, or a direct defeat, through its presentation to the clearing
 * of its slot, along with the card abilities a hit sets off and the notices about its next
 * actions. The fixture supplies one defeat reaction, the win and lose conditions and the actions
 * the defeat relies on. It also plays the part of the views, completing each presentation's handle
 * after 3 s and noting what was played. Tests compare frame counts, at 60 to the second, to see
 * which steps are waited for and which run on by themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/EnemyActionOrder.h"
#include "battle/flow/GameSequenceAction.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/abilities/card/CardAbilityBases.h"
#include "battle/view/HeadlessViewSet.h"
#include "battle/tokens/EnemyGroup.h"
#include "engine/rx/MessageBroker.h"
#include "engine/runtime/Log.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Battle::Testing {
namespace {

using CardAbilityRecord = Mst::Class::CardAbility;
using EnemyRecord = Mst::Class::Enemy;
using Mst::Class::EnemyAction;
using Mst::Class::EnemyActionPattern;
using Mst::Testing::MakeTable;
using TokenOperator::EnemyPtr;

// One presentation: an animation on the token (no camera) or a camera shot with the token's timeline.
struct PlayedTimeline {
    // The token's own timeline, filled on both paths; the camera name below is left empty when the
    // token plays an animation by itself.
    std::string timelineName;
    std::string cameraTimelineName;
};

// A damage ability filed under its trigger that records each run and lasts a set time.
struct TimedAbilityCall {
    std::string abilityID;
    CardAbilityRecord::CardAbilityCondition condition;
    int startedAtFrame;
};
// The trigger is a constant of the type, so each trigger needs its own instantiation; the card
// tests create one for a kill and one for a damaging hit.
template <CardAbilityRecord::CardAbilityCondition C>
class TimedAbility final : public CardAbilityActionBaseOf<TimedAbility<C>>, public IEnemyDamageSelfCardAbility {
public:
    static constexpr CardAbilityRecord::CardAbilityCondition k_abilityCondition = C;
    static constexpr CardAbilityRecord::CardAbilityType k_abilityType = CardAbilityRecord::CardAbilityType::Damage;

    // The call list and the duration are kept by reference. Both must outlive the ability, and a
    // test can change the duration after the ability has been built.
    TimedAbility(CardAbilityContainer& container, std::vector<TimedAbilityCall>& calls, const float& seconds)
        : CardAbilityActionBaseOf<TimedAbility<C>>(container), m_calls(calls), m_seconds(seconds) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext&, Engine::CancellationToken ct, BattleCardPtr,
                                            CardAbilityRecordPtr record, int,
                                            std::shared_ptr<CardAbilityReactionData>) override {
        // Noted before the wait, so the frame is that of the start, not of the end.
        m_calls.push_back({record->ID().Str(), C, Engine::Time::FrameCount()});
        // With a duration of 0 the ability finishes within the call and costs no frame.
        if (m_seconds > 0.0f) co_await Engine::Delay(m_seconds, ct);
    }
    void SetDamagedEnemy(TokenOperator::Token*) override {}

private:
    std::vector<TimedAbilityCall>& m_calls;
    const float& m_seconds;
};

// The tests set these by designated initialisers, which must follow the order of declaration, so
// reordering the fields breaks them. The default group is the one that has a reaction in the
// fixture's table.
struct Flags {
    bool boss = false;
    bool destroy = false;
    bool defeatOperation = false;
    bool camera = false;
    std::string defeatGroup = "grp_defeat";
};

class EnemyTest : public BattleTest {
protected:
    EnemyTest() {
        auto slots = Mst::Testing::EmptyTableSlots();
        // The group has this one reaction, so a choice within it can have just one outcome and the
        // timeline names can be compared exactly.
        Mst::Class::Reaction::Fields reaction{};
        reaction.ID = "r_defeat";
        reaction.GroupID = "grp_defeat";
        reaction.CameraTimeline = "Timeline_bt_defeat";
        reaction.EnemyTimeline = "defeat1";
        reaction.Weight = 1;
        slots[*Mst::TableSlot("Reaction")] = MakeTable<Mst::Tables::ReactionTable>({reaction});
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        MakeContext();
        condition = std::make_shared<BattleConditionAction>();
        abilities = std::make_shared<CardAbilityAffectAction>(*context, container);
        sequence = std::make_shared<GameSequenceAction>(*context);
        timeline = std::make_shared<TimelineExecuteAction>();
        context->Register(condition);
        context->Register(abilities);
        context->Register(sequence);
        context->Register(timeline);
        context->Register(std::make_shared<HUDChangeAction>(*context));
        // Won when no enemy is left, lost when the partner falls (these tests hold no cards).
        condition->SetGameClearCondition({std::make_shared<EnemyGroupDestroyConditionData>(*context)});
        condition->SetGameOverCondition({std::make_shared<TokenDeathConditionData>(*context->Partner())});
        // Every presentation lasts 3 s; nothing else is waited for by a view here.
        shots = timeline->OnExecuteTimelineAsObservable().Subscribe([this](const ExecuteTimelineEvent& e) {
            // The completion hangs on the view's own token and not on the scene's, so a
            // presentation runs on when the battle scene is left, until the destructor cancels it.
            CompleteAfter(std::get<1>(e), 3.0f, viewLifetime.Token()).Forget();
            // A camera shot carries several kinds of events. Just the token reactions are noted,
            // each paired with the address of the shot's timeline asset.
            for (const auto& entry : std::get<0>(e)->Events()) {
                if (auto* reaction = dynamic_cast<ReceiveTokenReactionEvent*>(entry.event)) {
                    cameraPlays.push_back({reaction->Reaction().TimelineName(), std::get<0>(e)->AssetAddress()});
                }
            }
        });
        // This stream is shared by all tokens, so one subscription sees the presentations of the
        // whole field.
        animations = TokenOperator::Token::OnAnyReactionAsObservable().Subscribe(
            [this](const TokenOperator::PlayReactionEvent& e) {
                CompleteAfter(std::get<1>(e), 3.0f, viewLifetime.Token()).Forget();
                animationPlays.push_back({std::get<0>(e)->TimelineName(), ""});
                // Added together with the play above, so both lists share their indices.
                animationFrames.push_back(Engine::Time::FrameCount());
            });
    }
    ~EnemyTest() override {
        // The battle is left first, then the pending presentation waits are cancelled, and the
        // last frame lets them unwind while the fixture still exists.
        LeaveBattle();
        viewLifetime.Cancel();
        app.StepFrames(1);
    }


    // Presentations without a camera (none of these tests mixes in a camera shot).
    const std::vector<PlayedTimeline>& PlayedTimelines() const { return animationPlays; }

    // An order of the enemy waiting in the turn sequence.
    void QueueOrderOf(const EnemyPtr& enemy) {
        // The order points at the enemy by raw pointer and carries no pattern. The defeat test
        // uses it to see whether a fallen enemy's orders leave the sequence.
        EnemyAction::Fields f{};
        f.ID = "wait";
        sequence->RegisterActionOrder(std::make_shared<TokenActionOrder::EnemyActionOrder>(
            TokenActionOrder::EnemyActionOrder::Package{context.get(), 2, false, enemy.get(),
                                                        std::make_shared<const EnemyAction>(f), nullptr}));
    }
    bool HasOrdersOf(const EnemyPtr& enemy) const {
        // Looks through slots 0 to 60 and compares token addresses; an order in a later slot would
        // not be found.
        for (int i = 0; i <= 60; ++i) {
            for (const auto& order : sequence->Slot(i)) {
                if (&order->Token() == enemy.get()) return true;
            }
        }
        return false;
    }

    // With default flags this is a normal enemy without triggers whose defeat group has a
    // reaction, so each test states just what differs.
    static std::shared_ptr<const EnemyRecord> Record(const std::string& id, const Flags& flags = {}) {
        EnemyRecord::Fields f{};
        f.ID = id;
        f.Rank = flags.boss ? EnemyRecord::EnemyRank::Boss : EnemyRecord::EnemyRank::Normal;
        f.DestroyTrigger = flags.destroy;
        f.DefeatOperationTrigger = flags.defeatOperation;
        f.UseCameraTimelineTrigger = flags.camera;
        f.DefeatReactionGroupID = flags.defeatGroup;
        return std::make_shared<const EnemyRecord>(f);
    }

    // The record ID is built from the slot, so the enemy in slot 2 is "e2", the name that also
    // appears in its log lines.
    EnemyPtr Put(int slot, const Flags& flags = {}, int hp = 10) {
        auto enemy = std::make_shared<TokenOperator::Enemy>(hp, hp, 0, context.get(), slot,
                                                            Record("e" + std::to_string(slot), flags), 0, true, nullptr);
        context->FieldEnemies().Set(slot, enemy);
        return enemy;
    }

    int FramesUntilDone(const Engine::Task<>& task, int limit = 600) {
        int frames = 0;
        while (!task.IsDone() && frames < limit) {
            app.StepFrames(1);
            ++frames;
        }
        return frames;
    }

    // Takes the full damage route, including the pause before the defeat step, unlike a direct
    // DefeatTask. The damage of 999 is far above the hit points the tests use, and the returned
    // task goes on as frames are stepped.
    Engine::Task<> Kill(const EnemyPtr& enemy) {
        return enemy->TakeDamageTask(std::make_shared<DamageResult>(999, context->Partner()), scene.Token());
    }

    CardAbilityContainer container;
    std::shared_ptr<BattleConditionAction> condition;
    std::shared_ptr<CardAbilityAffectAction> abilities;
    std::shared_ptr<GameSequenceAction> sequence;
    std::shared_ptr<TimelineExecuteAction> timeline;
    Engine::CancellationTokenSource viewLifetime;
    std::vector<PlayedTimeline> cameraPlays;
    std::vector<PlayedTimeline> animationPlays;
    std::vector<int> animationFrames;
    Engine::Subscription shots;
    Engine::Subscription animations;
};

// Frames from the lethal hit to the end of its pipeline: 60 of the pause before the defeat step,
// then the defeat step's own length; the presentation lasts 3 s.
TEST_F(EnemyTest, TheDefeatStepLastsAsLongAsTheRecordAndTheBattleSay) {
    // The presentation alone is 180 frames long. A normal enemy in a battle that goes on does not
    // wait for it, a boss with the defeat operation waits 120 frames, and a plain boss waits for
    // all of it, last one or not. The other last enemies take 240 frames, 60 more than the
    // presentation.
    struct Case {
        const char* name;
        Flags flags;
        bool othersAlive;
        int frames;
    } cases[] = {
        {"normal, battle goes on", {}, true, 60},
        {"boss with defeat operation, battle goes on", {.boss = true, .defeatOperation = true}, true, 60 + 120},
        {"plain boss, battle goes on", {.boss = true}, true, 60 + 180},
        {"normal, last one", {}, false, 60 + 240},
        {"boss with destroy, last one", {.boss = true, .destroy = true}, false, 60 + 240},
        {"plain boss, last one", {.boss = true}, false, 60 + 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Living enemies from the previous case would turn a last kill into one of several, so the
        // field is emptied first.
        for (int slot = 0; slot < 4; ++slot) context->FieldEnemies().Set(slot, nullptr);
        auto enemy = Put(0, c.flags);
        if (c.othersAlive) Put(2);
        auto hit = Kill(enemy);
        EXPECT_EQ(FramesUntilDone(hit), c.frames);
        // In the first case the hit ends while its presentation is just beginning. 300 frames
        // cover its 180, so that it cannot run into the next case.
        app.StepFrames(300);  // let every presentation end
    }
}

TEST_F(EnemyTest, ANormalEnemyIsListedAtOnceAndLeavesItsSlotAfterItsPresentation) {
    auto enemy = Put(1, {.destroy = true});
    Put(3);
    QueueOrderOf(enemy);
    auto defeat = enemy->DefeatTask(scene.Token(), false);
    // With another enemy still alive the task is done on return: death and the kill list are
    // settled at once, while the clearing of the slot runs on behind it.
    EXPECT_TRUE(defeat.IsDone());
    EXPECT_TRUE(enemy->IsDead());
    ASSERT_EQ(context->FieldEnemies().KillEnemies().Count(), 1);
    EXPECT_EQ(context->FieldEnemies().KillEnemies()[0], enemy);
    EXPECT_EQ(context->FieldEnemies()[1], enemy);
    ASSERT_EQ(PlayedTimelines().size(), 1u);
    EXPECT_EQ(PlayedTimelines()[0].timelineName, "defeat1");
    EXPECT_EQ(PlayedTimelines()[0].cameraTimelineName, "");

    int destroyed = 0;
    auto sub = enemy->OnDestroyedAsObservable().Subscribe([&](auto*) { ++destroyed; });
    // The presentation takes 3 * 60 = 180 frames. A direct defeat has no pause before it, so the
    // slot is still filled after 179 frames and is cleared in the next one.
    app.StepFrames(179);
    EXPECT_EQ(context->FieldEnemies()[1], enemy);
    app.StepFrames(1);
    EXPECT_EQ(context->FieldEnemies()[1], nullptr);
    EXPECT_EQ(destroyed, 1);
    // The order queued before the defeat is gone from the sequence together with the enemy.
    EXPECT_FALSE(HasOrdersOf(enemy));
    // The count of running reactions is back at zero, which shows that the completed presentation
    // was taken off it.
    EXPECT_EQ(TokenOperator::Token::TotalStackExecuteReactionCount(), 0);
}

TEST_F(EnemyTest, ACameraDefeatPlaysTheReactionsCameraTimeline) {
    auto enemy = Put(0, {.camera = true});
    Put(1);
    auto defeat = enemy->DefeatTask(scene.Token(), false);
    // With the camera flag the presentation goes through the timeline action and not the token's
    // own animation. Both names come from the same reaction row.
    ASSERT_EQ(cameraPlays.size(), 1u);
    EXPECT_EQ(cameraPlays[0].timelineName, "defeat1");
    EXPECT_EQ(cameraPlays[0].cameraTimelineName, "Timeline_bt_defeat");
}

TEST_F(EnemyTest, TheLastKillHidesTheDefaultHud) {
    std::vector<HUDChangeData> seen;
    auto sub = Engine::MessageBroker::Default().Receive<HUDChangeData>().Subscribe(
        [&](const HUDChangeData& data) { seen.push_back(data); });
    // The sole enemy on the field, so its death also decides the battle.
    auto enemy = Put(0);
    auto hit = Kill(enemy);
    FramesUntilDone(hit);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].HUDType(), HUDType::Default);
    EXPECT_FALSE(seen[0].IsShow());
    // The win may list the dead enemy before its own defeat step does; it still counts once.
    EXPECT_EQ(context->FieldEnemies().KillEnemies().Count(), 1);
}

TEST_F(EnemyTest, ADecidingBlowDefeatsTheOthersEachWithItsOwnPresentation) {
    auto first = Put(0);
    auto second = Put(1);
    auto third = Put(3, {.destroy = true});
    // Forces the win while the other two are still alive, so the first defeat is treated as the
    // deciding one.
    condition->SetForceCondition(BattleResultStatus::GameClear);
    std::vector<std::pair<TokenOperator::Token*, bool>> defeats;
    auto sub = TokenOperator::Token::OnAnyDefeatAsObservable().Subscribe(
        [&](const TokenOperator::DefeatEvent& e) { defeats.emplace_back(std::get<0>(e), std::get<1>(e)); });
    auto defeat = first->DefeatTask(scene.Token(), false);
    // The others are dead before the first defeat's task is awaited, so their fall does not wait
    // for any presentation.
    EXPECT_TRUE(second->IsDead());
    EXPECT_TRUE(third->IsDead());
    // The flag is false for the enemy that was struck and true for the two taken along with it.
    // They follow in slot order, and the kill list keeps the same order.
    EXPECT_EQ(defeats, (std::vector<std::pair<TokenOperator::Token*, bool>>{
                           {first.get(), false}, {second.get(), true}, {third.get(), true}}));
    const auto& killed = context->FieldEnemies().KillEnemies();
    ASSERT_EQ(killed.Count(), 3);
    EXPECT_EQ(killed[0], first);
    EXPECT_EQ(killed[1], second);
    EXPECT_EQ(killed[2], third);
    EXPECT_EQ(PlayedTimelines().size(), 3u);
    // The length of a last normal enemy's defeat step, without the 60 frames that a hit would put
    // before it.
    EXPECT_EQ(FramesUntilDone(defeat), 240);
    // The third has the destroy trigger and leaves its slot; the second lacks it and stays there
    // dead.
    EXPECT_EQ(context->FieldEnemies()[3], nullptr);
    EXPECT_EQ(context->FieldEnemies()[1], second);
}

TEST_F(EnemyTest, AMissingDefeatReactionLeavesTheEnemyDeadInItsSlot) {
    auto enemy = Put(2, {.destroy = true, .defeatGroup = "grp_none"});
    Put(0);
    auto defeat = enemy->DefeatTask(scene.Token(), false);
    app.StepFrames(300);
    EXPECT_TRUE(defeat.IsDone());
    // The destroy trigger is set, but clearing the slot hangs on the end of a presentation. With
    // no reaction in the group none is played, so the dead enemy keeps its slot and an error
    // naming its record is logged.
    EXPECT_EQ(context->FieldEnemies()[2], enemy);
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_TRUE(PlayedTimelines().empty());
    const auto errors = app.Log().Lines(Engine::LogLevel::Error);
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "[e2] : 撃破時のリアクションが設定されていないため、撃破後演出再生に失敗しました。"),
              errors.end());
}

class EnemyCardTest : public EnemyTest {
protected:
    static std::shared_ptr<const CardAbilityRecord> Ability(const char* id, CardAbilityRecord::CardAbilityCondition condition) {
        CardAbilityRecord::Fields f{};
        f.ID = id;
        f.Condition = condition;
        f.AbilityType = CardAbilityRecord::CardAbilityType::Damage;
        return std::make_shared<const CardAbilityRecord>(f);
    }
    // The order of the list matters: abilities with the same trigger run in the order they have on
    // the card.
    std::shared_ptr<BattleCardData> Card(std::vector<std::shared_ptr<const CardAbilityRecord>> list) {
        return std::make_shared<BattleCardData>(*context, nullptr, nullptr, std::move(list), context->Partner());
    }

    // The call list and the duration come before the two abilities, which hold references to them,
    // so they are built first and destroyed last. The container sits in the base class and
    // therefore outlives the abilities as well.
    std::vector<TimedAbilityCall> calls;
    float abilitySeconds = 0.0f;
    TimedAbility<CardAbilityRecord::CardAbilityCondition::EnemyKillSelf> killSelf{container, calls, abilitySeconds};
    TimedAbility<CardAbilityRecord::CardAbilityCondition::EnemyDamageSelf> damageSelf{container, calls, abilitySeconds};
};

TEST_F(EnemyCardTest, TheKillingCardsKillSelfAbilitiesRunOneAfterTheOtherBeforeTheBattleEndQuestion) {
    using C = CardAbilityRecord::CardAbilityCondition;
    // The two kill abilities stand apart, with one of another trigger between them. "use" must not
    // run at all, since neither a hit nor a kill is its trigger.
    auto card = Card({Ability("k1", C::EnemyKillSelf), Ability("use", C::CardUsing), Ability("hurt", C::EnemyDamageSelf),
                      Ability("k2", C::EnemyKillSelf)});
    // The abilities read this by reference, so it counts for them although they were built
    // earlier. Each run now lasts 30 frames.
    abilitySeconds = 0.5f;
    auto enemy = Put(0);
    Put(1);
    const int start = Engine::Time::FrameCount();
    auto hit = enemy->TakeDamageTask(
        std::make_shared<DamageResultByCardAbility>(50, context->Partner(), card.get(), CardAbilityRecord::AttackOption::Invalid),
        scene.Token());
    // The hit hands every ability of the card to the damage-self execution; only the damage-self one runs.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].abilityID, "hurt");
    EXPECT_EQ(calls[0].condition, C::EnemyDamageSelf);
    // Runs the rest of the hit: the pause, both kill abilities and the defeat step.
    FramesUntilDone(hit);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].abilityID, "k1");
    EXPECT_EQ(calls[2].abilityID, "k2");
    EXPECT_EQ(calls[1].condition, C::EnemyKillSelf);
    // "hurt" lasts 30 frames, yet "k1" starts at 60 and not at 90, so that ability is not added to
    // the pause before the defeat.
    EXPECT_EQ(calls[1].startedAtFrame - start, 60);
    // "k2" waits for "k1" to end: 60 + 30 = 90.
    EXPECT_EQ(calls[2].startedAtFrame - start, 90);
    // The battle goes on, so the presentation starts right after the battle-end question.
    ASSERT_EQ(animationFrames.size(), 1u);
    // The second ability ends at 90 + 30 = 120, and the presentation starts in that same frame.
    EXPECT_EQ(animationFrames[0] - start, 120);
}

TEST_F(EnemyCardTest, HitsWithoutACardRunNoCardAbilities) {
    // 100 hit points survive both hits of 5, so no kill clouds the result.
    auto enemy = Put(0, {}, 100);
    auto plain = enemy->TakeDamageTask(std::make_shared<DamageResult>(5, context->Partner()), scene.Token());
    // The kind of result that can carry a card, but with none in it: the null card has to be
    // passed over just like a plain hit.
    auto noCard = enemy->TakeDamageTask(
        std::make_shared<DamageResultByCardAbility>(5, context->Partner(), nullptr, CardAbilityRecord::AttackOption::Invalid),
        scene.Token());
    // Goes well beyond the 60-frame pause, so an ability that merely started late would show up
    // too.
    app.StepFrames(120);
    EXPECT_TRUE(calls.empty());
}

class EnemyNextActionTest : public EnemyTest {
protected:
    static std::shared_ptr<const EnemyAction> Action(EnemyAction::ActionType type) {
        EnemyAction::Fields f{};
        f.ID = "a";
        f.Type = type;
        return std::make_shared<const EnemyAction>(f);
    }
    static std::shared_ptr<const EnemyActionPattern> Pattern(int priority) {
        EnemyActionPattern::Fields f{};
        // Each call makes a new record; two patterns of the same priority are equal in content but
        // different objects.
        f.ID = "p" + std::to_string(priority);
        f.Priority = priority;
        return std::make_shared<const EnemyActionPattern>(f);
    }
    // The order holds the enemy by raw pointer and does not keep it alive, so the enemy has to
    // outlive its orders.
    TokenOperator::EnemyActionOrderPtr Order(const EnemyPtr& enemy, EnemyAction::ActionType type) {
        return std::make_shared<TokenActionOrder::EnemyActionOrder>(
            TokenActionOrder::EnemyActionOrder::Package{context.get(), 1, false, enemy.get(), Action(type), Pattern(1)});
    }
};

TEST_F(EnemyNextActionTest, TheNextActionQuestionsReadTheLatestOrders) {
    using T = EnemyAction::ActionType;
    auto enemy = Put(0);
    EXPECT_FALSE(enemy->AnyPlayerDamageNextAction());
    // Without any orders even the invalid type is not found; an empty list does not stand for it.
    EXPECT_FALSE(enemy->AnyRegisteredTypeNextAction(T::InValid));
    struct Case {
        std::vector<T> types;
        bool playerDamage;
    } cases[] = {
        {{T::Heal}, false},
        {{T::Charge, T::Attack}, true},
        {{T::LifeDrain}, true},
        {{T::ArmorPenetration}, true},
        {{T::Sacrifice}, true},
        {{T::SelfDestruction}, true},
        {{T::BuffDebuff, T::Summon, T::Escape}, false},
    };
    for (const auto& c : cases) {
        std::vector<TokenOperator::EnemyActionOrderPtr> orders;
        for (T type : c.types) orders.push_back(Order(enemy, type));
        // Each call replaces the earlier orders. The last case shows it: no damage is reported
        // although the cases before it held damaging actions.
        enemy->SetNextActions(orders);
        // One damaging order anywhere in the list is enough: Charge followed by Attack answers
        // yes.
        EXPECT_EQ(enemy->AnyPlayerDamageNextAction(), c.playerDamage) << Engine::EnumName(c.types[0]);
        for (T type : c.types) EXPECT_TRUE(enemy->AnyRegisteredTypeNextAction(type));
        EXPECT_FALSE(enemy->AnyRegisteredTypeNextAction(T::Steal));
    }
}

TEST_F(EnemyNextActionTest, TheOrderStreamsTellTheViewsWhichIntentChanges) {
    using T = EnemyAction::ActionType;
    auto enemy = Put(0);
    std::vector<std::string> seen;
    auto before = enemy->OnBeforeUpdateNextActionFirstAsObservable().Subscribe([&](const auto& order) {
        seen.push_back("before " + std::string(Engine::EnumName(order->EnemyAction()->Type())));
    });
    auto after = enemy->OnAfterUpdateNextActionFirstAsObservable().Subscribe([&](const auto& order) {
        seen.push_back("after " + std::string(Engine::EnumName(order->EnemyAction()->Type())));
    });
    auto acted = enemy->OnEnemyActionAsObservable().Subscribe([&](const TokenOperator::EnemyActionEvent& e) {
        // The last argument of RemovedEnemyAction arrives here as the third part of the event:
        // true is written as "single", false as "multi".
        seen.push_back(std::string("action ") + (std::get<2>(e) ? "single" : "multi"));
    });
    enemy->RemovedEnemyAction(Action(T::Attack), Pattern(1), true);  // nothing registered yet
    enemy->RemovedEnemyAction(nullptr, Pattern(1), true);            // no action: nothing at all
    // Two orders are registered, but the notice after the update names just the first, so the
    // views hear about Attack and not about Heal.
    enemy->SetNextActions({Order(enemy, T::Attack), Order(enemy, T::Heal)});
    // Heal is the action carried out, yet the notice before the update names Attack, the first
    // registered order. The call with nothing registered gave no such notice.
    enemy->RemovedEnemyAction(Action(T::Heal), Pattern(1), false);
    EXPECT_EQ(seen, (std::vector<std::string>{"action single", "after Attack", "action multi", "before Attack"}));
}

TEST_F(EnemyNextActionTest, TheLatestPatternMatchesOnlyAfterAFirstCallWithTheSamePriority) {
    auto enemy = Put(0);
    // Asking also stores the pattern, so the same question gets a different answer the second
    // time. The first 3 finds nothing stored, the second matches it, and 4 then replaces it and
    // matches only on its repeat. The patterns passed in are separate objects, so the match does
    // not go by address.
    EXPECT_FALSE(enemy->ContainsLatestActionPattern(Pattern(3)));
    EXPECT_TRUE(enemy->ContainsLatestActionPattern(Pattern(3)));
    EXPECT_FALSE(enemy->ContainsLatestActionPattern(Pattern(4)));
    EXPECT_TRUE(enemy->ContainsLatestActionPattern(Pattern(4)));
}

TEST_F(EnemyTest, TheEnemyTimelineOfAReactionGroupFallsBackToTheFirstAttack) {
    auto enemy = Put(0);
    EXPECT_EQ(enemy->GetTokenTimelineName("grp_defeat"), "defeat1");
    // A group without a reaction still gives a playable name, the first attack, whereas a defeat
    // with such a group plays nothing.
    EXPECT_EQ(enemy->GetTokenTimelineName("grp_none"), "attack1");
    EXPECT_EQ(enemy->GetTokenTimelineName(""), "");
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
