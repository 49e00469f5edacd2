/*
 * Exercises the battle context as a registry of actions, then the HUD action and small value types
 * used beside it. Actions are handed over singly or as a list, found by exact class or by
 * interface, and walked in registration order for setup and turn resets. Several tests open more
 * than one context, because what one battle registered or looked up must not change another's
 * answers. The test actions report through logs and counters; the setup log is reached by a global
 * pointer that is set only while a ContextTest fixture lives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/tokens/BattleEnums.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/PartnerDamageSuppressAction.h"
#include "battle/view/HeadlessViewSet.h"
#include "engine/rx/MessageBroker.h"
#include "engine/runtime/Errors.h"

namespace Zelt::App::Battle::Testing {
namespace {

// The OnSetup overrides below write through this without a null check, so AfterSetupActions may
// only run on these actions while a ContextTest fixture is alive.
std::vector<std::string>* g_setupOrder = nullptr;

// Has no relation to IAction, so getting from a stored action to its Walker side takes a cast
// across the object's two bases.
class Walker {
public:
    virtual ~Walker() = default;
};
class BaseAction : public IAction<BattleActionContext> {
public:
    void OnSetup(BattleActionContext&) override { g_setupOrder->push_back("base"); }
    void ResetTurnData() override { ++resets; }
    int resets = 0;
};
// Overrides only OnSetup and takes ResetTurnData and the counter from BaseAction. That lets the
// tests check both that a lookup for BaseAction does not settle for a subclass and that an
// inherited reset override is still called.
class DerivedAction final : public BaseAction, public Walker {
public:
    void OnSetup(BattleActionContext&) override { g_setupOrder->push_back("derived"); }
};
class OtherAction final : public IAction<BattleActionContext> {
public:
    void OnSetup(BattleActionContext&) override { g_setupOrder->push_back("other"); }
};
class OtherWalkerAction final : public IAction<BattleActionContext>, public Walker {};
// Writes its number into the log at each turn reset.
template <int N>
class ResettingAction final : public IAction<BattleActionContext> {
public:
    // Only the address is kept, so the log must outlive each reset. Each N makes a separate class,
    // which lets several of these sit in one context although a second action of one class is
    // refused.
    explicit ResettingAction(std::vector<std::string>& log) : m_log(&log) {}
    void ResetTurnData() override { m_log->push_back("r" + std::to_string(N)); }

private:
    std::vector<std::string>* m_log;
};

class ContextTest : public BattleTest {
protected:
    ContextTest() { g_setupOrder = &order; }
    ~ContextTest() override { g_setupOrder = nullptr; }
    std::vector<std::string> order;
};

TEST_F(ContextTest, ActionsAreFoundByTheirExactClassOnly) {
    auto& c = MakeContext();
    auto base = std::make_shared<BaseAction>();
    auto derived = std::make_shared<DerivedAction>();
    // derived goes in first, so a search that accepted subclasses would return it for BaseAction.
    c.RegisterRange({derived, base});

    EXPECT_EQ(c.GetAction<BaseAction>(), base.get());
    EXPECT_EQ(c.GetAction<DerivedAction>(), derived.get());
    EXPECT_EQ(c.GetAction<OtherAction>(), nullptr);
    EXPECT_EQ(c.GetAction<Walker>(), nullptr);  // an interface it implements finds nothing
    // With an explicit type index the index picks the action and the template argument only names
    // the type returned. A DerivedAction can be returned as a BaseAction; it is no OtherAction, so
    // the next lookup gives null.
    EXPECT_EQ(c.GetAction<BaseAction>(std::type_index(typeid(DerivedAction))), derived.get());
    EXPECT_EQ(c.GetAction<OtherAction>(std::type_index(typeid(DerivedAction))), nullptr);

    // Views reach the same objects through their read-only face.
    IManageableBattleAction& view = c;
    EXPECT_EQ(view.GetAction<DerivedAction>(), derived.get());
    EXPECT_EQ(view.GetAction<Walker>(), nullptr);

    EXPECT_TRUE(app.Log().Contains(
        "<color=cyan>Register > Zelt.App.Battle.Testing.(anonymous namespace).DerivedAction</color>"));
}

// Each battle finds its own implementer, whatever an earlier battle found.
TEST_F(ContextTest, AnInterfaceFindsTheRegisteredActionThatImplementsIt) {
    auto& first = MakeContext();
    // The failed lookup must not be remembered: the same question has to succeed once an
    // implementer is registered.
    EXPECT_EQ(first.GetActionAs<Walker>(), nullptr);
    auto derived = std::make_shared<DerivedAction>();
    first.RegisterRange({std::make_shared<OtherAction>(), derived});
    // Walker is a second base, so its address may differ from that of the action itself; the cast
    // gives the address to compare. Asking twice checks that a repeated lookup gives the same
    // answer.
    EXPECT_EQ(first.GetActionAs<Walker>(), static_cast<Walker*>(derived.get()));
    EXPECT_EQ(first.GetActionAs<Walker>(), static_cast<Walker*>(derived.get()));

    auto& without = MakeContext();
    without.Register(std::make_shared<OtherAction>());
    EXPECT_EQ(without.GetActionAs<Walker>(), nullptr);

    auto& another = MakeContext();
    auto otherWalker = std::make_shared<OtherWalkerAction>();
    another.RegisterRange({std::make_shared<BaseAction>(), otherWalker});
    EXPECT_EQ(another.GetActionAs<Walker>(), static_cast<Walker*>(otherWalker.get()));

    auto& again = MakeContext();
    auto derivedAgain = std::make_shared<DerivedAction>();
    again.Register(derivedAgain);
    EXPECT_EQ(again.GetActionAs<Walker>(), static_cast<Walker*>(derivedAgain.get()));
}

// The answer is this context's alone: a class another battle found is not preferred over the first
// implementer registered here.
TEST_F(ContextTest, AnInterfaceLookUpIgnoresWhatAnotherBattleFound) {
    auto& earlier = MakeContext();
    auto derived = std::make_shared<DerivedAction>();
    earlier.Register(derived);
    ASSERT_EQ(earlier.GetActionAs<Walker>(), static_cast<Walker*>(derived.get()));

    auto& later = MakeContext();
    auto otherWalker = std::make_shared<OtherWalkerAction>();
    // DerivedAction answered in the earlier battle and is registered here too, but it stands
    // second, so otherWalker must win.
    later.RegisterRange({otherWalker, std::make_shared<DerivedAction>()});
    EXPECT_EQ(later.GetActionAs<Walker>(), static_cast<Walker*>(otherWalker.get()));
}

// A class's number does not depend on where a battle registers it.
TEST_F(ContextTest, ClassesRegisteredInAnotherPlaceThanLastBattleAreStillFoundByClass) {
    // The third round goes back to the first order, so a position kept from the swapped round
    // would show up as a wrong or missing action.
    for (const bool swapped : {false, true, false}) {
        auto& c = MakeContext();
        auto base = std::make_shared<BaseAction>();
        auto other = std::make_shared<OtherAction>();
        if (swapped) {
            c.RegisterRange({other, base});
        } else {
            c.RegisterRange({base, other});
        }
        EXPECT_EQ(c.GetAction<BaseAction>(), base.get()) << swapped;
        EXPECT_EQ(c.GetAction<OtherAction>(), other.get()) << swapped;
        EXPECT_EQ(c.GetAction<DerivedAction>(), nullptr) << swapped;
        EXPECT_THROW(c.Register(std::make_shared<OtherAction>()), Engine::DuplicateKeyError) << swapped;
    }
}

TEST_F(ContextTest, SetupAndTurnResetsWalkTheRegistrationOrder) {
    auto& c = MakeContext();
    auto base = std::make_shared<BaseAction>();
    c.RegisterRange({std::make_shared<OtherAction>(), base, std::make_shared<DerivedAction>()});
    c.AfterSetupActions();
    EXPECT_EQ(order, (std::vector<std::string>{"other", "base", "derived"}));
    c.ResetTurnDataAll();
    c.ResetTurnDataAll();
    EXPECT_EQ(base->resets, 2);
}

// Actions without turn data sit between those with it; an action registered after some resets is
// reset from the next one on, in its place.
TEST_F(ContextTest, TurnResetsReachEveryActionWithTurnDataInOrderAlsoAfterALateRegistration) {
    auto& c = MakeContext();
    std::vector<std::string> log;
    auto derived = std::make_shared<DerivedAction>();
    // derived resets through BaseAction and counts instead of logging, so the log shows only r1
    // and r2 while its counter shows that the reset reached it too.
    c.RegisterRange({std::make_shared<OtherAction>(), std::make_shared<ResettingAction<1>>(log), derived,
                     std::make_shared<ResettingAction<2>>(log)});
    c.ResetTurnDataAll();
    c.ResetTurnDataAll();
    EXPECT_EQ(log, (std::vector<std::string>{"r1", "r2", "r1", "r2"}));
    EXPECT_EQ(derived->resets, 2) << "an override inherited from a base class counts";

    log.clear();
    // The late pair joins at the end: OtherWalkerAction adds nothing and r3 follows r2. The
    // counter stood at 2 and gains two more resets, giving 4.
    c.RegisterRange({std::make_shared<OtherWalkerAction>(), std::make_shared<ResettingAction<3>>(log)});
    c.ResetTurnDataAll();
    c.ResetTurnDataAll();
    EXPECT_EQ(log, (std::vector<std::string>{"r1", "r2", "r3", "r1", "r2", "r3"}));
    EXPECT_EQ(derived->resets, 4);
}

TEST_F(ContextTest, ASecondActionOfOneClassIsRefusedAndTheFirstStays) {
    auto& c = MakeContext();
    auto first = std::make_shared<OtherAction>();
    c.Register(first);
    EXPECT_THROW(c.Register(std::make_shared<OtherAction>()), Engine::DuplicateKeyError);
    EXPECT_EQ(c.GetAction<OtherAction>(), first.get());
    EXPECT_EQ(c.ActionCount(), 1u);
}

// A list handed over whole registers up to the refused action; that one and those after it stay in
// the list, whether or not the context had actions already.
TEST_F(ContextTest, AListRegistersUpToARefusedActionAndTheRestStaysInTheList) {
    for (const bool registeredBefore : {false, true}) {
        for (const bool refusedIsNull : {false, true}) {
            SCOPED_TRACE(testing::Message() << "before " << registeredBefore << " null " << refusedIsNull);
            auto& c = MakeContext();
            if (registeredBefore) c.Register(std::make_shared<OtherWalkerAction>());
            // The context starts with 0 or 1 actions, and in both cases just base is added before
            // the refusal, giving 1 or 2.
            const std::size_t before = c.ActionCount();
            auto base = std::make_shared<BaseAction>();
            auto other = std::make_shared<OtherAction>();
            std::shared_ptr<IAction<BattleActionContext>> refused;
            // refused is either a second BaseAction, which clashes with base earlier in the list,
            // or a null pointer; the two raise different errors.
            if (!refusedIsNull) refused = std::make_shared<BaseAction>();
            std::vector<std::shared_ptr<IAction<BattleActionContext>>> list{base, refused, other};
            if (refusedIsNull) {
                EXPECT_THROW(c.RegisterRange(std::move(list)), Engine::ArgumentError);
            } else {
                EXPECT_THROW(c.RegisterRange(std::move(list)), Engine::DuplicateKeyError);
            }
            EXPECT_EQ(c.ActionCount(), before + 1);
            EXPECT_EQ(c.GetAction<BaseAction>(), base.get());
            EXPECT_EQ(c.GetAction<OtherAction>(), nullptr);
            // The list is read after std::move on purpose: the cast alone empties nothing, and the
            // call must leave the entries it did not register with the caller.
            EXPECT_NE(std::find(list.begin(), list.end(), other), list.end());
            // A null entry is not searched for, since a slot emptied by moving an action out would
            // look the same.
            if (!refusedIsNull) {
                EXPECT_NE(std::find(list.begin(), list.end(), refused), list.end());
            }
            // The registry goes on from there.
            c.Register(other);
            EXPECT_EQ(c.GetAction<OtherAction>(), other.get());
        }
    }
}

// A battle's registry starts empty whatever the battle before it registered, and a context's end
// releases its actions.
TEST_F(ContextTest, ANewContextStartsEmptyAndAnEndedOneReleasesItsActions) {
    std::vector<std::string> log;
    // Watches base without owning it. When the block ends the local pointer is gone and the
    // context holds the remaining reference, so expiry after context.reset() shows that the
    // context let go.
    std::weak_ptr<IAction<BattleActionContext>> firstBase;
    {
        auto& first = MakeContext();
        auto base = std::make_shared<BaseAction>();
        firstBase = base;
        first.RegisterRange({base, std::make_shared<OtherAction>(), std::make_shared<ResettingAction<1>>(log),
                             std::make_shared<DerivedAction>()});
        ASSERT_EQ(first.GetActionAs<Walker>(), first.GetAction<DerivedAction>());
        first.ResetTurnDataAll();
    }
    context.reset();
    EXPECT_TRUE(firstBase.expired());

    auto& next = MakeContext();
    EXPECT_EQ(next.ActionCount(), 0u);
    EXPECT_EQ(next.GetAction<BaseAction>(), nullptr);
    EXPECT_EQ(next.GetActionAs<Walker>(), nullptr);
    auto other = std::make_shared<OtherAction>();
    auto walker = std::make_shared<OtherWalkerAction>();
    next.RegisterRange({other, std::make_shared<ResettingAction<2>>(log), walker});
    EXPECT_EQ(next.GetAction<OtherAction>(), other.get());
    EXPECT_EQ(next.GetAction<DerivedAction>(), nullptr);
    EXPECT_EQ(next.GetActionAs<Walker>(), static_cast<Walker*>(walker.get()));
    log.clear();
    next.ResetTurnDataAll();
    next.ResetTurnDataAll();
    EXPECT_EQ(log, (std::vector<std::string>{"r2", "r2"}));
    next.Register(std::make_shared<BaseAction>());
    EXPECT_NE(next.GetAction<BaseAction>(), nullptr);
}

// Battle after battle, each context finds exactly the classes its own list registered, whether the
// list repeats the last one, reorders it, shortens or lengthens it.
TEST_F(ContextTest, EachBattleFindsTheClassesOfItsOwnListWhateverTheLastOneRegistered) {
    // The values double as indexes into made, so a new kind needs a larger array.
    enum Kind { Base, Other, Derived, Walking };
    // {Base, Other} is the one list without a walker, and each list holds Other, which the
    // duplicate check further down depends on.
    const std::vector<std::vector<Kind>> lists = {
        {Base, Other, Derived}, {Base, Other, Derived}, {Base, Derived, Other}, {Base, Other, Derived},
        {Base, Other},          {Base, Other, Derived, Walking}, {Walking, Other, Derived}, {Base, Other, Derived},
    };
    for (std::size_t n = 0; n < lists.size(); ++n) {
        SCOPED_TRACE(n);
        auto& c = MakeContext();
        std::vector<std::shared_ptr<IAction<BattleActionContext>>> list;
        // Entries start null and stay so for kinds absent from the list, so one comparison per
        // class covers both found and not found.
        std::array<IAction<BattleActionContext>*, 4> made{};
        for (const Kind kind : lists[n]) {
            std::shared_ptr<IAction<BattleActionContext>> action;
            if (kind == Base) action = std::make_shared<BaseAction>();
            if (kind == Other) action = std::make_shared<OtherAction>();
            if (kind == Derived) action = std::make_shared<DerivedAction>();
            if (kind == Walking) action = std::make_shared<OtherWalkerAction>();
            made[kind] = action.get();
            list.push_back(std::move(action));
        }
        c.RegisterRange(std::move(list));
        EXPECT_EQ(c.ActionCount(), lists[n].size());
        EXPECT_EQ(c.GetAction<BaseAction>(), made[Base]);
        EXPECT_EQ(c.GetAction<OtherAction>(), made[Other]);
        EXPECT_EQ(c.GetAction<DerivedAction>(), made[Derived]);
        EXPECT_EQ(c.GetAction<OtherWalkerAction>(), made[Walking]);
        // The first walker registered answers for the interface.
        IAction<BattleActionContext>* firstWalker = nullptr;
        for (const Kind kind : lists[n]) {
            if (!firstWalker && (kind == Derived || kind == Walking)) firstWalker = made[kind];
        }
        // The cast crosses from the IAction base to the Walker base, and a null pointer stays
        // null, which is the expected answer for {Base, Other}.
        EXPECT_EQ(c.GetActionAs<Walker>(), dynamic_cast<Walker*>(firstWalker));
        EXPECT_THROW(c.Register(std::make_shared<OtherAction>()), Engine::DuplicateKeyError);
        if (!made[Walking]) {
            c.Register(std::make_shared<OtherWalkerAction>());
            EXPECT_NE(c.GetAction<OtherWalkerAction>(), nullptr);
        }
    }
}

// Battles side by side on one thread, each registering its list whole: a turn reset reaches each
// battle's own resetting actions in order, whichever list another battle registered last, and a late
// registration is reached too without teaching the next battle of that list a wrong place.
TEST_F(ContextTest, TurnResetsOfBattlesSideBySideReachEachOnesOwnResettingActions) {
    std::vector<std::string> log;
    enum Kind { Other, R1, R2, R3, R4, R5 };
    const auto make = [&log](Kind kind) -> std::shared_ptr<IAction<BattleActionContext>> {
        switch (kind) {
            case R1: return std::make_shared<ResettingAction<1>>(log);
            case R2: return std::make_shared<ResettingAction<2>>(log);
            case R3: return std::make_shared<ResettingAction<3>>(log);
            case R4: return std::make_shared<ResettingAction<4>>(log);
            case R5: return std::make_shared<ResettingAction<5>>(log);
            default: return std::make_shared<OtherAction>();
        }
    };
    // Two lists of one length whose resetting actions stand in other places.
    const std::vector<Kind> first = {R1, Other, R2};
    const std::vector<Kind> second = {Other, R3, R4};
    // Holding the contexts by unique_ptr keeps the references returned by open valid when the
    // vector grows; a is still used after five more battles are opened.
    std::vector<std::unique_ptr<BattleActionContext>> battles;
    const auto open = [&](const std::vector<Kind>& kinds) -> BattleActionContext& {
        battles.push_back(std::make_unique<BattleActionContext>(std::make_shared<Engine::CompositeDisposable>(),
                                                                nullptr, scene.Token(), random));
        std::vector<std::shared_ptr<IAction<BattleActionContext>>> list;
        for (const Kind kind : kinds) list.push_back(make(kind));
        battles.back()->RegisterRange(std::move(list));
        return *battles.back();
    };
    // Clears the log first and returns a copy, so each result holds the entries of one reset of
    // one battle.
    const auto resets = [&log](BattleActionContext& battle) {
        log.clear();
        battle.ResetTurnDataAll();
        return log;
    };
    using Log = std::vector<std::string>;
    auto& a = open(first);
    EXPECT_EQ(resets(a), (Log{"r1", "r2"}));
    auto& b = open(first);
    auto& c = open(second);
    // b is reset only after c registered the other list. Taking places 1 and 2 of second instead
    // of b's own 0 and 2 would miss r1.
    EXPECT_EQ(resets(b), (Log{"r1", "r2"}));
    EXPECT_EQ(resets(c), (Log{"r3", "r4"}));
    auto& d = open(second);
    EXPECT_EQ(resets(d), (Log{"r3", "r4"}));
    EXPECT_EQ(resets(d), (Log{"r3", "r4"}));
    auto& e = open(second);
    // e extends second by one late action; f then registers plain second again and must not
    // inherit a fourth place.
    e.Register(make(R5));
    EXPECT_EQ(resets(e), (Log{"r3", "r4", "r5"}));
    auto& f = open(second);
    EXPECT_EQ(resets(f), (Log{"r3", "r4"}));
    EXPECT_EQ(resets(a), (Log{"r1", "r2"}));
    auto& g = open(first);
    EXPECT_EQ(resets(g), (Log{"r1", "r2"}));
}

// None has no bits to share, so even All answers false for it. SkipStatusAffect shares nothing
// with either of the two options combined in its case, so that is false as well.
TEST(BattleEnumExtensions, FlagTestsAskForAnySharedBit) {
    using E = BattleEnumExtensions;
    EXPECT_TRUE(E::HasHUDType(HUDType::Default, HUDType::Energy));
    EXPECT_FALSE(E::HasHUDType(HUDType::Default, HUDType::Communication));
    EXPECT_FALSE(E::HasHUDType(HUDType::Default, HUDType::PartnerDamagedEffect));
    EXPECT_FALSE(E::HasHUDType(HUDType::All, HUDType::None));
    EXPECT_TRUE(E::HasHUDType(HUDType::All, HUDType::Communication));
    EXPECT_TRUE(E::HasDamagedOption(DamagedOption::All, DamagedOption::WaitEffect));
    EXPECT_FALSE(E::HasDamagedOption(DamagedOption::SkipStatusAffect,
                                     DamagedOption::ImmediateReaction | DamagedOption::WaitEffect));
    EXPECT_TRUE(E::HasStatusAffectedOption(StatusAffectedOption::WaitEffect | StatusAffectedOption::PlayTokenReaction,
                                           StatusAffectedOption::PlayTokenReaction));
}

TEST_F(ContextTest, HudShowCarriesTheExclusionCounterOnlyAfterAnExclusion) {
    auto& c = MakeContext();
    auto exclude = std::make_shared<CardToExcludeAction>(c, scene.Token());
    auto hud = std::make_shared<HUDChangeAction>(c);
    c.RegisterRange({exclude, hud});
    View::HeadlessViewSet views;
    views.Setup(c);
    std::vector<std::pair<HUDType, bool>> seen;
    auto sub = Engine::MessageBroker::Default().Receive<HUDChangeData>().Subscribe(
        [&](const HUDChangeData& d) { seen.emplace_back(d.HUDType(), d.IsShow()); });

    hud->Show(HUDType::CardHand | HUDType::CardExclude);
    hud->Show(HUDType::Default);
    auto card = std::make_shared<BattleCardData>("excluded");
    c.Hand().Add(card);
    // With headless views the exclusion finishes within the call, so no frames have to be run
    // before going on.
    Engine::Task<> exclusion = exclude->ExecuteAsync(card);
    ASSERT_TRUE(exclusion.IsDone());
    hud->Show(HUDType::CardHand);
    hud->Hide(HUDType::All);
    // Four Show and Hide calls give five messages, because the exclusion itself sends the third.
    // Before it, CardExclude is taken out of what was asked, so CardHand with CardExclude becomes
    // CardHand alone; after it, a request for CardHand gains CardExclude. Hide passes All on
    // unchanged.
    std::vector<std::pair<HUDType, bool>> expected{
        {HUDType::CardHand, true},
        {HUDType::Default & ~HUDType::CardExclude, true},
        {HUDType::CardExclude, true},
        {HUDType::CardHand | HUDType::CardExclude, true},
        {HUDType::All, false},
    };
    EXPECT_EQ(seen, expected);
}

// Take adds a signed amount and the result is held between 0 and 999: 3 - 5 = -2 becomes 0, and 0
// + 1000 becomes 999. Initialize adds to the default instead of replacing it, so 3 and 3 make 6;
// taking 10 from that stops at 0.
TEST(EnergyData, ValuesStayWithinTheirRangeAndDefaultsAdd) {
    EnergyData energy;
    energy.SetEnergy(3);
    energy.TakeEnergy(-5);
    EXPECT_EQ(energy.CurrentCount(), 0);
    energy.TakeEnergy(1000);
    EXPECT_EQ(energy.CurrentCount(), 999);
    energy.SetEnergy(-2);
    EXPECT_EQ(energy.CurrentCount(), 0);

    energy.Initialize(3);
    energy.Initialize(3);
    EXPECT_EQ(energy.DefaultCount(), 6);
    energy.TakeDefaultEnergy(-10);
    EXPECT_EQ(energy.DefaultCount(), 0);
    energy.TakeDefaultEnergy(2000);
    EXPECT_EQ(energy.DefaultCount(), 999);
}

TEST(Money, TakeReportsWhatActuallyMoved) {
    Engine::Test::TestApp app{{.seed = 7}};
    struct Case {
        int start, take, left, moved;
    };
    // moved is the unsigned amount by which the total changed, not the amount asked for: 50 - 80
    // stops at 0, so 50 is reported.
    for (Case c : {Case{50, -30, 20, 30}, Case{50, -80, 0, 50}, Case{0, 15, 15, 15}}) {
        Money money(c.start);
        EXPECT_EQ(money.Take(c.take), c.moved) << c.start << " " << c.take;
        EXPECT_EQ(money.TotalCoin(), c.left);
    }
    EXPECT_TRUE(app.Log().Contains("TakeCoin : 50 -> 20(-30)"));
    Money money(5);
    money.Set(-4);
    EXPECT_EQ(money.TotalCoin(), 0);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing

namespace Zelt::App::Battle::Testing {
namespace {

TEST_F(ContextTest, TheSpecialCardsAreTheRunsOwnCollection) {
    auto& c = MakeContext();
    auto& saved = Save::UserData::Instance().Deck().Data()->SpecialCardList();
    // Comparing addresses shows that the context hands out the saved collection itself and no
    // copy, so a change made through the context changes the save data. The read-only view must
    // lead to the same object.
    EXPECT_EQ(&c.SpecialCardList(), &saved);
    const IManageableBattleAction& view = c;
    EXPECT_EQ(&view.ReadOnlySpecialCardList(), &saved);
    EXPECT_EQ(c.FieldEnemies().Count(), 4);
    EXPECT_EQ(c.DestroyCancelToken, scene.Token());
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
