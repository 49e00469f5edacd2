/*
 * Puts the partner token and the familiars through hits, life drain, money changes, defeat and
 * removal, then checks the tokens, the run save and the battle context. The shared fixture builds
 * a context over empty master tables and registers the ability, sequence and timeline actions
 * there. It also plays the view's part: a subscription answers timeline requests after a chosen
 * time and notes the reaction timelines in them. Flows that need time are started as tasks and
 * stepped frame by frame; where a test checks a result without stepping, its immediacy is part of
 * what is tested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/GameSequenceAction.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/abilities/card/CardAbilityBases.h"
#include "battle/flow/EnemyActionOrder.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Familiar.h"
#include "master/records/RecordTestSupport.h"
#include "save/records/SaveMaster.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Mst::Class::CardAbility;
using Mst::Class::EnemyAction;
using TokenOperator::Partner;

// A damage ability filed under the partner's damage trigger that records the records it runs.
class RecordingDamageAbility final : public CardAbilityActionBaseOf<RecordingDamageAbility> {
public:
    static constexpr CardAbility::CardAbilityCondition k_abilityCondition =
        CardAbility::CardAbilityCondition::PlayerDamage;
    static constexpr CardAbility::CardAbilityType k_abilityType = CardAbility::CardAbilityType::Damage;

    RecordingDamageAbility(CardAbilityContainer& container, std::vector<std::string>& ran)
        : CardAbilityActionBaseOf<RecordingDamageAbility>(container), m_ran(ran) {}

    // Finishes without suspending, so the IDs land in m_ran in the order the abilities were run.
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext&, Engine::CancellationToken, BattleCardPtr,
                                            CardAbilityRecordPtr record, int,
                                            std::shared_ptr<CardAbilityReactionData>) override {
        m_ran.push_back(record->ID().Str());
        co_return;
    }

private:
    // Refers to the fixture's vector, which must outlive this ability.
    std::vector<std::string>& m_ran;
};

class PartnerTest : public BattleTest {
protected:
    // The save starts at 100 of 100 hit points, and MakeContext with 50 brings it down to 50; the
    // save test relies on that as its starting value.
    PartnerTest() {
        Mst::MstMemoryManager::Instance().SetDatabase(
            std::make_shared<const Mst::MemoryDatabase>(Mst::Testing::EmptyTableSlots()));
        Map().SetMaxHP(100);
        Map().SetHP(100);
        MakeContext(nullptr, 50, 50);
        abilities = std::make_shared<CardAbilityAffectAction>(*context, container);
        sequence = std::make_shared<GameSequenceAction>(*context);
        timeline = std::make_shared<TimelineExecuteAction>();
        context->Register(abilities);
        context->Register(sequence);
        context->Register(timeline);
        // Without this answer a task that waits for its timeline would not end. The lambda reads
        // shotSeconds when the event arrives, so a test can still change it after construction, as
        // long as it does so before starting the task.
        shots = timeline->OnExecuteTimelineAsObservable().Subscribe([this](const ExecuteTimelineEvent& e) {
            CompleteAfter(std::get<1>(e), shotSeconds, viewLifetime.Token()).Forget();
            for (const auto& entry : std::get<0>(e)->Events()) {
                if (auto* reaction = dynamic_cast<ReceiveTokenReactionEvent*>(entry.event)) {
                    played.push_back({reaction->Reaction().TimelineName(), std::get<0>(e)->AssetAddress()});
                }
            }
        });
    }
    // The body runs before the members are destroyed, so the last frame lets cancelled view tasks
    // finish while the things they refer to still exist.
    ~PartnerTest() override {
        LeaveBattle();
        viewLifetime.Cancel();
        app.StepFrames(1);
    }


    // Any order waiting in the turn sequence.
    bool SequenceHasOrders() const {
        // Looks through slots 0 to 60, both included; an order filed under a higher number would
        // not be seen.
        for (int i = 0; i <= 60; ++i) {
            if (!sequence->Slot(i).empty()) return true;
        }
        return false;
    }

    static Save::Parameter::MapParameter& Map() { return *Save::UserData::Instance().Map().Data(); }
    // Must not be called once the partner is destroyed, because the context then returns null.
    Partner& P() { return *context->Partner(); }

    std::shared_ptr<TokenOperator::Enemy> Enemy(const std::string& id, int hp = 20) {
        return std::make_shared<TokenOperator::Enemy>(hp, hp, 0, context.get(), 0, MakeEnemyRecord(id), 0, true,
                                                      nullptr);
    }
    // Starts the hit and steps frames until its task ends, with 200 as the limit, so callers can
    // check the aftermath directly.
    void Hit(std::shared_ptr<DamageResult> hit) {
        auto task = P().TakeDamageTask(std::move(hit), scene.Token());
        app.StepUntil([&] { return task.IsDone(); }, 200);
    }

    // The type matches the one RecordingDamageAbility is filed under, which leaves the condition
    // alone to decide whether a record is run.
    static std::shared_ptr<const CardAbility> Ability(const char* id, CardAbility::CardAbilityCondition condition) {
        CardAbility::Fields f{};
        f.ID = id;
        f.Condition = condition;
        f.AbilityType = CardAbility::CardAbilityType::Damage;
        return std::make_shared<const CardAbility>(f);
    }
    BattleCardPtr Card(std::vector<std::shared_ptr<const CardAbility>> list) {
        return std::make_shared<BattleCardData>(*context, nullptr, nullptr, std::move(list), context->Partner());
    }

    struct PlayedTimeline {
        std::string timelineName;
        std::string cameraTimelineName;
    };

    // The order of these three matters: the container and the vector are built first because
    // damageAbility takes references to both.
    CardAbilityContainer container;
    std::vector<std::string> ran;
    RecordingDamageAbility damageAbility{container, ran};
    std::shared_ptr<CardAbilityAffectAction> abilities;
    std::shared_ptr<GameSequenceAction> sequence;
    std::shared_ptr<TimelineExecuteAction> timeline;
    Engine::CancellationTokenSource viewLifetime;
    // Zero suits tests that don't care about timing; the return test raises it to make the wait
    // measurable.
    float shotSeconds = 0.0f;
    std::vector<PlayedTimeline> played;
    Engine::Subscription shots;
};

// Three states are told apart: no value before the first hit, an empty string after a hit from
// something that is not an enemy, and the record ID after an enemy's hit.
TEST_F(PartnerTest, TheLastAttackerIsTheEnemyRecordOrEmptyForHitsFromNobody) {
    EXPECT_FALSE(P().LastEnemyIDToAttack.has_value());
    Hit(std::make_shared<DamageResult>(1, &TokenOperator::EmptyToken::Instance()));
    EXPECT_EQ(P().LastEnemyIDToAttack, std::string{});
    auto crab = Enemy("enemy_crab");
    Hit(std::make_shared<DamageResultByAttackOption>(1, crab.get(), EnemyAction::AttackOptionType::Invalid));
    EXPECT_EQ(P().LastEnemyIDToAttack, std::string("enemy_crab"));
    // Also when the partner has already fallen.
    P().Health().ForceSetHealth(0, &TokenOperator::EmptyToken::Instance());
    // The partner as its own attacker counts as nobody too, so the crab's ID is overwritten rather
    // than kept.
    Hit(std::make_shared<DamageResult>(1, context->Partner()));
    EXPECT_EQ(P().LastEnemyIDToAttack, std::string{});
}

// Half of 9 is 4.5, which heals 4, and half of 1 rounds down to no heal.
TEST_F(PartnerTest, LifeDrainHealsTheAttackerByHalfTheHitRoundedDown) {
    struct Case {
        const char* name;
        int hit;
        bool enemyDead;
        bool shielded;
        int healed;
    } cases[] = {
        {"a hit of 9", 9, false, false, 4},
        {"a hit of 1", 1, false, false, 0},
        {"a hit brought to 0", 9, false, true, 0},
        {"a dead enemy", 9, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto enemy = Enemy("drainer", 30);
        // Takes 20 off the 30 hit points, because an enemy at full health would have no room to
        // show a heal.
        enemy->Health().TakeDamage(std::make_shared<DamageResult>(20, context->Partner()), *enemy);
        // Health is then 0 before and after the hit, so the case also shows that a drain does not
        // revive its attacker.
        if (c.enemyDead) enemy->Health().ForceSetHealth(0, &TokenOperator::EmptyToken::Instance());
        const int before = enemy->Health().CurrentValue();
        auto hit = std::make_shared<DamageResultByAttackOption>(c.hit, enemy.get(), EnemyAction::AttackOptionType::LifeDrain);
        // Stands in for a shield by zeroing the result after it was built with 9; the drain must
        // go by the final value, not the original one.
        if (c.shielded) hit->SetValue(0);
        Hit(hit);
        EXPECT_EQ(enemy->Health().CurrentValue() - before, c.healed);
        // Tops the partner up so that the damage of one case does not carry into the next.
        P().Health().TakeHeal(100);
    }
}

// The expected order also fixes that the hand is gone through before the discard pile.
TEST_F(PartnerTest, OnlyAHitAboveZeroRunsTheDamageTriggeredAbilitiesOfEveryCardThatHasOne) {
    using C = CardAbility::CardAbilityCondition;
    context->Hand().Add(Card({Ability("h_use", C::CardUsing), Ability("h_dmg", C::PlayerDamage)}));
    context->Deck().Add(Card({Ability("d_use", C::CardUsing)}));
    context->Cemetery().Add(Card({Ability("c_dmg", C::PlayerDamage)}));
    // This card carries the damage trigger but must stay silent: x_dmg is missing from the
    // expected list because excluded cards are left out.
    context->Exclude().Add(Card({Ability("x_dmg", C::PlayerDamage)}));
    Hit(std::make_shared<DamageResult>(0, context->Partner()));
    EXPECT_TRUE(ran.empty());
    Hit(std::make_shared<DamageResult>(1, context->Partner()));
    // Every ability of such a card is handed on; only those of the damage trigger run.
    EXPECT_EQ(ran, (std::vector<std::string>{"h_dmg", "c_dmg"}));
}

TEST_F(PartnerTest, HitPointsReachTheRunSaveAtOnceAndAFallClearsTheTurnSequence) {
    EXPECT_EQ(Map().HP(), 50);
    // 60 damage against 50 hit points stops at 0, and the save is read on the next line without a
    // frame in between.
    P().Health().TakeDamage(std::make_shared<DamageResult>(60, context->Partner()), P());
    EXPECT_EQ(Map().HP(), 0);
    EnemyAction::Fields f{};
    f.ID = "wait";
    auto enemy = Enemy("waiting");
    sequence->RegisterActionOrder(std::make_shared<TokenActionOrder::EnemyActionOrder>(
        TokenActionOrder::EnemyActionOrder::Package{context.get(), 3, false, enemy.get(),
                                                    std::make_shared<const EnemyAction>(f), nullptr}));
    // Proves that an order is really waiting; otherwise the check after the defeat would pass on
    // an empty sequence.
    EXPECT_TRUE(SequenceHasOrders());
    auto defeat = P().DefeatTask(scene.Token(), false);
    EXPECT_TRUE(defeat.IsDone());
    EXPECT_FALSE(SequenceHasOrders());
}

// The battle total has no cap of its own. The save clamps what is written to it, and a change of
// the save's value is what flows back into the battle on the next frame.
TEST_F(PartnerTest, BattleMoneyAboveTheCapIsPulledBackOnlyWhenTheSaveChanged) {
    const int cap = Save::Parameter::MapParameter::MaxMaxMoney();
    // Stops the test here if the cap differs, since the totals below are worked out from 9999.
    ASSERT_EQ(cap, 9999);
    Map().SetMoney(9800);
    app.StepFrames(1);
    EXPECT_EQ(P().Money().TotalCoin(), 9800);
    // Take adds coins: 9800 + 500 gives 10300 in battle, while the save stops at 9999 straight
    // away.
    P().Money().Take(500);
    EXPECT_EQ(P().Money().TotalCoin(), 10300);
    EXPECT_EQ(Map().Money(), 9999);
    app.StepFrames(1);
    EXPECT_EQ(P().Money().TotalCoin(), 9999);
    app.StepFrames(3);
    EXPECT_EQ(P().Money().TotalCoin(), 9999);

    // With the save already at the cap, writing changes nothing, so the battle keeps its total.
    P().Money().Take(500);
    // 9999 + 500 stays at 10499 however many frames pass, because the save went from 9999 to 9999
    // and announced nothing.
    app.StepFrames(3);
    EXPECT_EQ(P().Money().TotalCoin(), 10499);
    EXPECT_EQ(Map().Money(), 9999);
}

// The value is still 0 right after the write, so code that needs the new total in the same frame
// cannot rely on the battle's copy.
TEST_F(PartnerTest, AChangeOfTheSavesMoneyReachesTheBattleWithinAFrame) {
    Map().SetMoney(120);
    EXPECT_EQ(P().Money().TotalCoin(), 0);
    app.StepFrames(1);
    EXPECT_EQ(P().Money().TotalCoin(), 120);
}

// The magnification of 0.5 comes on top of the whole, so the 10 added to each card becomes 10 x
// 1.5 = 15.
TEST_F(PartnerTest, AnAttackChangeRecalculatesTheCardsInHandDeckAndDiscardOnly) {
    auto make = [&](BattleCardList& pile) {
        auto card = Card({});
        pile.Add(card);
        card->AttackPower().Add(10);
        return card;
    };
    auto hand = make(context->Hand());
    auto deck = make(context->Deck());
    auto discard = make(context->Cemetery());
    auto excluded = make(context->Exclude());
    const int before = excluded->AttackPower().Value();
    P().Container()->ChangePowerMag(0.5f);
    EXPECT_EQ(hand->AttackPower().Value(), 15);
    EXPECT_EQ(deck->AttackPower().Value(), 15);
    EXPECT_EQ(discard->AttackPower().Value(), 15);
    EXPECT_EQ(excluded->AttackPower().Value(), before);
}

// The destroy must be complete without a frame step, announce the token on the stream shared by
// all tokens, and leave no reaction counted as running.
TEST_F(PartnerTest, DestroyingThePartnerClearsTheContextsPartnerSafely) {
    TokenOperator::Token* destroyed = nullptr;
    auto sub = TokenOperator::Token::OnAnyDestroyedAsObservable().Subscribe([&](auto* token) { destroyed = token; });
    // Kept for comparing addresses; it is not dereferenced after the destroy.
    Partner* partner = context->Partner();
    auto destroy = partner->DestroyTask(scene.Token());
    EXPECT_TRUE(destroy.IsDone());
    EXPECT_EQ(destroyed, partner);
    EXPECT_EQ(context->Partner(), nullptr);
    EXPECT_EQ(TokenOperator::Token::TotalStackExecuteReactionCount(), 0);
}

class FamiliarTokenTest : public PartnerTest {
protected:
    std::shared_ptr<TokenOperator::Familiar> Summon() {
        auto familiar = std::make_shared<TokenOperator::Familiar>(context.get(), 1, 1, nullptr, nullptr);
        familiars.Add(familiar);
        return familiar;
    }
    // As a member of the derived fixture this is destroyed before PartnerTest's destructor runs,
    // while the context given to the familiars still exists.
    TokenOperator::Familiars familiars;
};

// Built with null records, a familiar has an empty name and no coins, and one point of damage is
// enough to bring it down.
TEST_F(FamiliarTokenTest, AFamiliarHasOneHitPointAndFallsWithTheTokensDefeat) {
    auto familiar = Summon();
    EXPECT_EQ(familiar->Name(), "");
    EXPECT_EQ(familiar->Money().TotalCoin(), 0);
    int defeats = 0;
    auto sub = familiar->OnDefeatAsObservable().Subscribe([&](const auto&) { ++defeats; });
    const int start = Engine::Time::FrameCount();
    auto hit = familiar->TakeDamageTask(std::make_shared<DamageResult>(1, context->Partner()), scene.Token());
    app.StepUntil([&] { return hit.IsDone(); }, 200);
    EXPECT_TRUE(familiar->IsDead());
    EXPECT_EQ(defeats, 1);
    // The timeline answer takes no time here, so the 60 frames belong to the defeat itself.
    EXPECT_EQ(Engine::Time::FrameCount() - start, 60);
}

// The one-second shot has to be set before ReturnTask, which asks for its timeline before the
// first frame is stepped.
TEST_F(FamiliarTokenTest, TheReturnAnnouncesTheDestroyOnlyAfterItsTimeline) {
    shotSeconds = 1.0f;
    auto familiar = Summon();
    int destroyedAt = -1;
    auto sub = familiar->OnDestroyedAsObservable().Subscribe([&](auto*) { destroyedAt = Engine::Time::FrameCount(); });
    const int start = Engine::Time::FrameCount();
    auto leave = familiar->ReturnTask(scene.Token());
    // An assertion rather than an expectation, because the next lines index the first entry.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].timelineName, "invitation_rev");
    EXPECT_EQ(played[0].cameraTimelineName, "Timeline_bt_invitation_rev");
    EXPECT_EQ(destroyedAt, -1);
    app.StepUntil([&] { return leave.IsDone(); }, 200);
    // One second of timeline is 60 frames here, and the destroy is announced on the very frame the
    // wait ends.
    EXPECT_EQ(destroyedAt - start, 60);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
