/*
 * Checks which looks a combatant's view plays when its health or status effects change. The
 * fixture installs a small buff table, makes the battle context and sets up the field with it. A
 * test then spawns combatants through the field, attaches a recorder with Watch, and drives the
 * model with Add, Hit or direct calls. It compares the recorded events, each a name and a number
 * whose meaning depends on the name. The last test works on bare scene nodes and checks how a
 * model is offset from its parent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Token.h"
#include "battle_view/FieldView.h"
#include "FieldTestSupport.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Battle::View {
namespace {

using Battle::Helper::TaskHandlerPool;
using Mst::Class::Buff;
using Effects = std::vector<TokenViewBase::EffectEvent>;

// The looks a combatant's view plays for its health and status effects, and the shielding an enemy
// lends the others.
class TokenReactionsTest : public Battle::Testing::BattleTest {
protected:
    // The database is set before the context is made, and the field comes last because its setup
    // takes the context.
    TokenReactionsTest() {
        auto slots = Mst::Testing::EmptyTableSlots();
        // Rows by ID: the table is searched by halves.
        auto buff = [](const char* id, Buff::BuffType type, const char* value) {
            Buff::Fields f{};
            f.ID = id;
            f.Type = type;
            f.EffectValue = value;
            f.Option = Buff::BuffDebuffOption::InValid;
            return f;
        };
        // The IDs stand in ascending order: adimm, adown, prot, shield. A new row has to be put in
        // its sorted place, or the search by halves can miss it.
        slots[*Mst::TableSlot("Buff")] = Mst::Testing::MakeTable<Mst::Tables::BuffTable>(
            {buff("adimm", Buff::BuffType::AttackDownImmunity, "1"), buff("adown", Buff::BuffType::AttackDown, "1"),
             buff("prot", Buff::BuffType::Protection, "5"), buff("shield", Buff::BuffType::Shielding, "1")});
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        MakeContext(nullptr, 50, 40);
        field = &Testing::PlaceField();
        field->Setup(*context);
    }

    template <class F>
    void Spawn(F start) {
        Testing::SpawnAndRelease(app, start);
    }
    // The view of a combatant, recording every effect created at it.
    TokenViewBase* Watch(TokenOperator::Token& token, Effects& into) {
        // The token must have been spawned before, since the view is looked up by its Guid;
        // without a view the result is null and nothing is recorded.
        TokenViewBase* view = nullptr;
        if (!field->TryGetView(token.Guid(), view)) return nullptr;
        subscriptions.Add(view->OnEffectAsObservable().Subscribe(
            [&into](const TokenViewBase::EffectEvent& e) { into.push_back(e); }));
        return view;
    }
    std::shared_ptr<TokenOperator::Enemy> Enemy(const std::string& id) {
        auto enemy = std::make_shared<Battle::Testing::TestEnemy>(id, context.get(), 30, 30);
        Spawn([&](auto& handler) { field->OnSpawnEnemy(enemy, "", &handler).Forget(); });
        return enemy;
    }
    // Finds the effect by its ID in the table from the constructor and steps frames until it has
    // landed. A failed ASSERT leaves this helper only: the test is marked as failed but runs on.
    void Add(TokenOperator::Token& token, const char* buffID) {
        auto add = token.AddStatusAffectTask(buffID, nullptr, nullptr, StatusAffectedOption::None);
        ASSERT_TRUE(app.StepUntil([&] { return add.IsDone(); }, 10));
    }
    // Waits for the whole damage task, with a higher frame limit than Add, so that the events of
    // the hit are recorded when it returns.
    void Hit(TokenOperator::Token& token, int damage) {
        auto hit = token.TakeDamageTask(std::make_shared<DamageResult>(damage, nullptr), scene.Token());
        ASSERT_TRUE(app.StepUntil([&] { return hit.IsDone(); }, 120));
    }
    // The cast to a reference throws std::bad_cast if the token holds another kind of status
    // object.
    StatusAffect& Status(TokenOperator::Token& token) { return dynamic_cast<StatusAffect&>(token.StatusAffect()); }

    FieldView* field = nullptr;
    Engine::CompositeDisposable subscriptions;
};

// Healing is a single event per rise, whereas Dexterity and Strength are states that stay on while
// their bonus is above zero: 2 switches the look on, 4 leaves it on and 0 switches it off.
TEST_F(TokenReactionsTest, HealthRisesHealAndLastingBonusesSwitchTheirLookOnceWhileAboveZero) {
    auto& partner = *context->Partner();
    Spawn([&](auto& handler) { field->OnSpawnPartner(&partner, &handler).Forget(); });
    Effects effects;
    TokenViewBase* view = Watch(partner, effects);
    ASSERT_TRUE(view);
    partner.Health().TakeHeal(5);
    partner.Health().TakeHeal(3);
    Hit(partner, 4);
    EXPECT_EQ(effects, (Effects{{"Heal", 0}, {"Heal", 0}})) << "a rise heals once each, a fall plays nothing";

    EXPECT_FALSE(view->IsEffectOn("Dexterity"));
    Status(partner).ProtectionAddRP().SetValue(2);
    EXPECT_TRUE(view->IsEffectOn("Dexterity"));
    Status(partner).ProtectionAddRP().SetValue(4);
    EXPECT_TRUE(view->IsEffectOn("Dexterity"));
    Status(partner).ProtectionAddRP().SetValue(0);
    EXPECT_FALSE(view->IsEffectOn("Dexterity"));
    Status(partner).PowerAddRP().SetValue(1.5f);
    EXPECT_TRUE(view->IsEffectOn("Strength"));
    // The two looks are independent: a power bonus must not bring back the protection look.
    EXPECT_FALSE(view->IsEffectOn("Dexterity"));
}

// Protection starts at 5. The hit of 3 leaves 2 and plays number 2; the hit of 10 uses up those 2
// and plays number 1; the last hit finds nothing left and plays nothing.
TEST_F(TokenReactionsTest, AProtectionPlaysOnlyWhenItAbsorbsAndTellsBreakingFromStanding) {
    auto crab = Enemy("crab");
    Effects effects;
    ASSERT_TRUE(Watch(*crab, effects));
    Add(*crab, "prot");
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects.back(), (TokenViewBase::EffectEvent{"Protection", 0})) << "the effect arrives";
    // Cleared before each hit so that the comparison sees that hit's events alone.
    effects.clear();
    Hit(*crab, 3);
    EXPECT_EQ(effects, (Effects{{"Protection", 2}})) << "absorbed and still standing";
    effects.clear();
    Hit(*crab, 10);
    EXPECT_EQ(effects, (Effects{{"Protection", 1}})) << "absorbed and broken";
    effects.clear();
    Hit(*crab, 3);
    EXPECT_TRUE(effects.empty()) << "no protection left to absorb";
}

TEST_F(TokenReactionsTest, AnImmunityThatTurnsAwayADebuffAndARemovalOfBuffsPlayTheirLooks) {
    auto crab = Enemy("crab");
    Effects effects;
    ASSERT_TRUE(Watch(*crab, effects));
    Add(*crab, "adimm");
    ASSERT_TRUE(Status(*crab).HasAffect(StatusAffects::BuffType::AttackDownImmunity));
    // Drops the events from the immunity's own arrival, which would otherwise come first in the
    // list.
    effects.clear();
    Add(*crab, "adown");
    ASSERT_FALSE(effects.empty());
    // Only the first event is compared, so further ones may follow it.
    EXPECT_EQ(effects.front(), (TokenViewBase::EffectEvent{"AttackDownImmunity", 2}));
    effects.clear();
    // Removes effects of the buff kind, and the single Release event must be all that this
    // records.
    Status(*crab).RemoveAffects(StatusAffects::BuffAffectType::Buff);
    EXPECT_EQ(effects, (Effects{{"Release", 1}}));
}

TEST_F(TokenReactionsTest, AShieldingEnemyLendsItsLookToEveryOtherEnemyButNotToItself) {
    auto& partner = *context->Partner();
    Spawn([&](auto& handler) { field->OnSpawnPartner(&partner, &handler).Forget(); });
    auto a = Enemy("crab_a");
    auto b = Enemy("crab_b");
    auto c = Enemy("crab_c");
    // Recording starts once everyone is on the field and before the shield is added, so events
    // from spawning are not in the lists.
    Effects onPartner, onA, onB, onC;
    Watch(partner, onPartner);
    Watch(*a, onA);
    Watch(*b, onB);
    Watch(*c, onC);
    Add(*b, "shield");
    const TokenViewBase::EffectEvent shielding{"Shielding", 1};
    EXPECT_EQ(onA, (Effects{shielding}));
    EXPECT_EQ(onC, (Effects{shielding}));
    // Searches for this one event instead of expecting an empty list, because the shielding enemy
    // may record events for its own new effect.
    EXPECT_TRUE(std::find(onB.begin(), onB.end(), shielding) == onB.end());
    EXPECT_TRUE(onPartner.empty()) << "only enemies are shielded";
}

// The parent stands at (100, 50). An offset of (0, 30) puts the model at (100, 80), so its earlier
// local position of (7, 7) no longer counts.
TEST_F(TokenReactionsTest, AModelsOffsetMovesItFromItsParentsOriginAndIsSetUpOnce) {
    auto& parent = Engine::SceneNode::Create("TokenView");
    parent.GetTransform().SetPosition({100.0f, 50.0f, 0.0f});
    auto& model = Engine::SceneNode::Create("Model", &parent);
    model.GetTransform().SetLocalPosition({7.0f, 7.0f, 0.0f});
    auto& changer = model.AddComponent<SpawnOffsetChanger>();
    changer.SetOffset({0.0f, 30.0f, 0.0f});
    changer.UpdatePosition();
    // The position is read after a frame step, which gives the constraint its chance to move the
    // model.
    app.StepFrames(1);
    EXPECT_EQ(model.GetTransform().Position(), (Engine::Vector3{100.0f, 80.0f, 0.0f}));
    ASSERT_TRUE(changer.AfterOffset());
    EXPECT_EQ(changer.AfterOffset()->Parent(), &parent.GetTransform()) << "the point stands at the parent's origin";
    // Again: the same point and a single source, the new offset.
    changer.SetOffset({-20.0f, 0.0f, 0.0f});
    changer.UpdatePosition();
    app.StepFrames(1);
    EXPECT_EQ(changer.PositionConstraint()->SourceCount(), 1);
    // The new offset replaces the old one: (-20, 0) from the parent gives (80, 50), whereas adding
    // both up would give (80, 80).
    EXPECT_EQ(model.GetTransform().Position(), (Engine::Vector3{80.0f, 50.0f, 0.0f}));
}

}  // namespace
}  // namespace Zelt::App::Battle::View
