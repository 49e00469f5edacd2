#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "battle_view/direction/TimelineMarkers.h"
#include "battle_view/direction/TokenTimelines.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Waits.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::Battle::Direction {
namespace {

// A character timeline of that length, with the given tracks (JSON array entries).
std::string Clip(double duration, const std::string& tracks = "") {
    return "{\"duration\":" + std::to_string(duration) + ",\"tracks\":[" + tracks + "]}";
}

// A model "Model" with children Body/Arm and Fx, and its player; assets register per test.
class TokenTimelinesTest : public ::testing::Test {
protected:
    TokenTimelinesTest() {
        RegisterDirectionMarkers();
        model = &MakeModel("Model");
        player = &model->AddComponent<TokenTimelineEventView>();
        player->SetTimelinePrefix("Token/Model");
        player->SetTargetObjects({model});
    }
    ~TokenTimelinesTest() override { TokenTimelineEventView::SetPlaySeconds(0.5f); }

    static Engine::SceneNode& MakeModel(const std::string& name) {
        auto& node = Engine::SceneNode::Create(name);
        auto& body = Engine::SceneNode::Create("Body", &node);
        Engine::SceneNode::Create("Arm", &body);
        Engine::SceneNode::Create("Fx", &node);
        return node;
    }
    // Counts the loads of every key.
    void Register(const std::string& key, std::string text) {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        Engine::Stowage::RegisterBuilder<Engine::TextAsset>(key, [this, key, bytes] {
            ++loads[key];
            return std::make_shared<Engine::TextAsset>(bytes);
        });
    }
    void RegisterOwn(const std::string& name, std::string text) { Register("Token/Model/" + name + ".playable", std::move(text)); }

    Engine::ClipDirector* DirectorOf(const std::string& name) {
        const auto& cache = player->DirectorCache().Cache();
        auto found = cache.find(name);
        return found == cache.end() ? nullptr : found->second->Director();
    }
    template <class T>
    void Finish(T& task, int frames = 120) {
        EXPECT_TRUE(app.StepUntil([&] { return task.IsDone(); }, frames));
    }

    Engine::Test::TestApp app;
    Engine::SceneNode* model = nullptr;
    TokenTimelineEventView* player = nullptr;
    std::map<std::string, int> loads;
};

// Requests for one name, in the same frame or later, share one director and one load per model; each
// model loads its own.
TEST_F(TokenTimelinesTest, EachNameIsLoadedOnceForEachModelHoweverOftenItIsAskedFor) {
    const std::vector<std::string> names = {"attack", "damage", "entry"};
    for (const auto& name : names) RegisterOwn(name, Clip(0.5));
    auto& other = MakeModel("Other");
    auto& otherPlayer = other.AddComponent<TokenTimelineEventView>();
    otherPlayer.SetTimelinePrefix("Token/Model");
    otherPlayer.SetTargetObjects({&other});

    auto first = player->DirectorCache().GetTask("attack");
    auto second = player->DirectorCache().GetTask("attack");
    EXPECT_FALSE(second.IsDone()) << "the second caller waits for the load";
    Finish(second);
    ASSERT_TRUE(first.IsDone());
    EXPECT_EQ(first.Result(), second.Result());

    for (int round = 0; round < 3; ++round)
        for (auto* p : {player, &otherPlayer})
            for (const auto& name : names) {
                auto play = p->LoadAndPlayTask(name);
                Finish(play);
            }
    // One use of the catalogue's asset per model, however many plays.
    for (const auto& name : names) EXPECT_EQ(Engine::Stowage::UseCount("Token/Model/" + name + ".playable"), 2) << name;
    for (auto* node : {model, &other}) {
        int directors = 0;
        for (auto* child : node->GetTransform().Children())
            if (child->GetNode().Name().starts_with("Timeline[")) ++directors;
        EXPECT_EQ(directors, 3) << node->Name();
    }
}

// Outputs bind in order to the record's paths, skipping muted tracks; control clips to their parents,
// counting only control clips, the base node beyond a short list; without a record all goes to the base.
TEST_F(TokenTimelinesTest, OutputsAndControlClipsBindThroughTheRecordFromTheAddressThatHoldsTheTimeline) {
    const std::string tracks =
        "{\"name\":\"Muted\",\"kind\":\"animation\",\"muted\":true},"
        "{\"name\":\"Body\",\"kind\":\"animation\"},"
        "{\"name\":\"Show\",\"kind\":\"activation\"},"
        "{\"name\":\"MutedControl\",\"kind\":\"control\",\"muted\":true},"
        "{\"name\":\"Fx\",\"kind\":\"control\",\"clips\":["
        "{\"start\":2.0,\"duration\":0.5,\"exposed\":\"second\"},"
        "{\"start\":0.5,\"duration\":0.5,\"kind\":\"other\",\"exposed\":\"other\"},"
        "{\"start\":1.0,\"duration\":0.5,\"exposed\":\"first\"},"
        "{\"start\":3.0,\"duration\":0.5,\"exposed\":\"third\"}]}";
    const std::string record =
        R"({"m_sceneObjectPaths":["Body","Body/Arm"],"m_properties":[{"m_clipParents":["Fx","Body"]}]})";
    struct Case {
        const char* what;
        bool own, withRecord;
    };
    for (const Case c : {Case{"own folder, with record", true, true}, Case{"common folder, with record", false, true},
                         Case{"own folder, no record", true, false}}) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("swing") + (c.own ? "O" : "C") + (c.withRecord ? "R" : "");
        const std::string address = (c.own ? "Token/Model/" : "CommonCharacterTimelines/") + name + ".playable";
        Register(address, Clip(4.0, tracks));
        if (c.withRecord) Register(address + "[]", record);
        EXPECT_EQ(player->DirectorCache().AddressOf(name), address);
        auto get = player->DirectorCache().GetTask(name);
        Finish(get);
        auto* handle = get.Result();
        auto& director = *handle->Director();
        ASSERT_TRUE(director.GetTimeline());
        EXPECT_EQ(loads[address + "[]"], c.withRecord ? 1 : 0);
        auto* body = model->GetTransform().Find("Body");
        auto* arm = model->GetTransform().Find("Body/Arm");
        auto* fx = model->GetTransform().Find("Fx");
        ASSERT_TRUE(body && arm && fx);
        std::map<std::string, Engine::SceneObject*> bound;
        for (const auto* track : director.GetTimeline()->OutputTracks()) bound[track->Name()] = director.GetBinding(*track);
        EXPECT_EQ(bound["Muted"], nullptr);
        EXPECT_EQ(bound["Body"], c.withRecord ? &body->GetNode() : model);
        EXPECT_EQ(bound["Show"], c.withRecord ? &arm->GetNode() : model);
        EXPECT_EQ(director.GetExposed("first"), c.withRecord ? &fx->GetNode() : model);
        EXPECT_EQ(director.GetExposed("second"), c.withRecord ? &body->GetNode() : model);
        EXPECT_EQ(director.GetExposed("third"), model) << "beyond the clip-parent list: the base node";
        EXPECT_EQ(director.GetExposed("other"), nullptr) << "not a control clip";
    }
}

// A broken asset completes with an error and a director without timeline; later requests get it at
// once without a second load; playing it shows the hop and leaves the queue. A name with no asset is
// no error. Destroying the model releases every load.
TEST_F(TokenTimelinesTest, AFailedLoadNeverHangsAndIsNotRepeatedAndTheModelReleasesItsLoads) {
    TokenTimelineEventView::SetPlaySeconds(0.2f);
    RegisterOwn("broken", "{not json");
    RegisterOwn("fine", Clip(0.2));
    Register("Token/Model/fine.playable[]", R"({"m_sceneObjectPaths":[],"m_properties":[]})");
    auto get = player->DirectorCache().GetTask("broken");
    Finish(get);
    auto* broken = get.Result();
    EXPECT_FALSE(broken->Error().empty());
    EXPECT_NE(broken->Error().find("Token/Model/broken.playable"), std::string::npos);
    ASSERT_TRUE(broken->Director());
    EXPECT_FALSE(broken->Director()->GetTimeline());
    auto again = player->DirectorCache().GetTask("broken");
    EXPECT_TRUE(again.IsDone()) << "a failed name is answered at once";
    EXPECT_EQ(loads["Token/Model/broken.playable"], 1);

    for (const char* name : {"broken", "missing"}) {
        SCOPED_TRACE(name);
        const int hops = player->HopCount();
        auto play = player->LoadAndPlayTask(name);
        Finish(play);
        EXPECT_EQ(play.Status(), Engine::TaskStatus::Succeeded);
        EXPECT_EQ(player->HopCount(), hops + 1);
        EXPECT_TRUE(player->TaskList().empty());
    }
    EXPECT_TRUE(player->DirectorCache().Cache().at("missing")->Error().empty());

    auto fine = player->LoadAndPlayTask("fine");
    Finish(fine);
    EXPECT_GT(Engine::Stowage::UseCount("Token/Model/fine.playable"), 0);
    EXPECT_GT(Engine::Stowage::UseCount("Token/Model/fine.playable[]"), 0);
    Engine::Destroy(*model);
    app.StepFrames(1);
    EXPECT_EQ(Engine::Stowage::UseCount("Token/Model/fine.playable"), 0);
    EXPECT_EQ(Engine::Stowage::UseCount("Token/Model/fine.playable[]"), 0);
}

// A, B, C while A plays: A's watch ends when B is queued, B starts and ends its watch at once for C,
// C plays to its end; nobody stops the timelines cut short.
TEST_F(TokenTimelinesTest, RequestsPlayInArrivalOrderAndANewerOneCutsTheWatchShort) {
    for (const char* name : {"A", "B", "C"}) RegisterOwn(name, Clip(1.0));
    auto a = player->LoadAndPlayTask("A");
    ASSERT_TRUE(app.StepUntil([&] { return DirectorOf("A") && DirectorOf("A")->IsPlaying(); }, 30));
    app.StepFrames(5);
    auto b = player->LoadAndPlayTask("B");
    auto c = player->LoadAndPlayTask("C");
    EXPECT_EQ(player->TaskList().size(), 3u);
    ASSERT_TRUE(app.StepUntil([&] { return a.IsDone(); }, 5)) << "A's watch ends at its next check";
    EXPECT_FALSE(DirectorOf("B") && DirectorOf("B")->IsPlaying()) << "B starts only after A left";
    ASSERT_TRUE(app.StepUntil([&] { return b.IsDone(); }, 10));
    EXPECT_TRUE(DirectorOf("B")->IsPlaying()) << "B started and plays on after its watch";
    EXPECT_TRUE(DirectorOf("A")->IsPlaying()) << "A's director is not stopped";
    ASSERT_TRUE(app.StepUntil([&] { return DirectorOf("C") && DirectorOf("C")->IsPlaying(); }, 10));
    EXPECT_EQ(player->TaskList().size(), 1u);
    Finish(c);
    EXPECT_FALSE(DirectorOf("C")->IsPlaying());
    EXPECT_GE(DirectorOf("C")->Time(), 1.0 - 1e-6) << "C ran to its end";
    EXPECT_TRUE(player->TaskList().empty());
}

// A looping request leaves the queue as soon as it starts; the next one starts while the loop goes on.
// A preload loads without playing, returns no request and ends the watch of the running play.
TEST_F(TokenTimelinesTest, ALoopAndAPreloadLeaveTheQueueWithoutWaitingForTheirTimeline) {
    RegisterOwn("idle", Clip(0.3));
    RegisterOwn("hit", Clip(2.0));
    RegisterOwn("next", Clip(0.3));
    auto loop = player->LoadAndPlayTask("idle", {}, nullptr, Engine::DirectorWrapMode::Loop);
    Finish(loop, 10);
    EXPECT_TRUE(player->TaskList().empty());
    auto hit = player->LoadAndPlayTask("hit");
    ASSERT_TRUE(app.StepUntil([&] { return DirectorOf("hit") && DirectorOf("hit")->IsPlaying(); }, 10));
    app.StepFrames(60);
    EXPECT_TRUE(DirectorOf("idle")->IsPlaying()) << "the loop goes on past its length";

    auto preload = player->LoadTask("next", true);
    Finish(preload, 10);
    EXPECT_FALSE(preload.Result()) << "a preload returns no request";
    EXPECT_TRUE(DirectorOf("next") && DirectorOf("next")->GetTimeline()) << "loaded";
    EXPECT_FALSE(DirectorOf("next")->IsPlaying());
    Finish(hit, 3);
    EXPECT_TRUE(DirectorOf("hit")->IsPlaying()) << "the watch ended, not the timeline";
    EXPECT_TRUE(player->TaskList().empty());
}

// Started by a camera timeline's marker, the character timeline follows the camera's clock, paused or not.
TEST_F(TokenTimelinesTest, APlayFromACameraMarkerStaysInStepWithThePausedCamera) {
    RegisterOwn("swing", Clip(3.0));
    auto& camera = Engine::SceneNode::Create("Camera").AddComponent<Engine::ClipDirector>(Engine::Timeline::FromJson(std::string_view(Clip(5.0))));
    camera.SetTime(1.5);
    camera.Play();
    camera.Pause();
    auto marker = std::make_shared<TokenReactionMarker>();
    marker->SetTime(1.0);
    auto play = player->LoadAndPlayTask("swing", camera.Playable(), marker.get());
    ASSERT_TRUE(app.StepUntil([&] { return DirectorOf("swing") && DirectorOf("swing")->IsPlaying(); }, 10));
    app.StepFrames(1);
    const double held = DirectorOf("swing")->Time();
    EXPECT_NEAR(held, 0.5, 2.5 * Engine::Time::DeltaTime()) << "the camera's time less the marker's";
    for (int frame = 0; frame < 10; ++frame) {
        app.StepFrames(1);
        EXPECT_NEAR(DirectorOf("swing")->Time(), held, 1e-6) << "held with the paused camera, frame " << frame;
    }
    camera.Resume();
    app.StepFrames(2);
    const double lag = DirectorOf("swing")->Time() - camera.Time();
    EXPECT_NEAR(lag, -1.0, 2.5 * Engine::Time::DeltaTime()) << "runs on with the camera, the marker's time behind";
    app.StepFrames(10);
    EXPECT_NEAR(DirectorOf("swing")->Time() - camera.Time(), lag, 1e-4);
    ASSERT_TRUE(DirectorOf("swing")->IsPlaying());
    camera.Stop();
    DirectorOf("swing")->Stop();
    Finish(play, 3);
}

// A caller that goes away between its load and its play never blocks the model's later requests.
TEST_F(TokenTimelinesTest, ARequestDroppedBetweenLoadAndPlayLeavesTheQueue) {
    RegisterOwn("A", Clip(0.3));
    RegisterOwn("B", Clip(0.3));
    struct Case {
        const char* what;
        bool cancelCaller;
    };
    for (const Case c : {Case{"the request is dropped", false}, Case{"the caller is cancelled", true}}) {
        SCOPED_TRACE(c.what);
        Engine::CancellationTokenSource source;
        auto caller = [](TokenTimelineEventView& p, Engine::CancellationToken ct) -> Engine::Task<> {
            auto load = p.LoadTask("A", false);
            auto request = co_await load;
            auto wait = Engine::NextFrame(ct);
            co_await wait;
            auto play = p.PlayTask(std::move(request), "A");
            co_await play;
        };
        std::optional<Engine::Task<>> callerTask;
        if (c.cancelCaller) {
            callerTask.emplace(caller(*player, source.Token()));
            ASSERT_EQ(player->TaskList().size(), 1u);
            source.Cancel();
        } else {
            auto load = player->LoadTask("A", false);
            Finish(load);
            (void)load.Result();  // taken and dropped
        }
        auto b = player->LoadAndPlayTask("B");
        Finish(b, 30);
        EXPECT_TRUE(player->TaskList().empty());
    }
}

// Without a timeline asset the sprite hops and comes back to rest, even when a newer hop cuts it short.
TEST_F(TokenTimelinesTest, TheHopStandsInForAMissingTimelineAndAlwaysComesBackToRest) {
    TokenTimelineEventView::SetPlaySeconds(0.4f);
    const Engine::Vector3 rest = player->GetTransform().LocalPosition();
    auto first = player->LoadAndPlayTask("none");
    float highest = rest.y;
    for (int i = 0; i < 6; ++i) {
        app.StepFrames(1);
        highest = std::max(highest, player->GetTransform().LocalPosition().y);
    }
    EXPECT_GT(highest, rest.y + 1.0f) << "the hop lifts the sprite";
    auto second = player->LoadAndPlayTask("none");
    Finish(first, 5);
    Finish(second);
    app.StepFrames(40);
    EXPECT_EQ(player->HopCount(), 2);
    EXPECT_NEAR(player->GetTransform().LocalPosition().y, rest.y, 1e-3f);
}

}  // namespace
}  // namespace Zelt::App::Battle::Direction
