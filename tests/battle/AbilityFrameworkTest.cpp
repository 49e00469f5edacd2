/*
 * Checks how card abilities are catalogued, built, filed by trigger, run and ended. The catalogue
 * tests compare rows with the classes and with the objects built from them. The dispatch tests
 * file recording abilities in the fixture's container, start runs through the affect action and
 * read back the calls, the published records and the log. The lifetime tests use the real damage
 * ability and watch the partner's health over several turn ends. The last group covers reaction
 * notices and energy gains computed from a record's reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "AbilityTestSupport.h"
#include "battle/abilities/card/CardAbilityCatalogue.h"
#include "battle/abilities/card/UsingBuffDebuffCardAbility.h"
#include "battle/abilities/card/UsingDamageCardAbility.h"
#include "battle/abilities/card/UsingRemoveCardAbility.h"
#include "battle/flow/HUDChangeAction.h"

namespace Zelt::App::Battle::Testing {
namespace {

// The catalogue: one class per pair, the construction order the whole-trigger run depends on, and
// the pairs no class serves.
TEST(CardAbilityCatalogueTest, EveryPairHasOneClassAndTheInertPairsHaveNone) {
    auto entries = CardAbilityCatalogue::Entries();
    ASSERT_EQ(entries.size(), 58u);
    std::set<std::pair<int, int>> pairs;
    std::set<std::string_view> names;
    for (const auto& entry : entries) {
        // The emplace reports false when the pair is already in the set, so two classes with one
        // condition and type fail here with the second one's name.
        EXPECT_TRUE(pairs.emplace(static_cast<int>(entry.condition), static_cast<int>(entry.type)).second)
            << entry.className << " shares its pair";
        EXPECT_TRUE(names.insert(entry.className).second) << entry.className;
        EXPECT_NE(entry.condition, Cond::PersonalityAttack) << entry.className;
        EXPECT_NE(entry.type, AType::FirstHand) << entry.className;
    }
    // An unknown name gives the end position, 58, which no real entry has. The two turn end
    // positions are compared only with each other, while the table below confirms by name that the
    // damage entry exists.
    auto indexOf = [&](std::string_view name) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.className == name; });
        return it - entries.begin();
    };
    EXPECT_EQ(indexOf("UsingBuffDebuffCardAbility"), 0);
    EXPECT_EQ(indexOf("UsingDamageCardAbility"), 1);
    EXPECT_EQ(indexOf("DrawSelfBuffDebuffCardAbility"), 57);
    // Objects of one trigger run in the order they were built, so at a turn end the removal comes
    // before the damage.
    EXPECT_LT(indexOf("TurnEndRemoveCardAbility"), indexOf("TurnEndDamageCardAbility"));

    struct Row {
        const char* name;
        Cond condition;
        AType type;
    };
    // These pairs are written out by hand, so a row whose condition or type is changed by mistake
    // fails even if its pair is still unique.
    for (const Row& row : std::vector<Row>{
             {"UsingRemoveCardAbility", Cond::CardUsing, AType::Exclude},
             {"DumpSelfRemoveCardAbility", Cond::DumpSelf, AType::Exclude},
             {"TurnEndDamageCardAbility", Cond::PlayerTurnEnd, AType::Damage},
             {"EnemyDamageSelfBuffDebuffCardAbility", Cond::EnemyDamageSelf, AType::BuffDebuff},
             {"DummyCardAbility", Cond::InValid, AType::InValid},
         }) {
        const auto* entry = CardAbilityCatalogue::Find(row.name);
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_EQ(entry->condition, row.condition) << row.name;
        EXPECT_EQ(entry->type, row.type) << row.name;
    }
    EXPECT_EQ(CardAbilityCatalogue::Find("NoSuchCardAbility"), nullptr);
}

// Compares the constants compiled into class A with the row of that name. The ASSERT leaves only
// this helper, so a missing row does not keep the caller from checking the remaining classes.
template <class A>
void ExpectCataloguePair(const char* name) {
    const auto* entry = CardAbilityCatalogue::Find(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(A::k_abilityCondition, entry->condition) << name;
    EXPECT_EQ(A::k_abilityType, entry->type) << name;
}

TEST(CardAbilityCatalogueTest, TheBuiltClassesCarryTheirRowsPair) {
    ExpectCataloguePair<CardAbility::UsingDamageCardAbility>("UsingDamageCardAbility");
    ExpectCataloguePair<CardAbility::UsingRemoveCardAbility>("UsingRemoveCardAbility");
    ExpectCataloguePair<CardAbility::DummyCardAbility>("DummyCardAbility");
    ExpectCataloguePair<CardAbility::UsingBuffDebuffCardAbility>("UsingBuffDebuffCardAbility");
    ExpectCataloguePair<CardAbility::UsingDrawCardAbility>("UsingDrawCardAbility");
}

using CardAbilityBuildTest = AbilityBattleTest;

TEST_F(CardAbilityBuildTest, EachBuiltObjectIsFiledOnceUnderItsTriggerInCatalogueOrder) {
    auto made = CardAbilityCatalogue::CreateCardAbilities(*context, container);
    // Building files the objects in the container; registering them with the context is a separate
    // step, and the GetAction lookup at the end of the test relies on it.
    context->RegisterRange(made);
    // Without this an empty result would pass, since the loop would check nothing and both order
    // lists would be empty.
    ASSERT_FALSE(made.empty());
    std::vector<std::string_view> order;
    for (const auto& action : made) {
        auto* ability = dynamic_cast<CardAbilityActionBase*>(action.get());
        ASSERT_NE(ability, nullptr);
        std::string full = ability->ActionTypeName();
        // Takes the part after the last dot, so
        // "Zelt.App.Battle.CardAbility.UsingDamageCardAbility" is looked up as
        // "UsingDamageCardAbility". With no dot, rfind gives npos, npos + 1 wraps to 0 and the
        // whole name is used.
        const auto* entry = CardAbilityCatalogue::Find(full.substr(full.rfind('.') + 1));
        ASSERT_NE(entry, nullptr) << full;
        EXPECT_EQ(ability->AbilityCondition(), entry->condition) << full;
        EXPECT_EQ(ability->AbilityType(), entry->type) << full;
        // The typeid of the dereferenced pointer names the most derived class, so an object that
        // reports its base or a sibling fails.
        EXPECT_EQ(ability->CardAbilityActionType(), std::type_index(typeid(*ability)));
        // Filed exactly once under its own trigger.
        const CardAbilityContainer::AbilityList* list = nullptr;
        ASSERT_TRUE(container.TryFindCardAbilitys(entry->condition, list));
        EXPECT_EQ(std::count(list->begin(), list->end(), ability), 1) << full;
        order.push_back(entry->className);
    }
    auto entries = CardAbilityCatalogue::Entries();
    // The catalogue cut down to the names that were built. Fewer objects than rows are accepted,
    // but they must keep the catalogue's order, and a class built twice fails because it stands
    // here once.
    std::vector<std::string_view> expected;
    for (const auto& entry : entries) {
        if (std::find(order.begin(), order.end(), entry.className) != order.end()) expected.push_back(entry.className);
    }
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(app.Log().Contains("Add Ability:Zelt.App.Battle.CardAbility.UsingDamageCardAbility"));
    EXPECT_NE(context->GetAction<CardAbility::UsingDamageCardAbility>(), nullptr);
}

// The ability execution: which call forms run what, how often and with which count.
class CardAbilityDispatchTest : public AbilityBattleTest {
protected:
    // Files six recorders: two triggers hold two each, two hold one each. The order matters for
    // the turn end, where the removal is filed before the damage and the whole-trigger test
    // expects that order. The subscription collects what is published, as a null pointer when a
    // run has no record.
    CardAbilityDispatchTest() {
        Recording<Cond::CardUsing, AType::Damage>("use-damage");
        Recording<Cond::CardUsing, AType::Heal>("use-heal");
        Recording<Cond::DrawSelf, AType::Damage>("draw-damage");
        Recording<Cond::PlayerTurnEnd, AType::Exclude>("turnend-remove");
        Recording<Cond::PlayerTurnEnd, AType::Damage>("turnend-damage");
        Recording<Cond::EnemyDamageSelf, AType::AddEnergy>("enemydamage-energy");
        affected = affect->OnAffectCardAbilityAsObservable().Subscribe(
            [this](const CardAbilityRecordPtr& record) { published.push_back(record.get()); });
    }
    std::vector<const MstAbility*> published;
    // Declared after published, so it is destroyed first, while the vector its callback writes to
    // still exists.
    Engine::Subscription affected;
};

TEST_F(CardAbilityDispatchTest, TheOneRecordRunFollowsTheTriggerTypeAndCount) {
    auto damage = MakeRecord({.id = "d", .condition = Cond::CardUsing, .type = AType::Damage});
    auto firstHand = MakeRecord({.id = "fh", .condition = Cond::CardUsing, .type = AType::FirstHand});
    auto drawDamage = MakeRecord({.id = "dd", .condition = Cond::DrawSelf, .type = AType::Damage});
    auto card = MakeCard("atk", {damage});
    // One call and what it should lead to: ran lists the names in run order, and countSeen is the
    // count handed to every one of those runs. When ran is empty, countSeen is not compared.
    struct Case {
        const char* what;
        Cond fired;
        CardAbilityRecordPtr record;
        int executeCount;
        std::vector<std::string> ran;
        int countSeen;
    };
    // Nothing runs when the fired trigger differs from the record's condition, or when no object
    // is filed for the type. Otherwise the count is raised to at least 1, so 0 and -4 both give
    // one run with count 1. A count of 3 gives three runs that each receive 3, not 1, 2, 3.
    std::vector<Case> cases{
        {"card-use record offered as a draw", Cond::DrawSelf, damage, 1, {}, 0},
        {"no object for the type", Cond::CardUsing, firstHand, 1, {}, 0},
        {"count 1", Cond::CardUsing, damage, 1, {"use-damage"}, 1},
        {"count 0 runs once", Cond::CardUsing, damage, 0, {"use-damage"}, 1},
        {"negative count runs once", Cond::CardUsing, damage, -4, {"use-damage"}, 1},
        {"count 3 runs three times", Cond::CardUsing, damage, 3, {"use-damage", "use-damage", "use-damage"}, 3},
        {"same type under another trigger", Cond::DrawSelf, drawDamage, 2, {"draw-damage", "draw-damage"}, 2},
    };
    for (const auto& c : cases) {
        // The records of the previous row must go first, or its calls, published entry and log
        // line would count for this row.
        calls.clear();
        published.clear();
        app.Log().Clear();
        auto task = affect->ExecuteCardAbilityTask(c.fired, c.record, card, c.executeCount, nullptr);
        ASSERT_TRUE(Finish(task)) << c.what;
        std::vector<std::string> ran;
        for (const auto& call : calls) {
            ran.push_back(call.ability);
            EXPECT_EQ(call.count, c.countSeen) << c.what;
            EXPECT_EQ(call.card, card.get()) << c.what;
            // Compares addresses: the ability must be given the very record object that was passed
            // in, not an equal one.
            EXPECT_EQ(call.record, c.record.get()) << c.what;
        }
        EXPECT_EQ(ran, c.ran) << c.what;
        // Published once per call, before the runs; nothing when nothing runs.
        EXPECT_EQ(published.size(), c.ran.empty() ? 0u : 1u) << c.what;
        EXPECT_EQ(LogHas("カードアビリティ実行[単体]"), !c.ran.empty()) << c.what;
    }
}

TEST_F(CardAbilityDispatchTest, TheWholeTriggerRunsEveryObjectOnceInFilingOrderWithoutCardOrRecord) {
    auto task = affect->ExecuteCardAbilityTask(Cond::PlayerTurnEnd, context->DestroyCancelToken);
    ASSERT_TRUE(Finish(task));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].ability, "turnend-remove");
    EXPECT_EQ(calls[1].ability, "turnend-damage");
    for (const auto& call : calls) {
        EXPECT_EQ(call.card, nullptr);
        EXPECT_EQ(call.record, nullptr);
        EXPECT_EQ(call.count, 1);
    }
    // Here each object publishes once, with no record, which makes two null entries. The run of
    // one record publishes once however often it repeats.
    EXPECT_EQ(published, (std::vector<const MstAbility*>{nullptr, nullptr}));
    EXPECT_TRUE(LogHas("<color=yellow>カードアビリティ実行[複数]:"));

    calls.clear();
    // No ability is filed under this trigger, so the run finishes without a call instead of
    // failing.
    auto none = affect->ExecuteCardAbilityTask(Cond::FormedUnit, context->DestroyCancelToken);
    ASSERT_TRUE(Finish(none));
    EXPECT_TRUE(calls.empty());
}

// Files itself under the turn end and waits two frames in its run, or fails before it waits.
template <AType Ty>
class PausingTurnEndAbility final : public CardAbilityActionBaseOf<PausingTurnEndAbility<Ty>> {
public:
    static constexpr Cond k_abilityCondition = Cond::PlayerTurnEnd;
    static constexpr AType k_abilityType = Ty;

    PausingTurnEndAbility(CardAbilityContainer& container, std::vector<AbilityCall>& calls, std::string name,
                          bool fails)
        : CardAbilityActionBaseOf<PausingTurnEndAbility>(container),
          m_calls(calls),
          m_name(std::move(name)),
          m_fails(fails) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext&, Engine::CancellationToken, BattleCardPtr,
                                            CardAbilityRecordPtr, int,
                                            std::shared_ptr<CardAbilityReactionData>) override {
        // The entry is made before the throw or the wait, so a failing or paused run still shows
        // in the list. Only the name carries information; the other values are fixed and do not
        // reflect the arguments.
        m_calls.push_back({m_name, nullptr, nullptr, 1, nullptr});
        // Thrown inside a coroutine, so the exception is stored in the task and comes out where
        // the result is read, not at the call.
        if (m_fails) throw std::runtime_error(m_name);
        co_await Engine::DelayFrame(2);
    }

private:
    // Borrowed from the fixture, so the runs of this class and of the recorders land in one list
    // in their true order.
    std::vector<AbilityCall>& m_calls;
    std::string m_name;
    bool m_fails;
};

std::vector<std::string> AbilitiesRun(const std::vector<AbilityCall>& calls) {
    std::vector<std::string> names;
    for (const auto& call : calls) names.push_back(call.ability);
    return names;
}

TEST_F(CardAbilityDispatchTest, TheWholeTriggerGoesOnAfterAnObjectThatWaits) {
    // Filed after the constructor's two turn end recorders and before turnend-energy, which gives
    // the objects filed on both sides of the one that waits.
    AddAbility(std::make_shared<PausingTurnEndAbility<AType::Heal>>(container, calls, "turnend-pause", false));
    Recording<Cond::PlayerTurnEnd, AType::AddEnergy>("turnend-energy");
    auto task = affect->ExecuteCardAbilityTask(Cond::PlayerTurnEnd, context->DestroyCancelToken);
    EXPECT_FALSE(task.IsDone()) << "the waiting object holds the objects filed after it";
    // No frame has been stepped yet: the run starts within the call and goes on until the first
    // object that really waits.
    EXPECT_EQ(AbilitiesRun(calls), (std::vector<std::string>{"turnend-remove", "turnend-damage", "turnend-pause"}));
    ASSERT_TRUE(Finish(task));
    // Being done includes having failed. Reading the result throws a stored exception and so shows
    // that the run ended well.
    task.Result();
    EXPECT_EQ(AbilitiesRun(calls),
              (std::vector<std::string>{"turnend-remove", "turnend-damage", "turnend-pause", "turnend-energy"}));
    EXPECT_EQ(published.size(), 4u);
}

TEST_F(CardAbilityDispatchTest, TheWholeTriggerStopsAtAnObjectThatFails) {
    AddAbility(std::make_shared<PausingTurnEndAbility<AType::Draw>>(container, calls, "turnend-fail", true));
    Recording<Cond::PlayerTurnEnd, AType::AddEnergy>("turnend-energy");
    auto task = affect->ExecuteCardAbilityTask(Cond::PlayerTurnEnd, context->DestroyCancelToken);
    // Done without stepping a frame, because the failing object throws before its wait. The energy
    // object filed after it never runs, and the two before it keep their effect.
    ASSERT_TRUE(task.IsDone());
    EXPECT_THROW(task.Result(), std::runtime_error);
    EXPECT_EQ(AbilitiesRun(calls), (std::vector<std::string>{"turnend-remove", "turnend-damage", "turnend-fail"}));
}

TEST_F(CardAbilityDispatchTest, TheTypedRunComparesOnlyTheType) {
    // A draw-trigger record still runs through the card-use damage object by class.
    auto drawDamage = MakeRecord({.id = "dd", .condition = Cond::DrawSelf, .type = AType::Damage});
    auto heal = MakeRecord({.id = "h", .condition = Cond::CardUsing, .type = AType::Heal});
    using UseDamage = RecordingAbility<Cond::CardUsing, AType::Damage>;
    // UseDamage must be the same template instance that the constructor filed, Tag 0 included,
    // because the object is picked by its class. The count works as in the untyped run: 2 gives
    // two runs, each told 2.
    auto typed = affect->ExecuteCardAbilityTask<UseDamage>(drawDamage, nullptr, 2, nullptr);
    ASSERT_TRUE(Finish(typed));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].ability, "use-damage");
    EXPECT_EQ(calls[0].count, 2);
    calls.clear();
    // The types differ, Heal against Damage, so the task completes with no run and no error.
    auto mismatch = affect->ExecuteCardAbilityTask<UseDamage>(heal, nullptr, 1, nullptr);
    ASSERT_TRUE(Finish(mismatch));
    EXPECT_TRUE(calls.empty());
}

TEST_F(CardAbilityDispatchTest, TheEnemyDamageRunHandsOverTheEnemyOnlyWhileTheBattleRuns) {
    auto energy = MakeRecord({.id = "ede", .condition = Cond::EnemyDamageSelf, .type = AType::AddEnergy});
    auto usingEnergy = MakeRecord({.id = "ue", .condition = Cond::CardUsing, .type = AType::AddEnergy});
    auto* enemy = AddEnemy("slime");
    auto card = MakeCard("atk", {energy});
    struct Case {
        BattleResultStatus status;
        CardAbilityRecordPtr record;
        bool runs;
        const char* line;
    };
    // In the first three rows only the battle status changes: a decided battle skips the ability
    // and logs a skip line. In the last row the battle runs, but the record has another trigger,
    // so nothing runs. A null line leaves the log unchecked.
    for (const auto& c : std::vector<Case>{
             {BattleResultStatus::GameLooped, energy, true, "<color=yellow>カードアビリティ実行:ede</color>"},
             {BattleResultStatus::GameClear, energy, false, "<color=yellow>カードアビリティスキップ[単体]:ede</color>"},
             {BattleResultStatus::GameOver, energy, false, "<color=yellow>カードアビリティスキップ[単体]:ede</color>"},
             {BattleResultStatus::GameLooped, usingEnergy, false, nullptr},
         }) {
        calls.clear();
        app.Log().Clear();
        condition->SetForceCondition(c.status);
        auto task = affect->ExecuteEnemyDamageSelfCardAbilityTask(c.record, card, enemy, nullptr);
        ASSERT_TRUE(Finish(task));
        // An ASSERT, because the lines below read calls[0], which does not exist when the run was
        // dropped.
        ASSERT_EQ(calls.size(), c.runs ? 1u : 0u);
        if (c.runs) {
            // The enemy is not an argument of the run. The recorder notes what SetDamagedEnemy
            // last gave it, so this shows that the enemy was set before the run.
            EXPECT_EQ(calls[0].damagedEnemy, enemy);
            EXPECT_EQ(calls[0].count, 1);
        }
        if (c.line) {
            EXPECT_TRUE(app.Log().Contains(c.line)) << c.line;
        }
    }
}

// Turn-count lifetimes, on the stand-in turn ends.
class AbilityLifetimeTest : public AbilityBattleTest {
protected:
    // Files the real damage ability instead of a recorder, so that a re-trigger shows as lost
    // health on the partner.
    AbilityLifetimeTest() {
        damage = &AddAbility(std::make_shared<CardAbility::UsingDamageCardAbility>(*context, container));
    }
    void EndPlayerTurn() {
        auto task = turnEnd->ExecuteAsync();
        ASSERT_TRUE(Finish(task));
    }
    CardAbility::UsingDamageCardAbility* damage = nullptr;
};

TEST_F(AbilityLifetimeTest, ATurnEndReTriggerWithTwoTurnsFiresAtTheEndsOfTurnsOneAndTwo) {
    // The card use only registers the effect; the damage of 3 comes at later player turn ends, for
    // a life of 2 turns. Health goes 50, 47, 44 and then stays at 44. The life still covers the
    // second turn end: the damage is dealt there and the end line is logged.
    auto record = MakeRecord({.id = "burn", .type = AType::Damage, .target = ATarget::Player, .effectValue = "3",
                              .secondary = Secondary::EveryPlayerTurnEnd, .secondaryValue = "Player",
                              .life = Life::TurnCount, .lifeValue = "2"});
    auto card = MakeCard("atk", {record});
    auto use = affect->ExecuteCardAbilityTask(Cond::CardUsing, record, card, 1, nullptr);
    ASSERT_TRUE(Finish(use));
    auto& hp = context->Partner()->Health();
    EXPECT_EQ(hp.CurrentValue(), 50) << "registering deals nothing";
    const std::string endLine = "burn-TurnCount:のイベント終了";
    std::vector<int> hpAfter;
    std::vector<bool> ended;
    for (int turn = 1; turn <= 3; ++turn) {
        EndPlayerTurn();
        hpAfter.push_back(hp.CurrentValue());
        // The log is not cleared between turns, so this stays true once the line is there. A
        // second end line would go unnoticed here, which is why the lines are counted afterwards.
        ended.push_back(app.Log().Contains(endLine));
    }
    EXPECT_EQ(hpAfter, (std::vector<int>{47, 44, 44}));
    EXPECT_EQ(ended, (std::vector<bool>{false, true, true}));
    int endLines = 0;
    for (const auto& line : app.Log().Lines()) endLines += line == endLine ? 1 : 0;
    EXPECT_EQ(endLines, 1);
}

TEST_F(AbilityLifetimeTest, AnEnemyTurnCountLifeEndsAtTheNextEnemyTurnEnd) {
    auto record = MakeRecord({.id = "e1", .life = Life::EnemyTurnCount, .lifeValue = "1"});
    int runs = 0;
    // The using declaration makes an inherited member callable from the test. The function is
    // called through the class name, so no Probe object is built and nothing is filed.
    struct Probe : CardAbilityActionBase {
        using CardAbilityActionBase::RegisterTurnProgressEvent;
    };
    Probe::RegisterTurnProgressEvent(*context, *record, [&] { ++runs; });
    EndPlayerTurn();
    EXPECT_EQ(runs, 0) << "a player turn end is not counted";
    // The first enemy turn end uses up the life of 1 and calls back. The second shows that the
    // callback does not come again.
    for (int i = 0; i < 2; ++i) {
        auto task = enemyTurnEnd->ExecuteAsync();
        ASSERT_TRUE(Finish(task));
    }
    EXPECT_EQ(runs, 1);
}

TEST_F(AbilityLifetimeTest, ALifeValueBelowOneCountsAsOneWithADataError) {
    struct Probe : CardAbilityActionBase {
        using CardAbilityActionBase::RegisterTurnProgressEvent;
    };
    // Zero, a negative number and text that is not a number are handled alike: one logged error
    // naming the record and the value, then a life of 1.
    for (const char* lifeValue : {"0", "-2", "x"}) {
        app.Log().Clear();
        auto record = MakeRecord({.id = "zero", .life = Life::TurnCount, .lifeValue = lifeValue});
        int runs = 0;
        Probe::RegisterTurnProgressEvent(*context, *record, [&] { ++runs; });
        EXPECT_TRUE(LogHas("zero: LifeValue \"" + std::string(lifeValue) + "\" is below 1, counted as 1"))
            << lifeValue;
        // The first turn end fires and the second must not. The life is then used up within this
        // pass, before the runs variable that the callback refers to goes out of scope.
        EndPlayerTurn();
        EndPlayerTurn();
        EXPECT_EQ(runs, 1) << lifeValue;
    }
}

TEST_F(AbilityLifetimeTest, EndingTheBattleDisposesAReTriggerWhoseTurnsHaveNotRunOut) {
    auto record = MakeRecord({.id = "long", .type = AType::Damage, .target = ATarget::Player, .effectValue = "2",
                              .secondary = Secondary::EveryPlayerTurnEnd, .secondaryValue = "Player",
                              .life = Life::TurnCount, .lifeValue = "5"});
    auto card = MakeCard("atk", {record});
    auto use = affect->ExecuteCardAbilityTask(Cond::CardUsing, record, card, 1, nullptr);
    ASSERT_TRUE(Finish(use));
    // One of five turns is used: 50 - 2 = 48.
    EndPlayerTurn();
    EXPECT_EQ(context->Partner()->Health().CurrentValue(), 48);
    // Disposing drops the registration with four turns left, so the next turn end leaves the
    // health at 48.
    context->BattleEndDisposables().Dispose();
    EndPlayerTurn();
    EXPECT_EQ(context->Partner()->Health().CurrentValue(), 48);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing

namespace Zelt::App::Battle::Testing {
namespace {

class SlowNotice final : public INoticeDisplay {
public:
    Engine::Task<> ExecuteTask(std::string, std::string, float, std::string) override {
        // Counted before the wait, so shown holds the notices started, not those finished. The
        // three frames that follow keep a notice up long enough for another one to be asked for
        // meanwhile.
        ++shown;
        auto wait = Engine::DelayFrame(3);
        co_await wait;
    }
    int shown = 0;
};

// Gives the test a way into the inherited ExecuteReactionTask: of its arguments a run passes on
// the context and the reaction data and ignores the rest.
class ReactionProbe final : public CardAbilityActionBaseOf<ReactionProbe> {
public:
    static constexpr Condition k_abilityCondition = Condition::FormedUnit;
    static constexpr Type k_abilityType = Type::SuppressDamage;
    explicit ReactionProbe(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken, BattleCardPtr,
                                            CardAbilityRecordPtr, int,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override {
        return ExecuteReactionTask(context, std::move(reactionData));
    }
};

using AbilityReactionTest = AbilityBattleTest;

TEST_F(AbilityReactionTest, ANoticeShowsWhileItsCountLastsAndNeverOverAnotherNotice) {
    auto display = std::make_shared<SlowNotice>();
    auto communication = std::make_shared<CommunicationAction>(display);
    // The probe hands over only the context, so the action that owns the display has to be
    // registered there to be reached.
    context->Register(communication);
    ReactionProbe probe(container);
    // The 2 is the number of notices allowed. Three runs share this one object, so the third finds
    // the count at 0 and shows nothing.
    auto twice = std::make_shared<CardAbilityReactionData>(nullptr, "rg", "rg_sp", "icon", "text", 2, "");
    for (int i = 0; i < 3; ++i) {
        auto run = probe.ExecuteAbilityActionTask(*context, {}, nullptr, nullptr, 1, twice);
        ASSERT_TRUE(Finish(run));
        // Five frames outlast the display's three, so the next run is not held back by a notice
        // that is still up.
        app.StepFrames(5);
    }
    EXPECT_EQ(display->shown, 2);
    EXPECT_EQ(twice->NotificationCount(), 0);

    // A count of -1 does not stop the notice either. No frame is stepped before the second
    // request, so this notice is still up when that one arrives.
    auto unlimited = std::make_shared<CardAbilityReactionData>(nullptr, "rg", "rg_sp", "icon", "text", -1, "");
    auto first = probe.ExecuteAbilityActionTask(*context, {}, nullptr, nullptr, 1, unlimited);
    ASSERT_NE(communication->CurrentShowAbilityReactionData(), nullptr);
    auto other = std::make_shared<CardAbilityReactionData>(nullptr, "rg", "rg_sp", "icon", "text", 1, "");
    auto second = probe.ExecuteAbilityActionTask(*context, {}, nullptr, nullptr, 1, other);
    ASSERT_TRUE(Finish(second));
    // Two from the loop and one from the run with -1. The refused request adds none, and its own
    // count stays at 1, so it could still be shown later.
    EXPECT_EQ(display->shown, 3);
    EXPECT_EQ(other->NotificationCount(), 1) << "nothing shown over the first notice";
    app.StepFrames(5);

    // Null reaction data is accepted: the run completes and leaves a log line.
    auto missing = probe.ExecuteAbilityActionTask(*context, {}, nullptr, nullptr, 1, nullptr);
    ASSERT_TRUE(Finish(missing));
    EXPECT_TRUE(LogHas("リアクションが設定されていません"));
}

// Energy by reference, clamped to the energy's range.
TEST_F(AbilityReactionTest, EnergyByReferenceStaysInsideTheEnergysRange) {
    struct Case {
        const char* what;
        MstAbility::CardAbilityReference reference;
        const char* referenceValue;
        const char* effectValue;
        int deck;
        int energy;
        int expected;
    };
    using R = MstAbility::CardAbilityReference;
    // Bundles are a whole-number division of the deck size: 12 / 5 = 2 and 4 / 5 = 0. A size of 0
    // adds nothing instead of dividing, and -1 turns 3 cards into -3, so 10 becomes 7. The sum is
    // then held between 0 and 999: 997 + 5 stops at 999 and 4 - 9 stops at 0.
    for (const auto& c : std::vector<Case>{
             {"bundles of 5 in 12", R::DeckCardBundleNum, "5", "", 12, 0, 2},
             {"bundles of 5 in 4", R::DeckCardBundleNum, "5", "", 4, 0, 0},
             {"bundle size 0", R::DeckCardBundleNum, "0", "", 12, 0, 0},
             {"bundle size -1 negates", R::DeckCardBundleNum, "-1", "", 3, 10, 7},
             {"deck count", R::DeckNum, "", "", 6, 1, 7},
             {"value above the top", R::InValid, "", "5", 0, 997, 999},
             {"negative stops at 0", R::InValid, "", "-9", 0, 4, 0},
         }) {
        // The context is shared by all rows, so the deck and the energy are set afresh each time.
        // The cards stay out of the hand.
        context->Deck().Clear();
        for (int i = 0; i < c.deck; ++i) context->Deck().Add(MakeCard("atk", {}, false));
        context->Energy().SetEnergy(c.energy);
        // Filled in by hand because MakeRecord sets the reference to InValid and has no field for
        // its value.
        MstAbility::Fields f{};
        f.ID = "en";
        f.AbilityType = AType::AddEnergy;
        f.Condition = Cond::CardUsing;
        f.EffectValue = c.effectValue;
        f.Reference = c.reference;
        f.ReferenceValue = c.referenceValue;
        MstAbility record(std::move(f));
        EnergyAbility::OnAddEnergy(*context, record);
        EXPECT_EQ(context->Energy().CurrentCount(), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
