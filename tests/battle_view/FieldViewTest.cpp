/*
 * Runs the battle field view against a real context and checks when it releases the battle steps
 * that wait for it. A step travels as a pooled handler: the field completes it when its visible
 * work allows the battle to go on, and the handler then returns to the pool for another step. A
 * fake timeline director supplies the durations and counts pauses, while a mirror subscriber
 * records the views the field adds and removes. The partner's view has to be spawned before a
 * reaction can play on it. Other tests cover the enemy HUD flag, the familiar's picture and the
 * choice of spawn points.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Familiar.h"
#include "battle/tokens/Token.h"
#include "battle_view/FieldView.h"
#include "battle_view/direction/TimelineMarkers.h"
#include "engine/anim/Timeline.h"
#include "engine/assets/Stowage.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/SpecialCard.h"

namespace Zelt::App::Battle::View {
namespace {

using Battle::Helper::TaskHandler;
using Battle::Helper::TaskHandlerPool;
using TokenOperator::PlayableHandle;
using TokenOperator::TokenReaction;

// Raises the flag only once the handler lets its waiter go on. Both arguments are references held
// across the wait, so they must outlive the returned task.
Engine::Task<> WaitFor(TaskHandler& handler, bool& released) {
    co_await handler.Wait();
    released = true;
}

// Stands in for the camera's timeline. It never advances by itself; it reports a fixed length and
// counts the calls made to it.
class FakeDirector final : public ITimelineDirector {
public:
    void Pause() override { ++paused; }
    void Resume() override { ++resumed; }
    float DurationSec() const override { return duration; }
    // Without a camera the reference is empty, so a reaction has no camera time to follow; one
    // test lends a real director here.
    Engine::PlayableRef Playable() override { return camera ? camera->Playable() : Engine::PlayableRef{}; }
    float duration = 1.0f;
    Engine::ClipDirector* camera = nullptr;
    int paused = 0;
    int resumed = 0;
};

// Mirrors the field's registry as a subscriber does.
class Mirror final : public Helper::ManagedView<TokenViewBase>::Subscriber {
public:
    using Subscriber::TryGetView;
    // Events in order of arrival, each with its view's Guid and kind of change.
    std::vector<std::pair<std::string, Helper::CollectionReactionType>> seen;

protected:
    void SetupView(IManageableBattleAction&) override {}
    void OnAddView(TokenViewBase* view) override {
        seen.emplace_back(view->Guid(), view->Message());
        Subscriber::OnAddView(view);
    }
    void OnRemovedView(TokenViewBase* view) override {
        // The Guid is read through the pointer, so a removal has to be announced while the view
        // still exists.
        seen.emplace_back(view->Guid(), view->Message());
        Subscriber::OnRemovedView(view);
    }
};

class FieldViewTest : public Battle::Testing::BattleTest {
protected:
    FieldViewTest() {
        MakeContext();
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        auto& point = PlaceUi("PartnerPoint", canvas, {-500.0f, 0.0f}, {10.0f, 10.0f});
        auto& groupNode = PlaceUi("Group", canvas, {0.0f, 0.0f}, {10.0f, 10.0f});
        group = &groupNode.AddComponent<EnemySpawnLayoutGroup>();
        auto& fieldNode = PlaceUi("Field", canvas, {0.0f, 0.0f}, {10.0f, 10.0f});
        field = &fieldNode.AddComponent<FieldView>();
        field->SetParts({&point, group, nullptr});
        // Maps a handle back to a director by comparing addresses: only the fixture's own fake is
        // found, and any other origin gives null.
        field->SetDirectorLookup([this](PlayableHandle origin) -> ITimelineDirector* {
            return origin.playable == &director ? &director : nullptr;
        });
        // The mirror is set up before the field and before any spawn, so it is already in place
        // when the first view is registered.
        mirror.Setup(*context);
        field->Setup(*context);
        TokenTimelineEventView::SetPlaySeconds(1.0f);
    }
    // The length is set through the class and not on one view, so it would carry over into later
    // tests unless it is put back to 0.5.
    ~FieldViewTest() override { TokenTimelineEventView::SetPlaySeconds(0.5f); }

    TokenOperator::Partner& Partner() { return *context->Partner(); }

    // Spawns the partner's view and steps until the spawn has released its step.
    void SpawnPartner() {
        // The handler is used in two halves. The field completes it when the view stands; it is
        // then reset and completed once more, as the battle would do to release the spawn.
        auto& handler = TaskHandlerPool::Rent();
        field->OnSpawnPartner(&Partner(), &handler).Forget();
        ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 10));
        handler.ResetTaskCondtition();
        handler.DoComplete();
    }

    FakeDirector director;
    EnemySpawnLayoutGroup* group = nullptr;
    FieldView* field = nullptr;
    Mirror mirror;
};

TEST_F(FieldViewTest, ASpawnedPartnerIsRegisteredAndItsDestroyReachesSubscribersWhileTheViewExists) {
    SpawnPartner();
    const std::string guid = Partner().Guid();
    TokenViewBase* view = nullptr;
    ASSERT_TRUE(field->TryGetView(guid, view));
    EXPECT_EQ(view->ViewType(), std::type_index(typeid(TokenOperator::Partner)));
    // The label carries current and maximum health, here a partner at 50 of 50.
    EXPECT_NE(view->LabelText().find("50/50"), std::string::npos) << view->LabelText();
    ASSERT_TRUE(mirror.TryGetView(guid, view));

    field->OnDestroyToken(&Partner());
    EXPECT_FALSE(field->TryGetView(guid, view));
    EXPECT_FALSE(mirror.TryGetView(guid, view));
    // Exactly two events: a view registered twice or removed twice would show up as a third.
    ASSERT_EQ(mirror.seen.size(), 2u);
    EXPECT_EQ(mirror.seen[0].second, Helper::CollectionReactionType::Add);
    EXPECT_EQ(mirror.seen[1].second, Helper::CollectionReactionType::Removed);
}

// An early release hands the handler back to the pool; the next step may rent that same handler, and
// the end of the play must not release it.
TEST_F(FieldViewTest, AnEarlyReleaseCompletesTheHandlerOnceAndTheLateEndLeavesTheNextRenterAlone) {
    SpawnPartner();
    auto play = Partner().PlayReactionTask(
        TokenReaction(&Partner(), "tl_partner_attack", PlayableHandle{&director}, nullptr, false, 0.5f), {});
    // Both counts are already 1 before any frame has been stepped: the camera's timeline is paused
    // and resumed within the call itself.
    EXPECT_EQ(director.paused, 1);
    EXPECT_EQ(director.resumed, 1);
    // Half the director's second releases the model while the timeline plays on.
    ASSERT_TRUE(app.StepUntil([&] { return play.IsDone(); }, 40));
    // A rate of 0.5 on a one-second director releases the step after about half a second; the
    // bound of 0.45 leaves room for the frame step.
    EXPECT_GE(Engine::Time::Time(), 0.45);

    TaskHandler& next = TaskHandlerPool::Rent();
    bool nextReleased = false;
    auto waiter = WaitFor(next, nextReleased);
    // Sixty more frames carry the clock past the end of the one-second play, which is when a late
    // completion would hit the new renter.
    app.StepFrames(60);
    EXPECT_FALSE(next.IsCompleted()) << "the play's end completed a handler that another step rents now";
    EXPECT_FALSE(nextReleased);
    // Completing the handler now shows that the waiter was really waiting, so the two negative
    // checks above were able to fail.
    next.DoComplete();
    app.StepFrames(1);
    EXPECT_TRUE(nextReleased);
}

// Each case counts the frames until the step is released. Without a view or a timeline it may take
// one frame at most, a preload or a rate of 0 two, and a whole one-second play between 55 and 70.
TEST_F(FieldViewTest, EachReactionReleasesItsStepOnceAtTheRightMoment) {
    struct Case {
        const char* what;
        bool withView;
        std::string timeline;
        bool isPreload;
        float rate;
        int maxFrames;  // by when the step is released
        int minFrames;  // not before
        int plays;      // timelines played on the view
    };
    const Case cases[] = {
        {"no view", false, "tl", false, 1.0f, 1, 0, 0},     {"no timeline", true, "", false, 1.0f, 1, 0, 0},
        {"preload", true, "tl", true, 1.0f, 2, 0, 0},       {"rate 0", true, "tl", false, 0.0f, 2, 0, 0},
        {"whole play", true, "tl", false, 1.0f, 70, 55, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The partner's view is spawned once, for the first case that needs it, and reused by
        // those after it.
        if (c.withView && !field->PartnerViewInst()) SpawnPartner();
        TokenViewBase* view = nullptr;
        // The view's counter runs on across cases, so only the difference from this value belongs
        // to the current one.
        const int playedBefore =
            field->TryGetView(Partner().Guid(), view) ? view->TimelineEventView()->PlayedCount() : 0;
        auto enemy = std::make_shared<Battle::Testing::TestEnemy>("enemy_a", context.get(), 10, 10);
        // The enemy is never spawned on the field, which makes it the token without a view.
        TokenOperator::Token* token =
            c.withView ? static_cast<TokenOperator::Token*>(&Partner()) : enemy.get();
        auto play = token->PlayReactionTask(
            TokenReaction(token, c.timeline, PlayableHandle{&director}, nullptr, c.isPreload, c.rate), {});
        int frames = 0;
        // The limit turns a step that is never released into a failed check instead of an endless
        // loop.
        while (!play.IsDone() && frames < 200) {
            app.StepFrames(1);
            ++frames;
        }
        EXPECT_TRUE(play.IsDone());
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_GE(frames, c.minFrames);
        if (c.withView) {
            EXPECT_EQ(view->TimelineEventView()->PlayedCount() - playedBefore, c.plays);
        }
    }
}

// A reaction whose timeline exists plays it on the combatant's model, in step with the camera
// timeline whose marker asked for it: held there while that camera is paused.
TEST_F(FieldViewTest, AReactionWithATimelinePlaysItInStepWithTheCameraThatAskedForIt) {
    Direction::RegisterDirectionMarkers();
    // Three seconds without tracks: long enough not to end by itself during the checks, and with
    // nothing to animate.
    const std::string clip = R"({"duration":3.0,"tracks":[]})";
    std::vector<std::uint8_t> bytes(clip.begin(), clip.end());
    Engine::Stowage::RegisterBuilder<Engine::TextAsset>("CommonCharacterTimelines/swing.playable",
                                                         [bytes] { return std::make_shared<Engine::TextAsset>(bytes); });
    SpawnPartner();
    auto& camera = Engine::SceneNode::Create("Camera").AddComponent<Engine::ClipDirector>(
        Engine::Timeline::FromJson(std::string_view(R"({"duration":5.0,"tracks":[]})")));
    // The camera stands at 1.5 and the marker at 1.0, so the model's timeline has to start 0.5
    // seconds in.
    camera.SetTime(1.5);
    camera.Play();
    camera.Pause();
    director.camera = &camera;
    Direction::TokenReactionMarker marker;
    marker.SetTime(1.0);
    auto play = Partner().PlayReactionTask(TokenReaction(&Partner(), "swing", PlayableHandle{&director}, &marker), {});
    TokenViewBase* view = nullptr;
    ASSERT_TRUE(field->TryGetView(Partner().Guid(), view));
    auto& cache = view->TimelineEventView()->DirectorCache();
    ASSERT_TRUE(app.StepUntil([&] { return cache.Cache().contains("swing") && cache.Cache().at("swing")->Director()->IsPlaying(); }, 10));
    auto& swing = *cache.Cache().at("swing")->Director();
    app.StepFrames(2);
    const double held = swing.Time();
    EXPECT_NEAR(held, 0.5, 0.05) << "the camera's time less the marker's";
    app.StepFrames(20);
    // Twenty frames at ordinary speed would move the time by about a third of a second; the paused
    // camera must hold it still.
    EXPECT_NEAR(swing.Time(), held, 1e-6);
    EXPECT_EQ(view->TimelineEventView()->HopCount(), 0) << "no hop where a timeline exists";
    // Stopping the timeline ends the play early, and the waiting step has to be released by that
    // too.
    swing.Stop();
    ASSERT_TRUE(app.StepUntil([&] { return play.IsDone(); }, 5));
    director.camera = nullptr;
}

TEST_F(FieldViewTest, EffectsForMissingCombatantsAndHudRequestsForEnemyPanels) {
    auto& handler = TaskHandlerPool::Rent();
    auto enemy = std::make_shared<Battle::Testing::TestEnemy>("enemy_a", context.get(), 10, 10);
    field->OnPlayTokenEffect(enemy.get(), "Shielding", 1, &handler).Forget();
    // With no view to play on, the effect completes its handler within the call, before any frame.
    // The handler is still reset and completed afterwards, like that of an ordinary step.
    EXPECT_TRUE(handler.IsCompleted());
    handler.ResetTaskCondtition();
    handler.DoComplete();

    auto& broker = Engine::MessageBroker::Default();
    EXPECT_FALSE(field->IsShowEnemyHUD());
    broker.Publish(HUDChangeData(HUDType::Default, true));
    EXPECT_TRUE(field->IsShowEnemyHUD());
    broker.Publish(HUDChangeData(HUDType::CardHand, false));
    // A change to the card hand alone must leave the enemy HUD as it is; the Default and All
    // requests are the ones that move the flag here.
    EXPECT_TRUE(field->IsShowEnemyHUD());
    broker.Publish(HUDChangeData(HUDType::All, false));
    EXPECT_FALSE(field->IsShowEnemyHUD());
}

// A familiar whose model has no picture shows its special card's icon, never a blank box; and no bare
// health line under it: it has no status panel to say what the count is.
TEST_F(FieldViewTest, AFamiliarWithoutAModelPictureShowsItsIconAndNoBareHealthLine) {
    ASSERT_TRUE(LoadSampleMaster());
    auto card = Mst::MstMemoryManager::SpecialCard()->FindByID(Mst::MstString::Borrow("sp_moth"));
    ASSERT_NE(card, nullptr);
    // An empty icon address could equal an empty pending sprite and let the comparison below pass
    // for nothing.
    ASSERT_FALSE(card->IconAddress().Str().empty());
    auto familiar = std::make_shared<TokenOperator::Familiar>(context.get(), 1, 1, card, nullptr);
    auto& node = PlaceUi("Familiar", field->GetNode(), {0.0f, 0.0f}, {10.0f, 10.0f});
    auto& view = node.AddComponent<FamiliarView>();
    // Setup takes the spawner by reference and is not awaited, so the spawner has to stay alive
    // through the frames stepped below.
    TokenModelSpawner spawner;
    view.Setup(*familiar, spawner).Forget();
    app.StepFrames(3);
    EXPECT_EQ(spawner.PendingSprite(), card->IconAddress().Str()) << "the model " << card->ModelAddress().Str()
                                                                  << " is not among the pictures here";
    EXPECT_FALSE(view.IsLabelShown()) << view.LabelText();
}

TEST_F(FieldViewTest, LayoutsFallBackToTheFirstAndFamiliarPointsSpillUpwards) {
    auto& a = PlaceUi("First", group->GetNode(), {0.0f, 0.0f}, {1.0f, 1.0f});
    auto& a0 = PlaceUi("a0", a, {0.0f, 0.0f}, {1.0f, 1.0f});
    a.AddComponent<EnemySpawnLayout>().SetPoints({&a0});
    auto& b = PlaceUi("Second", group->GetNode(), {0.0f, 0.0f}, {1.0f, 1.0f});
    auto& b0 = PlaceUi("b0", b, {0.0f, 0.0f}, {1.0f, 1.0f});
    b.AddComponent<EnemySpawnLayout>().SetPoints({&b0});
    group->Setup("Second");
    EXPECT_EQ(&group->GetPoint(0), &b0);
    // Names are matched with their case, so "second" finds no layout and the first one is used.
    group->Setup("second");
    EXPECT_EQ(&group->GetPoint(0), &a0);

    auto& familiarNode = PlaceUi("Familiars", group->GetNode(), {0.0f, 0.0f}, {1.0f, 1.0f});
    std::vector<Engine::SceneNode*> points;
    for (int i = 0; i < 3; ++i)
        points.push_back(&PlaceUi("p" + std::to_string(i), familiarNode, {0.0f, 0.0f}, {1.0f, 1.0f}));
    auto& layout = familiarNode.AddComponent<FamiliarSpawnLayout>();
    layout.SetPoints(points);
    // A child under a point marks it as taken. With p0 and p1 occupied, a request for index 0
    // moves up to p2 and logs no warning.
    PlaceUi("x", *points[0], {0.0f, 0.0f}, {1.0f, 1.0f});
    PlaceUi("y", *points[1], {0.0f, 0.0f}, {1.0f, 1.0f});
    EXPECT_EQ(&layout.GetPoint(0), points[2]);
    EXPECT_TRUE(app.Log().Lines(Engine::LogLevel::Warning).empty());
    PlaceUi("z", *points[2], {0.0f, 0.0f}, {1.0f, 1.0f});
    // With all three points taken the last one is handed out again, this time with a single
    // warning.
    EXPECT_EQ(&layout.GetPoint(0), points[2]);
    EXPECT_EQ(app.Log().Lines(Engine::LogLevel::Warning),
              (std::vector<std::string>{"FamiliarSpawnLayout:GetPoint:空きがありません"}));
}

}  // namespace
}  // namespace Zelt::App::Battle::View
