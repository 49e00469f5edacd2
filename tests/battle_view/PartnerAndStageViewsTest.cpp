/*
 * Checks the views of the partner and of a familiar, and the battle's background from the request
 * to the stage that shows it. The fixture makes a battle context and a canvas; the token tests put
 * a view on that canvas, start its asynchronous Setup and step frames until the model is there.
 * They then read the outcome from the animator, the child nodes or the spawner. The background is
 * tested in two halves: FakeStage records what PlatformView asks for, and SceneBattleStage is
 * given a platform that cannot load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "battle/flow/IBattleStage.h"
#include "battle_view/BattleStage.h"
#include "battle/tokens/Familiar.h"
#include "battle/tokens/Token.h"
#include "battle_view/PlatformView.h"
#include "battle_view/TokenViews.h"
#include "battle_view/effects/EffectData.h"
#include "battle_view/effects/EffectFactory.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Stowage.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Lifecycle.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "master/records/Battle.h"
#include "master/records/Costume.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/SpecialCard.h"

namespace Zelt::App::Battle::View {
namespace {

class PartnerAndStageViewsTest : public Battle::Testing::BattleTest {
protected:
    PartnerAndStageViewsTest() {
        MakeContext();
        canvas = &Engine::SceneNode::CreateUi("Canvas");
        canvas->AddComponent<Engine::Ui::Canvas>();
        canvas->AddComponent<Effects::EffectFactory>();
    }

    // A token view under the canvas.
    template <class T>
    T& View(const char* name) {
        // The component belongs to its new node, so a test ends a view by destroying the node.
        return PlaceUi(name, *canvas, {0.0f, 0.0f}, {10.0f, 10.0f}).AddComponent<T>();
    }

    // The effects standing directly on a node, by their asset's lifetime component.
    static int Effects(Engine::SceneNode& node) {
        // Counts direct children only. A child already marked for destruction is skipped because
        // it can still hang on the node until the destruction is carried out.
        int count = 0;
        auto& t = node.GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i) {
            auto& child = t.GetChild(i).GetNode();
            if (!child.IsMarkedForDestroy() && child.GetComponent<Effects::EffectDataBase>()) ++count;
        }
        return count;
    }

    Engine::SceneNode* canvas = nullptr;
};

TEST_F(PartnerAndStageViewsTest, ThePartnersAnimatorFollowsItsHealthAndEnergyRisesPlayTheirEffect) {
    Engine::Stowage::RegisterTemplate(Effects::EffectFactory::k_energyUp, [](Engine::SceneNode& root) {
        auto& system = root.AddComponent<Engine::ParticleSystem>();
        system.SetLoop(false);
        auto& data = root.AddComponent<Effects::EffectParticleData>();
        data.SetParticleSystem(&system);
        data.SetDurationValue(30.0f);
    });
    // The count is set before the view's Setup, so the starting value of 3 plays no effect and the
    // first case counts as a rise from 3.
    context->Energy().Initialize(3);
    auto& partner = *context->Partner();
    auto& view = View<PartnerView>("Partner");
    TokenModelSpawner spawner;
    view.Setup(partner, spawner, context.get()).Forget();
    app.StepFrames(2);
    ASSERT_NE(view.AnimEventView(), nullptr);
    auto* animator = view.AnimEventView()->Animator();
    ASSERT_NE(animator, nullptr) << "a flat model gets the partner's animator";
    EXPECT_EQ(animator->GetInt(PartnerView::HashHealth()), 50);
    EXPECT_EQ(animator->GetInt(PartnerView::HashHealthPercent()), 100);

    partner.Health().ForceSetHealth(17, nullptr);
    // The health value reaches the animator within the call, with no frame stepped. The percent
    // needs the next frame: 17 of 50 is 34.
    EXPECT_EQ(animator->GetInt(PartnerView::HashHealth()), 17);
    app.StepFrames(1);
    EXPECT_EQ(animator->GetInt(PartnerView::HashHealthPercent()), 34) << "the percent is polled once a frame";

    // Only a rise of the count plays the effect, once per rise.
    struct Case {
        int to;
        int effectsAfter;
    };
    // Starting from 3, the count rises to 5 (one effect, though it rose by two), falls to 2, stays
    // at 2, then rises to 3 (the second effect).
    const Case cases[] = {{5, 1}, {2, 1}, {2, 1}, {3, 2}};
    EXPECT_EQ(Effects(view.GetNode()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        context->Energy().SetEnergy(c.to);
        app.StepFrames(2);
        EXPECT_EQ(Effects(view.GetNode()), c.effectsAfter);
    }

    // The trigger is set by hand and no frame is stepped, so only ResetDamageTrigger can have
    // cleared it.
    animator->SetTrigger(PartnerView::HashDamage());
    view.ResetDamageTrigger();
    EXPECT_FALSE(animator->IsTriggerSet(PartnerView::HashDamage()));
    EXPECT_TRUE(app.Log().Lines(Engine::LogLevel::Warning).empty())
        << "the flat animator carries every parameter the view sets";

    // The view's end ends its subscriptions: a later rise plays nothing on a dead view.
    Engine::Destroy(view.GetNode());
    // The frame lets the destruction take place. The context and the partner outlive the view, so
    // a subscription left behind would be called by the two changes that follow.
    app.StepFrames(1);
    context->Energy().SetEnergy(9);
    partner.Health().ForceSetHealth(30, nullptr);
    app.StepFrames(2);
}

// The run's costume dresses a familiar when it has a set with a model for the familiar's character;
// otherwise the special card's own model stands.
TEST_F(PartnerAndStageViewsTest, AFamiliarWearsTheCostumesSetForItsCharacterElseItsCardsModel) {
    ASSERT_TRUE(LoadSampleMaster());
    struct Case {
        const char* costume;
        const char* card;
        const char* model;
    };
    const Case cases[] = {
        {"costume_tirwen_1", "sp_fox", "Costume/CH_wisp_fox_normal01"},
        {"costume_tirwen_1", "sp_moth", "Familiars/sp_moth"},  // the costume's set dresses no moth
        {nullptr, "sp_fox", "Familiars/sp_fox"},
    };
    // All three addresses get a one-pixel sprite, so every candidate model can load and only the
    // choice between them is tested.
    for (const char* address : {"Costume/CH_wisp_fox_normal01", "Familiars/sp_fox", "Familiars/sp_moth"})
        Engine::Stowage::RegisterBuilder<Engine::Sprite>(address, [] {
            static const std::uint32_t pixel[1] = {0xffffffffu};
            return Engine::Sprite::FromPixels(1, 1, pixel);
        });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.costume ? c.costume : "-") + "/" + c.card);
        auto costume = c.costume ? Mst::MstMemoryManager::Costume()->FindByID(Mst::MstString::Borrow(c.costume)) : nullptr;
        // Makes sure that a named costume was really found. Without this the moth case would also
        // pass with no costume at all, since it expects the card's own model.
        ASSERT_EQ(costume != nullptr, c.costume != nullptr);
        // The familiar is not handed a costume: it gets the context, whose partner wears it. So
        // each case puts in a new partner before the familiar is made.
        context->SetPartner(std::make_shared<TokenOperator::Partner>("Partner", 50, 50, 0, costume, context.get(), nullptr));
        auto card = Mst::MstMemoryManager::SpecialCard()->FindByID(Mst::MstString::Borrow(c.card));
        ASSERT_NE(card, nullptr);
        auto familiar = std::make_shared<TokenOperator::Familiar>(context.get(), 1, 1, card, nullptr);
        auto& view = View<FamiliarView>("Familiar");
        TokenModelSpawner spawner;
        view.Setup(*familiar, spawner).Forget();
        app.StepFrames(2);
        EXPECT_EQ(spawner.PendingSprite(), c.model);
        // The view goes, and a frame passes, while the familiar and the spawner it was set up with
        // still exist; both end with this turn of the loop.
        Engine::Destroy(view.GetNode());
        app.StepFrames(1);
    }
}

// Records each request in order and finishes without waiting for anything, so a test can compare
// the exact list of loads.
class FakeStage final : public IBattleStage {
public:
    Engine::Task<> LoadPlatform(std::string id, std::string ext) override {
        loads.emplace_back(std::move(id), std::move(ext));
        co_return;
    }
    std::vector<std::pair<std::string, std::string>> loads;
};

TEST_F(PartnerAndStageViewsTest, ThePlatformViewLoadsTheBattleRecordsBackgroundOnTheLentStage) {
    ASSERT_TRUE(LoadSampleMaster());
    auto battle = Mst::MstMemoryManager::Battle()->FindByID(Mst::MstString::Borrow("battle_v1_a"));
    ASSERT_NE(battle, nullptr);
    ASSERT_FALSE(battle->Background().Str().empty());
    // Replaces the context made in the constructor with one for this battle record.
    MakeContext(battle);
    PlatformView platform;
    // No stage lent: nothing to load and nothing goes wrong.
    platform.Setup(*context);
    auto stage = std::make_shared<FakeStage>();
    context->SetStage(stage);
    platform.Setup(*context);
    // Exactly one load, with an empty second argument: the earlier Setup without a stage was not
    // made up for once a stage was lent.
    EXPECT_EQ(stage->loads,
              (std::vector<std::pair<std::string, std::string>>{{battle->Background().Str(), std::string()}}));
    EXPECT_TRUE(app.Log().Lines(Engine::LogLevel::Error).empty());
}

// The scene's stage is built on the first load, once, on a canvas drawn before the views' canvases; a
// platform that cannot load leaves the plain ground and the battle goes on.
TEST_F(PartnerAndStageViewsTest, TheScenesStageIsBuiltOnceBehindTheViewsAndAFailedLoadIsOnlyLogged) {
    auto& root = Engine::SceneNode::Create("SceneRoot");
    SceneBattleStage stage(root);
    EXPECT_EQ(root.GetTransform().ChildCount(), 0) << "nothing is built before a platform is asked for";
    // The second load shows that the stage is not built again: the root must still have one child
    // afterwards.
    for (int i = 0; i < 2; ++i) {
        auto load = stage.LoadPlatform("no_such_stage", {});
        app.StepUntil([&] { return load.IsDone(); }, 30);
        ASSERT_TRUE(load.IsDone());
        // Result() would pass on an exception that ended the load, so this checks that the failure
        // stays inside the stage.
        EXPECT_NO_THROW(load.Result());
    }
    ASSERT_EQ(root.GetTransform().ChildCount(), 1);
    auto* canvasOfStage = root.GetTransform().GetChild(0).GetNode().GetComponent<Engine::Ui::Canvas>();
    ASSERT_NE(canvasOfStage, nullptr);
    // A canvas with a lower sorting order is drawn first, which puts the platform behind the
    // views.
    EXPECT_LT(canvasOfStage->SortingOrder(), canvas->GetComponent<Engine::Ui::Canvas>()->SortingOrder());
    ASSERT_NE(stage.Loader(), nullptr);
    // The loader exists after the failed loads but holds no model, which is the state of the plain
    // ground.
    EXPECT_EQ(stage.Loader()->Model(), nullptr);
    EXPECT_EQ(app.Log().Lines(Engine::LogLevel::Warning).size(), 2u) << "each failed load says why";
}

}  // namespace
}  // namespace Zelt::App::Battle::View
