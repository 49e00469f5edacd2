/*
 * Checks how BattleConditionAction decides whether a battle runs on, is won or is lost. A table of
 * cases builds a small battle, attaches the win and loss conditions, applies deaths, removals and
 * late summons, and then compares the status with its three yes/no forms. A second test changes
 * one battle step by step and asks after each change, also from inside the change's own listeners.
 * The last covers asks made before the condition lists are set. The order of building matters
 * throughout: the conditions are created over the enemies present at that moment.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "TurnFlowTestSupport.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/tokens/Enemy.h"
#include "engine/rx/Disposables.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Mst::Class::Card;
using TokenOperator::Enemy;

// What happens to an enemy after the conditions are built: Dead takes lethal damage but stays in
// its slot, while Removed has its slot set to null.
enum class Fate { Alive, Dead, Removed };
// The values index the piles array in AddCard, so both must keep the same order.
enum class Pile { Deck, Hand, Cemetery, Exclude };
// Usable and Locked cards are both attack cards; Locked differs only by the invalid flag set on
// the card. Sabotage is a card category of its own.
enum class Kind { Usable, Sabotage, Locked };

struct EnemySetup {
    bool clearTrigger;
    Fate fate;
    // A late summon is created after the condition objects, so it was not on the field when they
    // were constructed.
    bool summonedLater = false;
};
struct CardSetup {
    Pile pile;
    Kind kind;
};

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct ConditionCase {
    const char* name;
    std::vector<EnemySetup> enemies;
    bool partnerDead;
    std::vector<CardSetup> cards;
    // Invalid here stands for no forced result.
    BattleResultStatus force;
    BattleResultStatus expected;
};

class BattleConditionTest : public BattleTest, public ::testing::WithParamInterface<ConditionCase> {
protected:
    BattleConditionTest() {
        Mst::MstMemoryManager::Instance().SetDatabase(
            std::make_shared<const Mst::MemoryDatabase>(Mst::Testing::EmptyTableSlots()));
        MakeContext(nullptr, 20, 20);
    }

    // Puts the enemy into its slot and also returns it, so a test can still reach the enemy after
    // the slot has been cleared.
    std::shared_ptr<Enemy> MakeEnemy(int slot, bool clearTrigger) {
        Mst::Class::Enemy::Fields f{};
        f.ID = "enemy" + std::to_string(slot);
        f.ClearTrigger = clearTrigger;
        auto enemy = std::make_shared<Enemy>(10, 10, 0, context.get(), slot,
                                             std::make_shared<const Mst::Class::Enemy>(std::move(f)), 0, true,
                                             nullptr);
        context->FieldEnemies().Set(slot, enemy);
        return enemy;
    }
    // The damage is far above the 10 and 20 that enemies and partner are built with, so one hit is
    // enough.
    void Kill(TokenOperator::Token& token) {
        token.Health().TakeDamage(
            std::make_shared<DamageResult>(1000, &TokenOperator::EmptyToken::Instance()), token);
    }
    // Category and lock are independent: the category is fixed in the record, the lock is set on
    // the battle card afterwards.
    void AddCard(const CardSetup& setup) {
        Card::Fields f{};
        f.ID = "card";
        f.Category = setup.kind == Kind::Sabotage ? Card::CardCategory::Sabotage : Card::CardCategory::Attack;
        auto card = std::make_shared<BattleCardData>(*context, std::make_shared<const Card>(std::move(f)),
                                                     nullptr, std::vector<BattleCardData::CardAbilityPtr>{},
                                                     context->Partner());
        if (setup.kind == Kind::Locked) card->SetIsInvalid(true);
        // Same order as Pile. With Pile::Cemetery, for example, the index is 2 and the card goes
        // to the third entry.
        BattleCardList* piles[] = {&context->Deck(), &context->Hand(), &context->Cemetery(),
                                   &context->Exclude()};
        piles[static_cast<int>(setup.pile)]->Add(card);
    }
};

// Works in three phases: the starting field and cards, then the conditions, then the events of the
// case. Moving the condition block below the events would turn late summons into starting enemies
// and change what the group condition is built over.
TEST_P(BattleConditionTest, TheResultFollowsTheConditionsAndAWinOutranksALoss) {
    const ConditionCase& c = GetParam();
    std::vector<std::shared_ptr<Enemy>> enemies;
    int slot = 0;
    for (const auto& setup : c.enemies) {
        // A late summon is skipped but still uses up its slot number, so slot and position in the
        // case stay equal in both loops.
        if (!setup.summonedLater) enemies.push_back(MakeEnemy(slot, setup.clearTrigger));
        ++slot;
    }
    for (const auto& card : c.cards) AddCard(card);

    BattleConditionAction condition;
    condition.SetGameClearCondition({std::make_shared<EnemyGroupDestroyConditionData>(*context)});
    // Either loss condition is enough alone: PartnerDead loses with a playable card in hand,
    // AllThreePilesEmpty with the partner alive.
    condition.SetGameOverCondition({std::make_shared<CardGroupZeroDefeatConditionData>(*context),
                                    std::make_shared<TokenDeathConditionData>(*context->Partner())});
    condition.SetForceCondition(c.force);

    slot = 0;
    std::size_t built = 0;
    for (const auto& setup : c.enemies) {
        // built counts just the enemies from the first loop, while slot counts all of them. In
        // NoTargetsAndASummonAlive slot 0 takes enemies[0] and slot 1 is created here, leaving
        // built at 1.
        std::shared_ptr<Enemy> enemy =
            setup.summonedLater ? MakeEnemy(slot, setup.clearTrigger) : enemies[built++];
        if (setup.fate == Fate::Dead) Kill(*enemy);
        if (setup.fate == Fate::Removed) context->FieldEnemies().Set(slot, nullptr);
        ++slot;
    }
    if (c.partnerDead) Kill(*context->Partner());

    EXPECT_EQ(condition.CurrentBattleResultStatus(), c.expected);
    // GameLooped is the one status that means the battle goes on, so the three questions must
    // agree with the status in every row.
    EXPECT_EQ(condition.IsBattleEnd(), c.expected != BattleResultStatus::GameLooped);
    EXPECT_EQ(condition.IsGameClear(), c.expected == BattleResultStatus::GameClear);
    EXPECT_EQ(condition.IsGameOver(), c.expected == BattleResultStatus::GameOver);
}

const CardSetup kPlayable{Pile::Hand, Kind::Usable};
constexpr auto kNone = BattleResultStatus::Invalid;
constexpr auto kRunning = BattleResultStatus::GameLooped;
constexpr auto kClear = BattleResultStatus::GameClear;
constexpr auto kOver = BattleResultStatus::GameOver;

// The rows pin these rules. Targets are the starting enemies with the clear trigger; the win needs
// them all dead or gone, whatever other enemies still stand. With no such target at the start,
// every enemy must be dead or gone, and a living summon holds the win back even if it has the
// trigger. Locked, sabotage and excluded cards do not count as playable. A win that holds beats a
// forced loss, and a forced win beats a dead partner.
INSTANTIATE_TEST_SUITE_P(
    Table, BattleConditionTest,
    ::testing::Values(
        ConditionCase{"Running", {{true, Fate::Alive}}, false, {kPlayable}, kNone, kRunning},
        ConditionCase{
            "LastTargetAndPartnerDieTogether", {{true, Fate::Dead}}, true, {kPlayable}, kNone, kClear},
        ConditionCase{"LastTargetDiesWithOnlySabotageLeft",
                      {{true, Fate::Dead}},
                      false,
                      {{Pile::Deck, Kind::Sabotage}, {Pile::Hand, Kind::Sabotage}},
                      kNone,
                      kClear},
        ConditionCase{"OneTargetDeadOneRemovedAnOtherAlive",
                      {{true, Fate::Dead}, {true, Fate::Removed}, {false, Fate::Alive}},
                      false,
                      {kPlayable},
                      kNone,
                      kClear},
        ConditionCase{"OneTargetStillAlive",
                      {{true, Fate::Dead}, {true, Fate::Alive}},
                      false,
                      {kPlayable},
                      kNone,
                      kRunning},
        ConditionCase{"NoTargetsAndASummonAlive",
                      {{false, Fate::Dead}, {true, Fate::Alive, true}},
                      false,
                      {kPlayable},
                      kNone,
                      kRunning},
        ConditionCase{"NoTargetsAndEverySlotEmptyOrDead",
                      {{false, Fate::Dead}, {false, Fate::Removed}},
                      false,
                      {kPlayable},
                      kNone,
                      kClear},
        ConditionCase{"PartnerDead", {{true, Fate::Alive}}, true, {kPlayable}, kNone, kOver},
        ConditionCase{"AllThreePilesEmpty",
                      {{true, Fate::Alive}},
                      false,
                      {{Pile::Exclude, Kind::Usable}},
                      kNone,
                      kOver},
        ConditionCase{
            "OnePlayableCardInTheDiscardPile",
            {{true, Fate::Alive}},
            false,
            {{Pile::Deck, Kind::Locked}, {Pile::Hand, Kind::Sabotage}, {Pile::Cemetery, Kind::Usable}},
            kNone,
            kRunning},
        ConditionCase{
            "OnlyLockedAndSabotageCards",
            {{true, Fate::Alive}},
            false,
            {{Pile::Deck, Kind::Locked}, {Pile::Hand, Kind::Sabotage}, {Pile::Exclude, Kind::Usable}},
            kNone,
            kOver},
        ConditionCase{"ForcedLossWhileAWinHolds", {{true, Fate::Dead}}, false, {kPlayable}, kOver, kClear},
        ConditionCase{"ForcedLossAlone", {{true, Fate::Alive}}, false, {kPlayable}, kOver, kOver},
        ConditionCase{"ForcedWinAlone", {{true, Fate::Alive}}, true, {kPlayable}, kClear, kClear}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

// The answer is kept between asks but follows every change at once, also for a listener of the
// change that asks while it is announced.
class BattleConditionFollowsTheBattle : public BattleConditionTest {};

// Walks one battle through loss, recovery and win. Every change is followed by an ask, so an
// answer kept too long shows up as the previous status.
TEST_F(BattleConditionFollowsTheBattle, EachChangeShowsInTheNextAskEvenFromItsListeners) {
    auto enemy = MakeEnemy(0, true);
    AddCard({Pile::Hand, Kind::Usable});
    const BattleCardPtr card = context->Hand()[0];
    BattleConditionAction condition;
    condition.SetGameClearCondition({std::make_shared<EnemyGroupDestroyConditionData>(*context)});
    condition.SetGameOverCondition({std::make_shared<CardGroupZeroDefeatConditionData>(*context),
                                    std::make_shared<TokenDeathConditionData>(*context->Partner())});
    std::vector<BattleResultStatus> heard;
    const auto ask = [&] { heard.push_back(condition.CurrentBattleResultStatus()); };
    // Declared after condition, heard and ask, so it is destroyed before the objects its callbacks
    // refer to.
    Engine::CompositeDisposable listeners;
    // Asks on death alone, so the revival below adds nothing to heard.
    listeners.Add(context->Partner()->Health().IsAliveRP().Subscribe([&](bool alive) {
        if (!alive) ask();
    }));
    listeners.Add(context->Hand().ObserveRemove().Subscribe([&](const auto&) { ask(); }));
    // Subscribed after the enemy was placed, so the first replacement it hears is the clearing of
    // slot 0.
    listeners.Add(context->FieldEnemies().ObserveReplace().Subscribe([&](const auto&) { ask(); }));

    EXPECT_EQ(condition.CurrentBattleResultStatus(), kRunning);
    // Asked again with nothing changed in between: the repeated answer has to be the same.
    EXPECT_EQ(condition.CurrentBattleResultStatus(), kRunning);
    Kill(*context->Partner());
    EXPECT_EQ(condition.CurrentBattleResultStatus(), kOver);
    context->Partner()->Health().ForceSetHealth(5, nullptr);
    EXPECT_EQ(condition.CurrentBattleResultStatus(), kRunning) << "revived";

    // During this removal the card is in no pile yet, so the listener already hears the loss,
    // before the card reaches Exclude.
    context->Hand().Remove(card);
    context->Exclude().Add(card);
    EXPECT_EQ(condition.CurrentBattleResultStatus(), kOver) << "no card left in the three piles";
    // The card stays in Exclude as well; its place in the discard pile is what makes it count
    // again.
    context->Cemetery().Add(card);
    EXPECT_EQ(condition.CurrentBattleResultStatus(), kRunning);
    // No pile changes here, so the answer has to follow the card's own flag too.
    card->SetIsInvalid(true);
    EXPECT_EQ(condition.CurrentBattleResultStatus(), kOver) << "the last card locked";
    card->SetIsInvalid(false);
    EXPECT_EQ(condition.CurrentBattleResultStatus(), kRunning);

    Kill(*enemy);
    EXPECT_EQ(condition.CurrentBattleResultStatus(), kClear);
    enemy->Health().ForceSetHealth(5, nullptr);
    EXPECT_EQ(condition.CurrentBattleResultStatus(), kRunning);
    context->FieldEnemies().Set(0, nullptr);
    EXPECT_EQ(condition.CurrentBattleResultStatus(), kClear) << "the target left the field";

    // One entry each for the partner's death, the card leaving the hand and the enemy leaving its
    // slot. The enemy's death is not among them, because no listener watches its health.
    EXPECT_EQ(heard, (std::vector<BattleResultStatus>{kOver, kOver, kClear}));

    // A condition that reads something else is read at every ask.
    std::vector<std::string> log;
    auto probe = std::make_shared<ProbeCondition>("probe", &log);
    BattleConditionAction other;
    // An empty list of win conditions is registered but does not count as a win, so the result
    // rests on the probe.
    other.SetGameClearCondition({});
    other.SetGameOverCondition({probe});
    EXPECT_EQ(other.CurrentBattleResultStatus(), kRunning);
    probe->holds = true;
    EXPECT_EQ(other.CurrentBattleResultStatus(), kOver);
    // Exactly one reading per ask: the probe's change is announced nowhere, so a kept answer would
    // have missed it.
    EXPECT_EQ(log, (std::vector<std::string>{"probe:no", "probe:yes"}));
}

class BattleConditionLists : public BattleTest {};

// A missing list does not end the battle. The two log lines say that the clear condition and the
// game over condition are not registered, and they stand in the order in which the asks ran into
// them.
TEST_F(BattleConditionLists, AskedBeforeTheListsAreSetTheBattleRunsAndTheMissingListIsLogged) {
    BattleConditionAction condition;
    EXPECT_EQ(condition.CurrentBattleResultStatus(), BattleResultStatus::GameLooped);
    condition.SetGameClearCondition({});
    EXPECT_EQ(condition.CurrentBattleResultStatus(), BattleResultStatus::GameLooped);
    EXPECT_EQ(app.Log().Lines(),
              (std::vector<std::string>{"ゲームクリア条件が未登録です", "ゲームオーバー条件が未登録です"}));
    // With both lists set but empty nothing holds by itself, so the forced result decides.
    condition.SetForceCondition(BattleResultStatus::GameOver);
    condition.SetGameOverCondition({});
    EXPECT_EQ(condition.CurrentBattleResultStatus(), BattleResultStatus::GameOver);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
