/*
 * Runs enemy action orders against a small in-memory battle and checks the value they preview,
 * whom they reach when run and what they play on the way. Some tests build an order straight from
 * a hand-made record through Package; others fill the fixture's row vectors and let the enemy
 * thinking turn them into orders. In both styles Install comes first, because AddEnemy and Package
 * need the context it builds. Run then drives an order to its end, and the result is read from
 * health, status affects, the field slots or the recorded play requests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EnemyActionTestSupport.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/view/HeadlessViewSet.h"

namespace Zelt::App::Battle::Testing {
namespace {

using namespace TokenActionOrder;

// Adds shortcuts that skip the thinking step: an action record goes directly into a package, so a
// test can pick the order class itself, whatever Type the record holds.
class EnemyActionOrderTest : public EnemyActionTest {
protected:
    using MstActionPtr = std::shared_ptr<const EnemyAction>;

    // The record is not looked up in the action table. IDs inside it, such as BuffID or
    // SummonEnemyID, still resolve through the tables, so those rows must be in place before
    // Install.
    static MstActionPtr Record(EnemyAction::Fields fields) {
        return std::make_shared<const EnemyAction>(std::move(fields));
    }
    // Percent is in whole points, 100 meaning the enemy's plain attack power. The sacrifice tests
    // reuse this and overwrite Type.
    static EnemyAction::Fields Attack(std::string id, double powerPercent, Target target = Target::Player) {
        auto f = Action(std::move(id), ActionType::Attack, target);
        f.PowerPercent = powerPercent;
        return f;
    }
    // Passes the context and the enemy as raw pointers, so the package keeps neither alive; the
    // test that destroys an enemy before its order depends on this.
    EnemyActionOrder::Package Package(const EnemyPtr& enemy, MstActionPtr action, int executeIndex = 1) {
        return EnemyActionOrder::Package{context.get(), executeIndex, false, enemy.get(), std::move(action), nullptr};
    }
    // Starts the affect and drops the task without stepping a frame. Callers read the new power or
    // preview on the next line, so they count on the affect landing at once.
    void Apply(TokenOperator::Token& to, BuffType type, std::string value) {
        to.AddStatusAffectTask(std::make_shared<const Mst::Class::Buff>(BuffRow("b", type, std::move(value))),
                               nullptr, nullptr, StatusAffectedOption::None)
            .Forget();
    }
    int PartnerHp() const { return context->Partner()->Health().CurrentValue(); }
    // Reactions are recorded with index -1 and effects with 0 or more, so the negative test keeps
    // the timelines alone, in the order they were played.
    std::vector<std::string> Timelines() const {
        std::vector<std::string> names;
        for (const auto& request : PlayRequests()) {
            if (request.index < 0) names.push_back(request.name);
        }
        return names;
    }
};

// ---- previews ----

TEST_F(EnemyActionOrderTest, TheAttackPreviewIsBaseTimesPercentInDoubleWithTheSinglePrecisionRate) {
    // The preview rounds to the nearest whole number, but the rate is slightly under 1/100, so
    // exact halves fall below the half. The row 3 x 50% shows it: an exact 1.5 would give 2, while
    // 1.4999999 gives 1. The 10 x 150% row rules out plain truncation, as its product is also
    // slightly under 15 and still previews 15.
    Install();
    struct Case {
        int base;
        double percent;
        BuffType buff;
        const char* buffValue;
        int preview;
    };
    // The buff rows all start from 10 at 100 percent: attack up brings it to 15, attack down to
    // just under 7.5, and strength adds its value 3 for 13. InValid marks a row that gets no buff,
    // so its empty value is not used.
    const std::vector<Case> cases = {
        {5, 50, BuffType::InValid, "", 2},  // 2.4999999 with the single-precision rate
        {10, 150, BuffType::InValid, "", 15},
        {3, 50, BuffType::InValid, "", 1},  // 1.4999999
        {10, 100, BuffType::AttackUp, "1", 15},
        {10, 100, BuffType::AttackDown, "1", 7},  // 7.4999998, while the power value itself rounds to 8
        {10, 100, BuffType::Strength, "3", 13},
        {0, 100, BuffType::InValid, "", 0},
    };
    // The field has slots 0 to 3 and there are seven cases, so the slot wraps and later enemies
    // take the place of earlier ones. The local pointer keeps the current enemy alive for its
    // order.
    int slot = 0;
    for (const auto& c : cases) {
        auto enemy = AddEnemy(slot++ % 4, "pat", c.base);
        if (c.buff != BuffType::InValid) Apply(*enemy, c.buff, c.buffValue);
        EnemyAttackActionOrder order(Package(enemy, Record(Attack("hit", c.percent))));
        EXPECT_EQ(order.ReadOnlyPreviewValueRP().Value(), c.preview) << c.base << " x " << c.percent;
    }
}

// Goes through Think rather than Package, so the order under test is the one the thinking made and
// registered. The preview has to track buffs being added and removed, and then freeze once the
// order has run.
TEST_F(EnemyActionOrderTest, TheAttackPreviewFollowsTheEnemysPowerUntilTheOrderStarts) {
    actions = {Attack("hit", 100)};
    patterns = {Row("p_1", "pat", "hit", 1, Always())};
    Install();
    auto enemy = AddEnemy(0, "pat", 10);
    auto order = Think(enemy);
    ASSERT_TRUE(order);
    std::vector<int> previews;
    // Subscribing delivers the current value first, so the list opens with 10 before any buff is
    // applied. The four changes then add 15, 10, 7 and 10.
    auto watch = order->ReadOnlyPreviewValueRP().Subscribe([&](int value) { previews.push_back(value); });
    Apply(*enemy, BuffType::AttackUp, "1");
    EXPECT_EQ(order->ReadOnlyPreviewValueRP().Value(), 15);
    enemy->Container()->Remove(BuffType::AttackUp);
    EXPECT_EQ(order->ReadOnlyPreviewValueRP().Value(), 10);
    Apply(*enemy, BuffType::AttackDown, "1");
    EXPECT_EQ(order->ReadOnlyPreviewValueRP().Value(), 7);
    enemy->Container()->Remove(BuffType::AttackDown);
    EXPECT_EQ(previews, (std::vector<int>{10, 15, 10, 7, 10}));

    // Both buffs are gone by now, so the hit is worth 10 and takes the partner from 50 to 40.
    Run(*order);
    EXPECT_EQ(PartnerHp(), 40);
    Apply(*enemy, BuffType::AttackUp, "1");
    EXPECT_EQ(order->ReadOnlyPreviewValueRP().Value(), 10) << "a started order no longer follows";
}

// Three orders share one enemy at 100, 200 and 50 percent. A change of power must reach them in
// the order they were constructed, not in the order the test subscribed to them or by size.
TEST_F(EnemyActionOrderTest, AnEnemysAttackOrdersFollowItsPowerInTheOrderTheyWereMade) {
    Install();
    auto enemy = AddEnemy(0, "pat", 10);
    auto first = std::make_unique<EnemyAttackActionOrder>(Package(enemy, Record(Attack("a", 100))));
    auto second = std::make_unique<EnemyAttackActionOrder>(Package(enemy, Record(Attack("b", 200))));
    auto third = std::make_unique<EnemyAttackActionOrder>(Package(enemy, Record(Attack("c", 50))));
    std::vector<std::string> seen;
    auto watchFirst = first->ReadOnlyPreviewValueRP().Subscribe([&](int v) { seen.push_back("a" + std::to_string(v)); });
    auto watchThird = third->ReadOnlyPreviewValueRP().Subscribe([&](int v) { seen.push_back("c" + std::to_string(v)); });
    // Drops the values delivered on subscribing, so that the list holds just what the next change
    // of power causes.
    seen.clear();
    Apply(*enemy, BuffType::AttackUp, "1");
    // Power rises from 10 to 15: the first order shows 15, the third 7 because half of 15 falls
    // slightly under 7.5, and the second 30.
    EXPECT_EQ(seen, (std::vector<std::string>{"a15", "c7"}));
    EXPECT_EQ(second->ReadOnlyPreviewValueRP().Value(), 30);

    // An order that goes away while the others are told is skipped, and the rest still hear of it.
    auto dropSecond = first->ReadOnlyPreviewValueRP().Subscribe([&](int) { second.reset(); });
    seen.clear();
    enemy->Container()->Remove(BuffType::AttackUp);
    EXPECT_FALSE(second);
    EXPECT_EQ(seen, (std::vector<std::string>{"a10", "c5"}));

    // With the first two orders gone, the third must still follow the enemy: 10 lowered to three
    // quarters at 50 percent comes slightly under 3.75 and rounds to 4.
    first.reset();
    Apply(*enemy, BuffType::AttackDown, "1");
    EXPECT_EQ(third->ReadOnlyPreviewValueRP().Value(), 4);  // 3.7499999
}

TEST_F(EnemyActionOrderTest, AnAttackOrderOutlivingItsEnemyKeepsItsLastPreview) {
    Install();
    // The enemy is built by hand because AddEnemy would also store it in the field. That second
    // reference would keep it alive through the reset below, and the order would not outlive it.
    auto record = std::make_shared<const Mst::Class::Enemy>(Mst::Class::Enemy::Fields{});
    auto enemy = std::make_shared<TokenOperator::Enemy>(50, 50, 0, context.get(), 0, record, 0, true, nullptr);
    enemy->AttackPower().Add(8);
    auto order = std::make_unique<EnemyAttackActionOrder>(Package(enemy, Record(Attack("a", 100))));
    EXPECT_EQ(order->ReadOnlyPreviewValueRP().Value(), 8);
    enemy.reset();
    EXPECT_EQ(order->ReadOnlyPreviewValueRP().Value(), 8);
    order.reset();  // unlinks from nothing
}

TEST_F(EnemyActionOrderTest, BuffStealAndSelfDestructionPreviewTheBuffsFirstValue) {
    // Two ways to end up with a preview of 0 are told apart here. The row "weak" exists but its
    // value "x" is not a number, so MstBuff is set; "nope" has no row, so MstBuff is null.
    buffs = {BuffRow("atk_up", BuffType::AttackUp, "3"), BuffRow("weak", BuffType::AttackDown, "x")};
    Install();
    auto enemy = AddEnemy(0, "pat");
    struct Case {
        ActionType type;
        const char* buffID;
        int preview;
    };
    for (const auto& c : {Case{ActionType::BuffDebuff, "atk_up", 3}, Case{ActionType::Steal, "atk_up", 3},
                          Case{ActionType::SelfDestruction, "atk_up", 3}, Case{ActionType::BuffDebuff, "weak", 0},
                          Case{ActionType::BuffDebuff, "nope", 0}}) {
        auto f = Action("act", c.type);
        f.BuffID = c.buffID;
        auto package = Package(enemy, Record(f));
        std::shared_ptr<EnemyActionOrder> order;
        // MstBuff is read through the concrete type before the pointer is widened to the base
        // order that the shared preview check uses.
        if (c.type == ActionType::BuffDebuff) {
            auto buff = std::make_shared<EnemyBuffActionOrder>(package);
            EXPECT_EQ(buff->MstBuff() != nullptr, std::string(c.buffID) != "nope") << c.buffID;
            order = buff;
        } else if (c.type == ActionType::Steal) {
            order = std::make_shared<EnemyStealActionOrder>(package);
        } else {
            order = std::make_shared<EnemySelfDestructionActionOrder>(package);
        }
        EXPECT_EQ(order->ReadOnlyPreviewValueRP().Value(), c.preview) << c.buffID;
    }
    // A missing buff row is logged, not thrown: the order is still constructed and can be asked
    // for its preview.
    EXPECT_TRUE(sink.Contains("<color=red>マスターデータ取得失敗：バフ[nope]</color>"));
}

// ---- running ----

TEST_F(EnemyActionOrderTest, AnAttackOnSelfHitsTheEnemyAndEveryOtherTargetHitsThePartner) {
    Install();
    struct Case {
        Target target;
        int enemyHp;
        int partnerHp;
    };
    // An attack of 6 takes 50 to 44 on whichever side is hit. Self is the one target that turns
    // the blow on the enemy; even Invalid falls through to the partner instead of failing, unlike
    // the heal order below.
    for (const auto& c : {Case{Target::Self, 44, 50}, Case{Target::Player, 50, 44}, Case{Target::AllEnemy, 50, 44},
                          Case{Target::RandomEnemy, 50, 44}, Case{Target::Invalid, 50, 44}}) {
        // The partner is shared by all the cases, so it is healed back first. Healing stops at the
        // maximum: 44 plus 50 gives 50 again.
        context->Partner()->Health().TakeHeal(50);
        auto enemy = AddEnemy(0, "pat", 6);
        EnemyAttackActionOrder order(Package(enemy, Record(Attack("hit", 100, c.target))));
        Run(order);
        EXPECT_EQ(enemy->Health().CurrentValue(), c.enemyHp) << static_cast<int>(c.target);
        EXPECT_EQ(PartnerHp(), c.partnerHp) << static_cast<int>(c.target);
    }
}

TEST_F(EnemyActionOrderTest, PercentHealsRoundHalvesToEven) {
    using Heal = EnemyAction::HealType;
    struct Case {
        int max;
        Heal type;
        int value;
        int amount;
    };
    // The halves go both ways, which tells rounding to even from rounding up: 5 percent of 50 is
    // 2.5 and gives 2, 5 percent of 30 is 1.5 and gives 2, 10 percent of 45 is 4.5 and gives 4, 5
    // percent of 70 is 3.5 and gives 4. A fixed heal ignores the maximum.
    for (const auto& c : {Case{50, Heal::Percent, 5, 2}, Case{30, Heal::Percent, 5, 2}, Case{45, Heal::Percent, 10, 4},
                          Case{70, Heal::Percent, 5, 4}, Case{40, Heal::Percent, 25, 10}, Case{50, Heal::Fixed, 7, 7}}) {
        EXPECT_EQ(EnemyHealActionOrder::HealAmount(c.max, c.type, c.value), c.amount) << c.max << " " << c.value;
    }
    // A heal type outside the enum throws instead of healing by 0.
    EXPECT_THROW(EnemyHealActionOrder::HealAmount(50, static_cast<Heal>(5), 1), Engine::NotSupportedError);

    Install();
    // Both enemies and the partner start well below their maximum, so no heal in this test is cut
    // short and the sums below stay exact.
    auto healer = AddEnemy(0, "pat", 0, 50, 20);
    auto friendOne = AddEnemy(1, "pat", 0, 50, 10);
    context->Partner()->Health().ForceSetHealth(30, &TokenOperator::EmptyToken::Instance());
    auto heal = [&](Target target, Heal type, int value) {
        auto f = Action("heal", ActionType::Heal, target);
        f.Heal = type;
        f.HealValue = value;
        EnemyHealActionOrder order(Package(healer, Record(f)));
        Run(order);
    };
    heal(Target::Self, Heal::Fixed, 7);
    EXPECT_EQ(healer->Health().CurrentValue(), 27);
    // The percentage is taken of the maximum health, not the current one: 10 percent of 50 adds 5
    // to each enemy, the healer included, giving 27 to 32 and 10 to 15.
    heal(Target::AllEnemy, Heal::Percent, 10);
    EXPECT_EQ(healer->Health().CurrentValue(), 32);
    EXPECT_EQ(friendOne->Health().CurrentValue(), 15);
    heal(Target::Player, Heal::Fixed, 5);
    EXPECT_EQ(PartnerHp(), 35);

    // A bad target surfaces through the task. ExecuteAsync returns normally with the task already
    // done, no frame being stepped, and the error is thrown when Result is read.
    auto bad = Action("heal", ActionType::Heal, Target::Invalid);
    EnemyHealActionOrder order(Package(healer, Record(bad)));
    auto task = order.ExecuteAsync();
    ASSERT_TRUE(task.IsDone());
    EXPECT_THROW(task.Result(), Engine::ArgumentOutOfRangeError);
}

TEST_F(EnemyActionOrderTest, BuffCureAndReleaseReachTheirReceivers) {
    buffs = {BuffRow("atk_up", BuffType::AttackUp, "1")};
    Install();
    // This local set hides the fixture's member of the same name, which Install has already set
    // up; the PendingCount check below reads this one.
    View::HeadlessViewSet views;
    views.Setup(*context);
    auto self = AddEnemy(0, "pat");
    auto other = AddEnemy(2, "pat");
    auto order = [&](ActionType type, Target target) {
        auto f = Action("act", type, target);
        f.BuffID = "atk_up";
        auto package = Package(self, Record(f));
        // Each branch converts to the base pointer explicitly, because a lambda with a deduced
        // return type needs the same type from every return.
        switch (type) {
            case ActionType::BuffDebuff:
                return std::shared_ptr<EnemyActionOrder>(std::make_shared<EnemyBuffActionOrder>(package));
            case ActionType::Cure:
                return std::shared_ptr<EnemyActionOrder>(std::make_shared<EnemyCureActionOrder>(package));
            default:
                return std::shared_ptr<EnemyActionOrder>(std::make_shared<EnemyReleaseActionOrder>(package));
        }
    };
    // The temporary pointer lives until the end of the full statement, so the order stays alive
    // while Run steps its frames.
    Run(*order(ActionType::BuffDebuff, Target::AllEnemy));
    EXPECT_TRUE(self->StatusAffect().HasAffect(BuffType::AttackUp));
    EXPECT_TRUE(other->StatusAffect().HasAffect(BuffType::AttackUp));
    Run(*order(ActionType::BuffDebuff, Target::Player));
    EXPECT_TRUE(context->Partner()->StatusAffect().HasAffect(BuffType::AttackUp));
    EXPECT_EQ(views.PendingCount(), 0);

    // The other enemy now holds poison on top of attack up. Cure must take the poison and leave
    // attack up, while Release aimed at Self must take attack up from the acting enemy and leave
    // the other one's alone.
    Apply(*other, BuffType::Poison, "2");
    Run(*order(ActionType::Cure, Target::AllEnemy));
    EXPECT_FALSE(other->StatusAffect().HasAffect(BuffType::Poison));
    EXPECT_TRUE(other->StatusAffect().HasAffect(BuffType::AttackUp));
    Run(*order(ActionType::Release, Target::Self));
    EXPECT_FALSE(self->StatusAffect().HasAffect(BuffType::AttackUp));
    EXPECT_TRUE(other->StatusAffect().HasAffect(BuffType::AttackUp));
}

TEST_F(EnemyActionOrderTest, ASummonPicksItsSlotByTheNeighbours) {
    // The summoned enemy comes from the Enemy table by its ID, so its row has to be there before
    // Install publishes the tables.
    Mst::Class::Enemy::Fields imp{};
    imp.ID = "imp";
    imp.BaseHP = 5;
    enemies = {imp};
    Install();
    struct Spawned {
        EnemyPtr enemy;
        std::string effectId;
    };
    std::vector<Spawned> spawned;
    auto watchSpawn = spawn->OnSpawnEnemyAsObservable().Subscribe(
        [&](const SpawnEnemyEvent& e) { spawned.push_back({std::get<0>(e), std::get<1>(e)}); });
    struct Case {
        const char* what;
        std::vector<int> taken;  // the first is the summoner
        const char* position;
        int slot;                // -1: skipped
    };
    // A free slot is used as asked. If it is taken, the last slot tries the one below and
    // otherwise replaces its occupant, while the other taken slots shown try the one above and
    // otherwise give up. So "3" with 3 taken goes to 2, with 3 and 2 taken it goes to 3, and "1"
    // with 1 and 2 taken is skipped. Text that is no number or is out of range is skipped too.
    const std::vector<Case> cases = {
        {"free slot", {0}, "2", 2},
        {"last slot taken, below free", {3}, "3", 2},
        {"last slot and below taken: replaced", {3, 2}, "3", 3},
        {"taken, above free", {0}, "0", 1},
        {"taken, above taken: skipped", {1, 2}, "1", -1},
        {"not a slot number", {0}, "x", -1},
        {"outside the field", {0}, "4", -1},
    };
    for (const auto& c : cases) {
        // Enemies left from the previous case would count as neighbours and change the chosen
        // slot, so the field is emptied for each case.
        for (int i = 0; i < 4; ++i) context->FieldEnemies().Set(i, nullptr);
        spawned.clear();
        EnemyPtr summoner;
        for (int slot : c.taken) {
            auto enemy = AddEnemy(slot, "pat");
            if (!summoner) summoner = enemy;
        }
        auto f = Action("call", ActionType::Summon);
        f.SummonEnemyID = "imp";
        f.SummonPosition = c.position;
        EnemySummonActionOrder order(Package(summoner, Record(f)));
        Run(order);
        // A skipped summon is not an error: the order runs to its end and no spawn event is sent.
        if (c.slot < 0) {
            EXPECT_TRUE(spawned.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(spawned.size(), 1u) << c.what;
        EXPECT_EQ(spawned[0].enemy->MstEnemy()->ID().Str(), "imp");
        EXPECT_EQ(spawned[0].enemy->SpawnIndex(), c.slot) << c.what;
        EXPECT_EQ(context->FieldEnemies()[c.slot], spawned[0].enemy) << c.what;
        EXPECT_EQ(spawned[0].enemy->TargetPriority, 0);
        EXPECT_EQ(spawned[0].effectId, "Effects/Summon_1") << "the summon plays the entry effect of its row";
        EXPECT_TRUE(spawned[0].enemy->IsPlayEntrySE);
    }
}

TEST_F(EnemyActionOrderTest, AddedCardsGoToTheirPileWithTheDeckShuffled) {
    for (const char* id : {"thorn", "burn"}) {
        // Rows are needed for both cards, since the order makes them from the IDs in its AddCardID
        // text.
        Mst::Class::Card::Fields card{};
        card.ID = id;
        cards.push_back(card);
    }
    Install();
    struct Made {
        BattleCardPtr card;
        ToMovePointType point;
    };
    std::vector<Made> made;
    auto watchMake = cardMake->OnCardMakeAsObservable().Subscribe(
        [&](const CardMakeAction::CardMakeEvent& e) { made.push_back({std::get<0>(e), std::get<2>(e)}); });
    std::vector<BattleCardList::ShuffleTiming> shuffles;
    auto watchShuffle = context->Deck().OnShuffleAsObservable().Subscribe(
        [&](BattleCardList::ShuffleTiming timing) { shuffles.push_back(timing); });
    auto enemy = AddEnemy(0, "pat");
    using Entry = EnemyAction::CardEntryPointType;
    // No frame is stepped here, so the cards must be made within the ExecuteAsync call itself. The
    // IDs are a comma-separated list and a repeated ID counts again: "thorn,thorn" makes two cards
    // and two shuffles.
    auto add = [&](Entry entry, const char* ids) {
        auto f = Action("add", ActionType::AddCard);
        f.AddCardID = ids;
        f.CardEntryPoint = entry;
        auto order = std::make_shared<EnemyAddCardActionOrder>(Package(enemy, Record(f)));
        return order->ExecuteAsync();
    };
    auto deck = add(Entry::Deck, "thorn,thorn");
    ASSERT_TRUE(deck.IsDone());
    auto hand = add(Entry::Hand, "burn");
    ASSERT_TRUE(hand.IsDone());
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].card->CardData()->CardID(), "thorn");
    EXPECT_EQ(made[0].point, ToMovePointType::Deck);
    EXPECT_EQ(made[1].point, ToMovePointType::Deck);
    // Level 0 makes a card of the base level, and the record's cost is kept.
    EXPECT_EQ(made[0].card->CardData()->Level(), Save::Parameter::CardData::k_baseLevel);
    // The expected cost is taken from a card made directly at level 0, so the check does not
    // depend on a particular number in the row.
    BattleCardPtr probe;
    ASSERT_TRUE(cardMake->TryMakeInstantBattleCardData("thorn", 0, probe));
    EXPECT_EQ(made[0].card->Cost(), probe->Cost());
    EXPECT_EQ(made[2].card->CardData()->CardID(), "burn");
    EXPECT_EQ(made[2].point, ToMovePointType::Hand);
    EXPECT_TRUE(context->Hand().Contains(*made[2].card));
    // Each card into the deck shuffles it; the one into the hand does not.
    EXPECT_EQ(shuffles, (std::vector<BattleCardList::ShuffleTiming>(2, BattleCardList::ShuffleTiming::CardMake)));

    // With no IDs there is nothing to place and the invalid entry point does no harm. The same
    // entry point with one card fails, and again the error waits in the task until Result is read.
    auto none = add(Entry::Invalid, "");
    EXPECT_NO_THROW(none.Result());
    auto bad = add(Entry::Invalid, "thorn");
    EXPECT_THROW(bad.Result(), Engine::NotSupportedError);
}

TEST_F(EnemyActionOrderTest, APatternsReactionPlaysOnceElseEachActionPlaysItsOwn) {
    // The None type leaves the reaction as the thing to observe. Install makes a timeline named
    // after each group, so the expected names below are the group IDs themselves.
    auto act = [](std::string id, std::string reaction) {
        auto f = Action(id, ActionType::None);
        f.EnemyReactionGroupID = reaction;
        return f;
    };
    actions = {act("a", "rx_a"), act("b", "rx_b"), act("c", "rx_c")};
    // The first pattern has a reaction group of its own, which must play once in place of the
    // three action reactions. The second has none, so each of its actions plays its own.
    patterns = {Row("p_1", "with", "a,b,c", 1, Always(), {Var::Invalid, Op::Invalid, ""}, "rx_pattern"),
                Row("q_1", "without", "a,b,c", 1, Always())};
    Install();
    for (const auto& [pattern, expected] :
         {std::pair<std::string, std::vector<std::string>>{"with", {"rx_pattern"}},
          std::pair<std::string, std::vector<std::string>>{"without", {"rx_a", "rx_b", "rx_c"}}}) {
        PlayRequests().clear();
        // Orders of the previous pattern would otherwise still be in the sequence and be run along
        // with the new ones.
        sequence->ClearActionOrders();
        auto enemy = AddEnemy(0, pattern);
        std::vector<TokenOperator::EnemyActionEvent> started;
        auto watch = enemy->OnEnemyActionAsObservable().Subscribe([&](const auto& e) { started.push_back(e); });
        ASSERT_TRUE(thinking->RegisterEnemyAction(enemy, false));
        // The loop walks a copy, so it stays valid even if running an order changes the slot.
        // Registering with false puts the orders in slot 1; with true, as in the escape test, they
        // go to slot 0.
        for (const auto& order : std::vector(sequence->Slot(1))) Run(*order);
        EXPECT_EQ(Timelines(), expected) << pattern;
        ASSERT_EQ(started.size(), 3u);
        // The third element of the event is set for the first action of the choice and clear for
        // the second.
        EXPECT_TRUE(std::get<2>(started[0]));
        EXPECT_FALSE(std::get<2>(started[1]));
        EXPECT_TRUE(turnStart->IsExecute());
    }
}

TEST_F(EnemyActionOrderTest, AnOrderOfADeadEnemyOrADeadPartnerDoesNothing) {
    actions = {Attack("hit", 100)};
    patterns = {Row("p_1", "pat", "hit", 1, Always())};
    Install();
    for (bool partnerDies : {false, true}) {
        context->Partner()->Health().TakeHeal(50);
        auto enemy = AddEnemy(0, "pat", 5);
        sequence->ClearActionOrders();
        auto order = Think(enemy);
        int removes = 0;
        auto watch = order->OnRemoveAsObservable().Subscribe([&](Engine::Unit) { ++removes; });
        // Cleared after the thinking, so that whatever is recorded from here on comes from running
        // the order.
        PlayRequests().clear();
        // The casts give both sides of the conditional the common base type; a partner and an
        // enemy reference have no common type by themselves.
        auto& victim = partnerDies ? static_cast<TokenOperator::Token&>(*context->Partner())
                                   : static_cast<TokenOperator::Token&>(*enemy);
        victim.Health().ForceSetHealth(0, &TokenOperator::EmptyToken::Instance());
        // Read after the death, so it is 0 when the partner is the victim and 50 when the enemy
        // is. Either way running the order must not move it.
        const int hp = PartnerHp();
        Run(*order);
        EXPECT_EQ(removes, 0) << partnerDies;
        EXPECT_TRUE(PlayRequests().empty()) << partnerDies;
        EXPECT_EQ(PartnerHp(), hp) << partnerDies;
    }
}

// An escaped enemy is destroyed, not dead, and its other orders of the same slot are still there.
TEST_F(EnemyActionOrderTest, OrdersOfAnEnemyThatEscapedDoNothing) {
    // One pattern row with two actions gives two orders in the same slot: the first takes the
    // enemy off the field while the second is still waiting.
    actions = {Action("flee", ActionType::Escape), Attack("hit", 100)};
    patterns = {Row("p_1", "pat", "flee,hit", 1, Always())};
    Install();
    auto enemy = AddEnemy(1, "pat", 9);
    ASSERT_TRUE(thinking->RegisterEnemyAction(enemy, true));
    // This copy holds both orders, so the second can still be run after the enemy has left.
    const auto orders = sequence->Slot(0);
    ASSERT_EQ(orders.size(), 2u);
    int removes = 0;
    auto watch = enemy->LatestNextActionOrders[1]->OnRemoveAsObservable().Subscribe([&](Engine::Unit) { ++removes; });

    Run(*orders[0], 90);
    EXPECT_FALSE(context->FieldEnemies()[1]);
    EXPECT_FALSE(enemy->IsDead());
    // The enemy is not dead, so a check on death alone would let this attack through and leave the
    // partner at 41 instead of 50.
    Run(*orders[1]);
    EXPECT_EQ(PartnerHp(), 50);
    EXPECT_EQ(removes, 0);
}

TEST_F(EnemyActionOrderTest, TheLastEnemyAliveSacrificesNobodyAndDoesNotAttack) {
    Install();
    // No other enemy is on the field, so there is nobody to give up. The preview still shows the
    // full 8, and it is the run that ends without a blow.
    auto enemy = AddEnemy(0, "pat", 8);
    auto f = Attack("offer", 100);
    f.Type = ActionType::Sacrifice;
    EnemySacrificeActionOrder order(Package(enemy, Record(f)));
    EXPECT_EQ(order.ReadOnlyPreviewValueRP().Value(), 8);
    PlayRequests().clear();
    Run(order);
    EXPECT_EQ(PartnerHp(), 50);
    for (const auto& request : PlayRequests()) EXPECT_NE(request.name, "Sacrifice");
}

TEST_F(EnemyActionOrderTest, ASacrificeDefeatsAnotherEnemyThenAttacks) {
    Install();
    auto enemy = AddEnemy(0, "pat", 8);
    auto victim = AddEnemy(2, "pat");
    auto bystander = AddEnemy(3, "pat");
    // A dead enemy must not be chosen. With the acting enemy excluded as well, slot 2 is the one
    // candidate left, which makes the outcome certain.
    bystander->Health().ForceSetHealth(0, &TokenOperator::EmptyToken::Instance());
    auto f = Attack("offer", 100);
    f.Type = ActionType::Sacrifice;
    EnemySacrificeActionOrder order(Package(enemy, Record(f)));
    PlayRequests().clear();
    Run(order);
    EXPECT_TRUE(victim->IsDead());
    EXPECT_FALSE(enemy->IsDead());
    EXPECT_EQ(PartnerHp(), 42);
    std::vector<std::pair<const TokenOperator::Token*, int>> effects;
    for (const auto& request : PlayRequests()) {
        if (request.name == "Sacrifice") effects.emplace_back(request.token, request.index);
    }
    // The order of the effects matters: index 2 on the acting enemy first, then index 0 on the
    // victim. The attack of 8 accounts for the partner's 42.
    EXPECT_EQ(effects, (std::vector<std::pair<const TokenOperator::Token*, int>>{{enemy.get(), 2}, {victim.get(), 0}}));
}

TEST_F(EnemyActionOrderTest, ASelfDestructionBuffsThePartnerAndDefeatsTheEnemy) {
    buffs = {BuffRow("burn", BuffType::Poison, "4")};
    Install();
    auto enemy = AddEnemy(0, "pat");
    // A second living enemy stays on the field after the first one defeats itself.
    AddEnemy(1, "pat");
    auto f = Action("boom", ActionType::SelfDestruction);
    f.BuffID = "burn";
    EnemySelfDestructionActionOrder order(Package(enemy, Record(f)));
    EXPECT_EQ(order.ReadOnlyPreviewValueRP().Value(), 4);
    PlayRequests().clear();
    Run(order);
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_TRUE(context->Partner()->StatusAffect().HasAffect(BuffType::Poison));
    std::vector<int> indexes;
    for (const auto& request : PlayRequests()) {
        if (request.name == "SpecialDamage") indexes.push_back(request.index);
    }
    // Both SpecialDamage effects must play, index 0 before index 1.
    EXPECT_EQ(indexes, (std::vector<int>{0, 1}));
}

TEST_F(EnemyActionOrderTest, EveryTypeGetsItsOrderClassAndAnUnknownTypeIsAnError) {
    Install();
    auto enemy = AddEnemy(0, "pat");
    // InValid is not an error: it gets the plain base order. That sets it apart from a value with
    // no order class, tested at the end.
    const std::vector<std::pair<ActionType, std::string>> cases = {
        {ActionType::InValid, "EnemyActionOrder"},
        {ActionType::None, "EnemyNoneActionOrder"},
        {ActionType::Charge, "EnemyChargeActionOrder"},
        {ActionType::Attack, "EnemyAttackActionOrder"},
        {ActionType::LifeDrain, "EnemyLifeDrainActionOrder"},
        {ActionType::ArmorPenetration, "EnemyArmorPenetrationActionOrder"},
        {ActionType::Sacrifice, "EnemySacrificeActionOrder"},
        {ActionType::Heal, "EnemyHealActionOrder"},
        {ActionType::BuffDebuff, "EnemyBuffActionOrder"},
        {ActionType::AddCard, "EnemyAddCardActionOrder"},
        {ActionType::Summon, "EnemySummonActionOrder"},
        {ActionType::Cure, "EnemyCureActionOrder"},
        {ActionType::Release, "EnemyReleaseActionOrder"},
        {ActionType::Escape, "EnemyEscapeActionOrder"},
        {ActionType::Steal, "EnemyStealActionOrder"},
        {ActionType::SelfDestruction, "EnemySelfDestructionActionOrder"},
    };
    // Each type gets a pattern of its own, so choosing the pattern chooses the class: case 0 uses
    // act_a, p_a and pat_0, case 15 uses act_p, p_p and pat_15.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        actions.push_back(Action("act_" + std::string(1, static_cast<char>('a' + i)), cases[i].first));
        patterns.push_back(Row("p_" + std::string(1, static_cast<char>('a' + i)), "pat_" + std::to_string(i),
                               actions.back().ID.Str(), 1, Always()));
    }
    actions.push_back(Action("act_z", static_cast<ActionType>(15)));
    patterns.push_back(Row("p_z", "pat_bad", "act_z", 1, Always()));
    // The rows were added after the first Install, so the tables have to be published again; this
    // also starts a new battle with a new context.
    Install();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        sequence->ClearActionOrders();
        auto e = AddEnemy(0, "pat_" + std::to_string(i));
        auto order = Think(e);
        ASSERT_TRUE(order);
        EXPECT_EQ(order->ToString(), "Zelt.App.Battle.TokenActionOrder." + cases[i].second);
    }
    auto bad = AddEnemy(1, "pat_bad");
    // The failure comes while the thinking creates the order, before anything is run.
    EXPECT_THROW(thinking->RegisterEnemyAction(bad, false), Engine::ArgumentOutOfRangeError);
    EXPECT_TRUE(enemy);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
