/*
 * Runs card ability records in a small battle and checks when their effect arrives: at once, only
 * if a condition holds, or later through a hook on card uses, heals, discards or turn changes. The
 * fixture files the buff, damage and draw abilities and counts what the tokens publish, so the
 * tests judge by events, protection and card counts rather than by the abilities' inner state.
 * Several tests first set up a hook with Run and then play a card with Use, or start or end a
 * turn, to set it off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AbilityTestSupport.h"
#include "battle/abilities/card/UsingBuffDebuffCardAbility.h"
#include "battle/abilities/card/UsingDamageCardAbility.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/CardMoveActions.h"

namespace Zelt::App::Battle::Testing {
namespace {

using TokenOperator::Token;
using BuffType = Mst::Class::Buff::BuffType;

class ReTriggerAbilityTest : public AbilityBattleTest {
protected:
    ReTriggerAbilityTest() {
        AddAbility(std::make_shared<CardAbility::UsingBuffDebuffCardAbility>(container));
        AddAbility(std::make_shared<CardAbility::UsingDamageCardAbility>(*context, container));
        AddAbility(std::make_shared<CardAbility::UsingDrawCardAbility>(container));
        views.Setup(*context);
        // These event sources belong to the Token class and not to one battle, and both handlers
        // capture this, so the destructor disposes them before the fixture's members go.
        subscriptions.Add(Token::OnAnyStatusAffectAsObservable().Subscribe([this](const TokenOperator::StatusAffectEvent& e) {
            ++applications;
            if (std::get<0>(e)) ++waited;
        }));
        subscriptions.Add(Token::OnAnyDamagedAsObservable().Subscribe([this](const TokenOperator::DamagedEvent& e) {
            hits.push_back(std::get<1>(e));
        }));
        discard = std::make_shared<CardDiscardAction>(*cemetery);
        context->Register(discard);
        context->Energy().SetEnergy(99);
    }
    std::shared_ptr<CardDiscardAction> discard;
    ~ReTriggerAbilityTest() override { subscriptions.Dispose(); }

    // Reads 0 for a token without a container as well as for one without the affect, so a 0 does
    // not tell the two apart.
    int Protection(Token& token) {
        StatusAffects::StatusAffectBase* affect = nullptr;
        if (!token.Container() || !token.Container()->TryGetAffect(BuffType::Protection, affect)) return 0;
        return affect->ReadOnlyEffectValueInt().Value();
    }
    int PartnerProtection() { return Protection(*context->Partner()); }
    // Clears the per-turn data before the turn start action runs, then drives that action to its
    // end. A failed ASSERT leaves only this helper, and the calling test goes on.
    void StartTurn() {
        context->ResetTurnDataAll();
        auto start = turnStart->ExecuteAsync();
        ASSERT_TRUE(Finish(start));
    }
    // Without arguments the record has no condition and no life and aims at the player. Each
    // application of it adds 5 protection, the step the expected values below are built on.
    CardAbilityRecordPtr Buff(Secondary secondary = Secondary::InValid, std::string value = {},
                              ATarget target = ATarget::Player, Life life = Life::InValid, std::string lifeValue = {}) {
        return MakeRecord({.id = "buff", .type = AType::BuffDebuff, .target = target, .effectValue = "prot",
                           .secondary = secondary, .secondaryValue = std::move(value), .life = life,
                           .lifeValue = std::move(lifeValue)});
    }

    View::HeadlessViewSet views;
    Engine::CompositeDisposable subscriptions;
    int applications = 0;
    int waited = 0;
    std::vector<Token*> hits;
};

// ---- the buff base ----

TEST_F(ReTriggerAbilityTest, OnlyACardOfBuffsWaitsForItsEffectsToBeShown) {
    auto buff = Buff();
    auto damage = MakeRecord({.id = "d", .type = AType::Damage, .target = ATarget::Player, .effectValue = "0"});
    // Only the card differs between the cases: the record run is the same single buff, hence one
    // application each time, and waited depends on the card's other records.
    struct Case {
        const char* what;
        BattleCardPtr card;
        int waited;
    };
    for (const auto& c : std::vector<Case>{{"two buffs", MakeCard("spl", {buff, buff}, false), 1},
                                           {"a buff beside a damage", MakeCard("spl", {buff, damage}, false), 0},
                                           {"a special card", nullptr, 0}}) {
        // The counters start anew for each case but the protection does not, so three applications
        // of 5 give the 15 checked at the end.
        applications = waited = 0;
        Run(buff, c.card);
        EXPECT_EQ(applications, 1) << c.what;
        EXPECT_EQ(waited, c.waited) << c.what;
    }
    EXPECT_EQ(PartnerProtection(), 15);
}

TEST_F(ReTriggerAbilityTest, AnAllEnemyDebuffReachesEveryLivingEnemyAndADecidedBattleAppliesNothing) {
    std::vector<Token*> enemies{AddEnemy("a"), AddEnemy("b"), AddEnemy("c")};
    auto debuff = MakeRecord({.id = "w", .type = AType::BuffDebuff, .target = ATarget::AllEnemy, .effectValue = "soft"});
    Run(debuff, nullptr);
    for (Token* enemy : enemies) EXPECT_TRUE(enemy->StatusAffect().HasAffect(BuffType::Softening)) << enemy->Name();

    applications = 0;
    condition->SetForceCondition(BattleResultStatus::GameClear);
    Run(Buff(), nullptr);
    EXPECT_EQ(applications, 0);
}

// ---- the buff re-triggers ----

TEST_F(ReTriggerAbilityTest, ProtectionEmptyAppliesOnlyWithoutProtection) {
    auto gated = Buff(Secondary::PlayerProtectionEmpty);
    Run(gated, nullptr);
    EXPECT_EQ(PartnerProtection(), 5);
    // The 5 from the first run are still there, so the gate is closed; an ungated buff would have
    // reached 10.
    Run(gated, nullptr);
    EXPECT_EQ(PartnerProtection(), 5) << "skipped whatever the amount";
}

TEST_F(ReTriggerAbilityTest, EnemyNextAttackAppliesOnlyWhileTheFocusedEnemyMeansToAttack) {
    auto* enemy = static_cast<TokenOperator::Enemy*>(AddEnemy("a"));
    FocusEnemy(enemy);
    // The condition is looked at when the record runs and a refused run is not kept for later: the
    // third run gives 5, not 10 or 15.
    auto gated = Buff(Secondary::EnemyNextAttack);
    Run(gated, nullptr);
    EXPECT_EQ(PartnerProtection(), 0) << "nothing announced";
    Announce(enemy, false);
    Run(gated, nullptr);
    EXPECT_EQ(PartnerProtection(), 0) << "a heal of its own";
    Announce(enemy, true);
    Run(gated, nullptr);
    EXPECT_EQ(PartnerProtection(), 5);
}

TEST_F(ReTriggerAbilityTest, EveryCardUsingSkipsItsOwnUseThenAppliesAtEveryLaterUse) {
    Use(MakeCard("free", {Buff(Secondary::EveryCardUsing)}));
    EXPECT_EQ(PartnerProtection(), 0);
    std::vector<int> after;
    for (int i = 0; i < 3; ++i) {
        // This card has no records, so each step of 5 can come only from the hook.
        Use(MakeCard("free", {}));
        after.push_back(PartnerProtection());
    }
    EXPECT_EQ(after, (std::vector<int>{5, 10, 15}));
}

TEST_F(ReTriggerAbilityTest, NextPlayerTurnAppliesAtTheNextTurnStartOnly) {
    Run(Buff(Secondary::NextPlayerTurn), nullptr);
    EXPECT_EQ(PartnerProtection(), 0);
    StartTurn();
    EXPECT_EQ(PartnerProtection(), 5);
    StartTurn();
    EXPECT_EQ(PartnerProtection(), 5);
}

TEST_F(ReTriggerAbilityTest, EveryPlayerTurnEndForOneTurnAppliesOnceAtTheEndOfTheTurnOfUse) {
    // A life of one turn counts the turn of use itself, so the first turn end both applies the
    // buff and is the last one to do so.
    Run(Buff(Secondary::EveryPlayerTurnEnd, {}, ATarget::Player, Life::TurnCount, "1"), nullptr);
    EXPECT_EQ(applications, 0);
    EndTurn();
    EXPECT_EQ(applications, 1);
    EndTurn();
    EXPECT_EQ(applications, 1);
}

TEST_F(ReTriggerAbilityTest, DrawCategorySelfLooksAtTheCardsOwnDrawThisTurn) {
    auto drawOne = MakeRecord({.id = "d1", .type = AType::Draw, .effectValue = "1"});
    auto gatedBuff = Buff(Secondary::DrawCardCategorySelf, "Spell");
    context->Deck().Add(MakeCard("spl", {}, false));
    // The draw record stands before the buff, so the only card in the deck, a spell, has been
    // drawn by the time the gate asks for one.
    auto drawer = MakeCard("free", {drawOne, gatedBuff});
    Use(drawer);
    EXPECT_EQ(PartnerProtection(), 5);
    auto lone = MakeCard("free", {gatedBuff});
    // Still the same turn, with no reset in between: the other card's spell draw does not open
    // this card's gate.
    Use(lone);
    EXPECT_EQ(PartnerProtection(), 5) << "a card that drew nothing this turn";
}

// ---- the draw ability ----

TEST_F(ReTriggerAbilityTest, ACategoryGatedDrawFollowsTheCardsPreviousDraw) {
    auto drawOne = MakeRecord({.id = "d1", .type = AType::Draw, .effectValue = "1"});
    auto gated = MakeRecord({.id = "g", .type = AType::Draw, .effectValue = "1",
                             .secondary = Secondary::DrawCardCategorySelf, .secondaryValue = "Attack"});
    struct Case {
        const char* what;
        // Listed in the order they are added, and the last one added is drawn first: {"spl",
        // "atk"} draws the attack card, passes the Attack gate and then draws the spell, giving 2.
        std::vector<const char*> deckTopLast;
        std::vector<CardAbilityRecordPtr> records;
        int drawn;
    };
    for (const auto& c : std::vector<Case>{
             {"first draw an attack card", {"spl", "atk"}, {drawOne, gated}, 2},
             {"first draw a spell card", {"atk", "spl"}, {drawOne, gated}, 1},
             {"the gate alone", {"atk", "atk"}, {gated}, 0},
         }) {
        context->Deck().Clear();
        context->Hand().Clear();
        context->ResetTurnDataAll();
        for (const char* id : c.deckTopLast) context->Deck().Add(MakeCard(id, {}, false));
        auto card = MakeCard("free", c.records);
        Use(card);
        EXPECT_EQ(context->Hand().Count(), c.drawn) << c.what;
    }
}

TEST_F(ReTriggerAbilityTest, ADrawEndsAPointTwoSecondPauseAfterItsLastCard) {
    for (int i = 0; i < 2; ++i) context->Deck().Add(MakeCard("atk", {}, false));
    auto drawTwo = MakeRecord({.id = "d2", .type = AType::Draw, .effectValue = "2"});
    const double start = Engine::Time::Time();
    auto task = affect->ExecuteCardAbilityTask(Cond::CardUsing, drawTwo, nullptr, 1, nullptr);
    ASSERT_TRUE(Finish(task));
    EXPECT_EQ(context->Hand().Count(), 2);
    // Two draws 0.1 s apart (the pause follows the last too), then 0.2 s.
    EXPECT_NEAR(Engine::Time::Time() - start, 0.4, 2.0 / 60.0);
}

// ---- the damage re-triggers ----

TEST_F(ReTriggerAbilityTest, EveryHealHitsAtTheEndOfTheHandCardUseThatFollows) {
    auto* enemy = AddEnemy("slime");
    // The record's own target is the player, yet the hit goes where the secondary value says, and
    // with one enemy on the field RandomEnemy has a single outcome.
    auto onHeal = MakeRecord({.id = "eh", .type = AType::Damage, .target = ATarget::Player, .effectValue = "2",
                              .secondary = Secondary::EveryHeal, .secondaryValue = "RandomEnemy"});
    Run(onHeal, nullptr);
    HealResult outside(3);
    enemy->Heal(outside);
    EXPECT_TRUE(hits.empty()) << "queued on the card-use after stack";
    Use(MakeCard("free", {}));
    EXPECT_EQ(hits, (std::vector<Token*>{enemy}));
}

TEST_F(ReTriggerAbilityTest, PersonalityHooksRunBeforeOrAfterEveryUseOfAMatchingCard) {
    auto* enemy = AddEnemy("slime");
    FocusEnemy(enemy);
    auto after = MakeRecord({.id = "after", .type = AType::Damage, .effectValue = "1",
                             .secondary = Secondary::EveryPersonalityUsing, .secondaryValue = "fire"});
    // The hook's own card has the personality: it fires at the end of the same use.
    auto hot = MakeCard("hot", {after});
    Use(hot);
    EXPECT_EQ(hits.size(), 1u);
    Use(MakeCard("free", {}));
    EXPECT_EQ(hits.size(), 1u) << "not a fire card";
    Use(MakeCard("hot", {}));
    EXPECT_EQ(hits.size(), 2u);

    hits.clear();
    auto before = MakeRecord({.id = "before", .type = AType::Damage, .effectValue = "1",
                              .secondary = Secondary::EveryBeforePersonalityUsing, .secondaryValue = "fire",
                              .effectValue2 = ""});
    Use(MakeCard("hot", {before}));
    // The after-hook above fired; the new before-hook waits for the next fire card.
    EXPECT_EQ(hits.size(), 1u);
    hits.clear();
    // Both hooks answer this use, the new before-hook and the older after-hook, with one hit each;
    // the card itself has no records and adds none.
    Use(MakeCard("hot", {}));
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_TRUE(LogHas("リアクションが設定されていません"));
}

TEST_F(ReTriggerAbilityTest, AnAfterHookAimedAtNoFocusedEnemyDoesNothing) {
    // An enemy is on the field, so the missing hit comes from the missing focus and not from an
    // empty field.
    AddEnemy("slime");
    focus->ForceFocus(-1);  // the enemy focus is on no slot
    auto selected = MakeRecord({.id = "sel", .type = AType::Damage, .effectValue = "1",
                                .secondary = Secondary::EveryPersonalityUsing, .secondaryValue = "fire",
                                .secondaryValue2 = "SelectedEnemy"});
    Run(selected, nullptr);
    Use(MakeCard("hot", {}));
    EXPECT_TRUE(hits.empty());
    // The hook gives up before it looks at its reaction, so the message that the firing hooks log
    // about a missing one is absent.
    EXPECT_FALSE(LogHas("リアクションが設定されていません"));
}

TEST_F(ReTriggerAbilityTest, ADamageRecordWithABuffOnlyConditionOnlyLogs) {
    auto record = MakeRecord({.id = "ecu", .type = AType::Damage, .target = ATarget::Player, .effectValue = "5",
                              .secondary = Secondary::EveryCardUsing});
    Run(record, nullptr);
    // The message is built from the record's id and the name of the condition, and says that this
    // condition cannot be used.
    EXPECT_TRUE(app.Log().Contains("ecu:EveryCardUsingは使用できません。"));
    Use(MakeCard("free", {}));
    EXPECT_TRUE(hits.empty());
}

TEST_F(ReTriggerAbilityTest, EveryDiscardHitsOncePerDiscardAtTheEndOfThatUseButNotForTheTurnEndDiscard) {
    auto* enemy = AddEnemy("slime");
    auto& discarder = Recording<Cond::CardUsing, AType::Discard>("discard");
    // Makes the recorded ability discard two fresh cards each time it runs, so one use of the
    // second card causes two discards inside that use.
    discarder.onRun = [this] {
        for (int i = 0; i < 2; ++i) {
            auto victim = MakeCard("atk", {});
            discard->ExecuteAsync(CardDiscardAction::DiscardType::CardAbility, victim).Forget();
        }
    };
    Use(MakeCard("free", {MakeRecord({.id = "ed", .type = AType::Damage, .effectValue = "1",
                                      .secondary = Secondary::EveryDiscard, .secondaryValue = "RandomEnemy"})}));
    EXPECT_TRUE(hits.empty());
    Use(MakeCard("free", {MakeRecord({.id = "two", .type = AType::Discard, .target = ATarget::Hand})}));
    EXPECT_EQ(hits, (std::vector<Token*>{enemy, enemy}));

    hits.clear();
    discard->ExecuteAsync(CardDiscardAction::DiscardType::TurnEnd, MakeCard("atk", {})).Forget();
    Use(MakeCard("free", {}));
    EXPECT_TRUE(hits.empty());
}

TEST_F(ReTriggerAbilityTest, PlayerAffectBuffHitsAtTheNextTurnStartOncePerMatchingBuff) {
    auto* enemy = AddEnemy("slime");
    Run(MakeRecord({.id = "pab", .type = AType::Damage, .effectValue = "1", .secondary = Secondary::PlayerAffectBuff,
                      .secondaryValue = "Protection", .secondaryValue2 = "RandomEnemy"}),
          nullptr);
    // Two protection buffs and one softening come after the hook is set; only the two that match
    // its value count, so the turn start brings two hits.
    Run(Buff(), nullptr);
    Run(Buff(), nullptr);
    Run(MakeRecord({.id = "w", .type = AType::BuffDebuff, .target = ATarget::Player, .effectValue = "soft"}), nullptr);
    EXPECT_TRUE(hits.empty());
    StartTurn();
    EXPECT_EQ(hits, (std::vector<Token*>{enemy, enemy}));
}

TEST_F(ReTriggerAbilityTest, APersonalityDrawForTwoTurnsStopsAfterTheSecondTurnEnd) {
    // Six cards are more than the hook can draw, so a count that stops at 4 means the hook ended
    // and not that the deck ran out.
    for (int i = 0; i < 6; ++i) context->Deck().Add(MakeCard("atk", {}, false));
    Run(MakeRecord({.id = "pd", .type = AType::Draw, .effectValue = "1",
                      .secondary = Secondary::EveryBeforePersonalityUsing, .secondaryValue = "fire",
                      .life = Life::TurnCount, .lifeValue = "2"}),
          nullptr);
    std::vector<int> deckAfter;
    for (int turn = 1; turn <= 3; ++turn) {
        // Turn 1 takes the deck from 6 to 5 and turn 2 from 5 to 4; the second turn end closes the
        // hook, so turn 3 stays at 4.
        Use(MakeCard("hot", {}));
        deckAfter.push_back(context->Deck().Count());
        EndTurn();
    }
    EXPECT_EQ(deckAfter, (std::vector<int>{5, 4, 4}));
    // A hand card's hook has no reaction data: logged, and the draw still follows.
    EXPECT_TRUE(LogHas("リアクションが設定されていません"));
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
