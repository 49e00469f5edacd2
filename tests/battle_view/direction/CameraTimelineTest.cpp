/*
 * Plays camera shots through the spawner, the director view and the actions that request them, and
 * checks load counts, frame counts and completion. Shots are built as JSON text and registered as
 * text assets, so no file is read for them. A request goes from the timeline action, or straight
 * from the test, to the view, which spawns the shot, plays it and completes the waiting handle.
 * The spawner keeps a loaded director for later requests, so several tests load a shot first to
 * keep loading out of their frame counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../battle/BattleTestSupport.h"
#include "battle/flow/CameraTimelineInfo.h"
#include "battle/flow/ReceiveEventMessages.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Token.h"
#include "battle_view/direction/CameraTimelineSpawner.h"
#include "battle_view/direction/ClipDirectorView.h"
#include "battle_view/direction/TimelineMarkers.h"
#include "core/timeline/CameraTimelineNames.h"
#include "engine/assets/Stowage.h"
#include "engine/rx/MessageBroker.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::Battle::Direction {
namespace {

using Type = TokenVoiceMarker::InputType;

// A camera shot of that length whose reaction markers stand at the given times and indices.
std::string Shot(double duration, const std::vector<std::pair<double, int>>& reactions = {},
                 const std::string& extraMarkers = "") {
    // The markers are joined by hand, with a comma only before a further one. Shot(1.0, {{0.5,
    // 2}}) gives one TokenReactionMarker at 0.500000 with index 2, and a call without reactions or
    // extra markers gives an empty array.
    std::string markers;
    for (const auto& [time, index] : reactions)
        markers += (markers.empty() ? "" : ",") + std::string("{\"time\":") + std::to_string(time) +
                   ",\"type\":\"TokenReactionMarker\",\"m_index\":" + std::to_string(index) + "}";
    // The extra text is pasted in unchanged, so it has to be valid JSON for one or more markers,
    // without a comma at either end.
    if (!extraMarkers.empty()) markers += (markers.empty() ? "" : ",") + extraMarkers;
    return "{\"duration\":" + std::to_string(duration) + ",\"markers\":[" + markers + "],\"tracks\":[]}";
}

// Holds the two actions that ask for shots: timelines for single requests and base for the idle
// chain. The views are made in each test, since some need a spawner alone.
class CameraTimelineTest : public Battle::Testing::BattleTest {
protected:
    CameraTimelineTest() {
        // The marker types are registered first, before a test can parse a shot that names them.
        RegisterDirectionMarkers();
        MakeContext();
        timelines = Add(std::make_shared<TimelineExecuteAction>());
        base = Add(std::make_shared<BaseTimelineExecuteAction>(""));
    }
    // The time scale is global, and one test halves it. Resetting it here also covers a test that
    // stops early at a fatal check, so the next one still counts frames at normal speed.
    ~CameraTimelineTest() override {
        Engine::Time::SetTimeScale(1.0f);
        LeaveBattle();
    }

    static void Register(const std::string& name, std::string json) { RegisterText(Timeline::BattleCameraDirectorKey(name), json); }
    static void RegisterText(const std::string& key, std::string json) {
        std::vector<std::uint8_t> bytes(json.begin(), json.end());
        // The builder keeps its own copy of the bytes, because it runs at load time, after the
        // text passed in is gone.
        Engine::Stowage::RegisterBuilder<Engine::TextAsset>(key, [bytes] { return std::make_shared<Engine::TextAsset>(bytes); });
    }
    CameraTimelineSpawner& MakeSpawner() {
        auto& spawner = Engine::SceneNode::Create("CameraTimelineSpawner").AddComponent<CameraTimelineSpawner>();
        spawner.SetupWithoutBattle();
        return spawner;
    }
    // The spawner must outlive the view's use of it, as it is handed over by pointer. The context
    // made in the fixture's constructor is needed for Setup.
    ClipDirectorView& MakeDirectorView(CameraTimelineSpawner& spawner) {
        auto& view = Engine::SceneNode::Create("ClipDirectorView").AddComponent<ClipDirectorView>();
        view.SetParts(&spawner, nullptr, {});
        view.Setup(*context);
        return view;
    }
    // The caller owns the task and gets the scope as the return value, or null when the load fails
    // or is not done within 30 frames.
    template <class T>
    std::unique_ptr<ExecuteCameraTimelineScope> Spawn(CameraTimelineSpawner& spawner, const std::string& name, T& task) {
        task = spawner.SpawnAsync(name);
        // A non-fatal check, since gtest's fatal ones need a function returning void; callers test
        // the scope themselves where they use it.
        EXPECT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 30));
        return task.IsDone() && task.Status() == Engine::TaskStatus::Succeeded ? task.Result() : nullptr;
    }

    std::shared_ptr<TimelineExecuteAction> timelines;
    std::shared_ptr<BaseTimelineExecuteAction> base;
};

// The reactions a marker plays: those of its index on the playing request, each after its delay in
// game time; a voice marker speaks on every pass.
TEST_F(CameraTimelineTest, AReactionMarkerPlaysTheEventsOfItsIndexAfterTheirScaledDelays) {
    // Both markers stand at 0.5 s, so the voice is received in the same pass as the reaction.
    Register("Shot", Shot(2.0, {{0.5, 2}}, R"({"time":0.5,"type":"TokenVoiceMarker","m_inputType":2,"m_voiceGroupID":"g"})"));
    auto& spawner = MakeSpawner();
    Engine::Task<std::unique_ptr<ExecuteCameraTimelineScope>> spawn;
    auto scope = Spawn(spawner, "Shot", spawn);
    ASSERT_TRUE(scope && scope->ClipDirector());

    std::vector<std::string> played;
    std::vector<int> frames;
    int frame = 0;
    auto& partner = *context->Partner();
    // The subscription is tied to the director's node, while the lists it writes to are locals of
    // this test.
    partner.OnReactionAsObservable()
        .Subscribe([&](const TokenOperator::PlayReactionEvent& e) {
            frames.push_back(frame);
            played.push_back(std::get<0>(e)->TimelineName() + (std::get<0>(e)->IsPreload() ? " (preload)" : ""));
            std::get<1>(e)->DoComplete();
        })
        .AddTo(scope->ClipDirector()->GetNode());
    std::vector<SendVoiceData> voices;
    auto voice = Engine::MessageBroker::Default().Receive<SendVoiceData>().Subscribe([&](const SendVoiceData& v) { voices.push_back(v); });

    // Four markers' worth of calls are expected from three events: the two of index 2 play twice
    // each, once as preload, and the one of index 3 stays silent.
    RentedCameraTimelineInfo request(CameraTimelineInfoPool::Rent("Shot", 1.0f), true);
    request->AddMarkerReceiveEvent(2, ReceiveEventPool::RentTokenReaction({&partner, "now"}), 0.0f);
    request->AddMarkerReceiveEvent(2, ReceiveEventPool::RentTokenReaction({&partner, "later"}), 0.5f);
    request->AddMarkerReceiveEvent(3, ReceiveEventPool::RentTokenReaction({&partner, "other index"}), 0.0f);
    // The receiver has to know the request before the director plays, since the markers themselves
    // carry only an index.
    scope->Receivers().ReactionReceiver->UpdateReactionData(&*request, nullptr);
    // Half speed: half a second of game time lasts a whole second.
    Engine::Time::SetTimeScale(0.5f);
    // Expected course at half speed, with the preload twin at 0.3 s: the twin fires after about 36
    // frames and the marker 24 frames later, as 0.2 s of timeline takes 0.4 s. The later event
    // follows each of them by 60 frames, so its preload still comes after the undelayed event.
    auto* director = scope->ClipDirector();
    director->Play();
    // The twin 0.2 s ahead loads, the marker plays; each delayed event follows its own receipt.
    for (; frame < 300 && played.size() < 4; ++frame) app.StepFrames(1);
    EXPECT_EQ(played, (std::vector<std::string>{"now (preload)", "now", "later (preload)", "later"}));
    ASSERT_EQ(frames.size(), 4u);
    // Half a second of game time at half speed: 60 frames of 1/60 s.
    EXPECT_NEAR(frames[3] - frames[1], 60, 2) << "the delay counts scaled game time";
    EXPECT_NEAR(frames[1] - frames[0], 24, 2) << "0.2 s of the timeline at half speed";
    // A few more frames give a wrongly played event the chance to show up before the count is
    // checked again.
    app.StepFrames(5);
    EXPECT_EQ(played.size(), 4u) << "no event of another index";
    ASSERT_EQ(voices.size(), 1u) << "a voice marker needs no registered event";
    EXPECT_EQ(voices[0].Type, Type::Win);
    EXPECT_EQ(voices[0].VoiceGroupID, "g");
}

TEST_F(CameraTimelineTest, ReactionMarkersGetOnePreloadTwinShortlyBefore) {
    struct Case {
        double time;
        std::optional<double> twin;
    };
    // The twin stands 0.2 s ahead and is held at zero: 0.5 gives 0.3, while 0.1 would give -0.1
    // and becomes 0.0. A marker at 0.0 has no room before it and gets none.
    const std::vector<Case> cases = {{0.5, 0.3}, {0.1, 0.0}, {0.0, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        auto timeline = Engine::Timeline::FromJson(std::string_view(Shot(1.0, {{c.time, 1}})));
        CameraTimelineSpawner::RegisterPreloadMarker(*timeline);
        // Loading the same asset again leaves one twin per marker.
        CameraTimelineSpawner::RegisterPreloadMarker(*timeline);
        std::vector<double> twins;
        for (const auto& marker : timeline->MarkerTrack()->Markers())
            if (auto* m = dynamic_cast<const TokenReactionMarker*>(marker.get()); m && m->IsPreload()) {
                twins.push_back(m->Time());
                EXPECT_EQ(m->Index(), 1);
            }
        if (c.twin) {
            ASSERT_EQ(twins.size(), 1u);
            EXPECT_NEAR(twins[0], *c.twin, 1e-9);
        } else {
            EXPECT_TRUE(twins.empty());
        }
        // Clearing takes the twins away and must leave the one marker the shot was written with.
        CameraTimelineSpawner::ClearPreloadMarkers(*timeline);
        EXPECT_EQ(timeline->MarkerTrack()->Markers().size(), 1u);
    }
}

TEST_F(CameraTimelineTest, TwoSpawnsOfANewNameLoadOnceAndTheSecondWaitsForTheFirst) {
    Register("Shot", Shot(1.0));
    auto& spawner = MakeSpawner();
    auto first = spawner.SpawnAsync("Shot");
    // Asked for before the first load has ended, so the director is not cached yet and the name is
    // still reserved.
    auto second = spawner.SpawnAsync("Shot");
    EXPECT_TRUE(spawner.IsReserved("Shot"));
    ASSERT_TRUE(app.StepUntil([&] { return first.IsDone(); }, 30));
    EXPECT_FALSE(second.IsDone()) << "the second rewinds the cached director a frame later";
    ASSERT_TRUE(app.StepUntil([&] { return second.IsDone(); }, 30));
    // Both scopes are taken out of their tasks and owned here, so the moment each one closes is
    // under the test's control.
    auto a = first.Result();
    auto b = second.Result();
    EXPECT_EQ(a->ClipDirector(), b->ClipDirector());
    EXPECT_EQ(spawner.LoadCount("Shot"), 1);
    EXPECT_FALSE(spawner.IsReserved("Shot"));
    EXPECT_TRUE(a->ClipDirector()->GetNode().ActiveSelf());
    // The older scope's end leaves the object to the newer one.
    a->Dispose();
    EXPECT_TRUE(b->ClipDirector()->GetNode().ActiveSelf()) << "the activation is counted";
    b->Dispose();
    // Closing the same scope again must do no harm: the object simply stays inactive.
    b->Dispose();
    EXPECT_FALSE(b->ClipDirector()->GetNode().ActiveSelf()) << "the last closed scope leaves it inactive";
}

// The two names fail at different points: Missing has no registered asset, while Broken has one
// whose text does not parse.
TEST_F(CameraTimelineTest, AFailedLoadFailsItsSpawnGivesBackTheReservationAndIsNotLoadedTwice) {
    Register("Broken", "not a timeline");
    auto& spawner = MakeSpawner();
    for (const char* name : {"Missing", "Broken"}) {
        SCOPED_TRACE(name);
        // The second attempt must fail like the first yet leave the load count at 1, so the
        // spawner has to remember the failure. The reservation must be gone after each attempt, or
        // a later spawn would wait for a load that never ends.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto spawn = spawner.SpawnAsync(name);
            ASSERT_TRUE(app.StepUntil([&] { return spawn.IsDone(); }, 30));
            EXPECT_EQ(spawn.Status(), Engine::TaskStatus::Faulted);
            EXPECT_FALSE(spawner.IsReserved(name));
            EXPECT_FALSE(spawner.HasCameraTimeline(name));
        }
        EXPECT_EQ(spawner.LoadCount(name), 1);
    }
    app.Log().Clear();
}

TEST_F(CameraTimelineTest, ARequestCompletesWhenItsShotEndsAndANewerOneEndsItAtItsNextCheck) {
    Register("Long", Shot(10.0));
    Register("Short", Shot(0.25));
    auto& spawner = MakeSpawner();
    auto& view = MakeDirectorView(spawner);
    Engine::Task<std::unique_ptr<ExecuteCameraTimelineScope>> preload;
    // Short is loaded ahead to get its director's pointer, which the loop below watches. Closing
    // the scope only deactivates the cached object, so the pointer stays usable.
    auto shortScope = Spawn(spawner, "Short", preload);
    ASSERT_TRUE(shortScope);
    auto* shortDirector = shortScope->ClipDirector();
    shortScope.reset();
    RentedCameraTimelineInfo older(CameraTimelineInfoPool::Rent("Long", 1.0f));
    RentedCameraTimelineInfo newer(CameraTimelineInfoPool::Rent("Short", 1.0f));
    auto& first = Battle::Helper::TaskHandlerPool::Rent();
    auto& second = Battle::Helper::TaskHandlerPool::Rent();
    auto olderPlay = view.OnTimelinePlay(&*older, &first, nullptr, false);
    ASSERT_TRUE(app.StepUntil([&] { return view.IsPlayingRequest(); }, 30));
    // Ten frames are about 0.17 s of a 10 s shot, so a handle completed by now would have ended
    // far too early.
    app.StepFrames(10);
    EXPECT_FALSE(first.IsCompleted());
    auto newerPlay = view.OnTimelinePlay(&*newer, &second, nullptr, false);
    int frame = 0;
    // Up to ten frames are allowed for the switch. The older request is checked before each step,
    // so it may not end while the newer shot is still standing.
    for (; frame < 10 && !shortDirector->IsPlaying(); ++frame) {
        EXPECT_FALSE(first.IsCompleted()) << "the older plays until the newer starts";
        app.StepFrames(1);
    }
    ASSERT_TRUE(shortDirector->IsPlaying());
    // The older request may notice the change in the same frame or in the next, depending on which
    // of the two runs first, so one more frame is granted.
    if (!first.IsCompleted()) app.StepFrames(1);
    EXPECT_TRUE(first.IsCompleted()) << "the older ends at its next frame check";
    EXPECT_FALSE(second.IsCompleted());
    EXPECT_TRUE(view.IsPlayingRequest()) << "the older's end leaves the newer's source in place";
    EXPECT_NEAR(shortDirector->Time(), 0.0, 0.05) << "the newer plays from its start";
    // The 0.25 s shot needs about 15 frames, well within the 30 allowed.
    ASSERT_TRUE(app.StepUntil([&] { return second.IsCompleted(); }, 30));
    EXPECT_FALSE(view.IsPlayingRequest());
}

// A cached shot is rewound for a frame, then plays; the model waiting on the request goes on in the
// frame the view finds the director stopped, with or without a start callback.
TEST_F(CameraTimelineTest, TheModelGoesOnInTheFrameTheViewFindsItsShotOver) {
    // frames counts the steps from the request to the end of the waiting task, including the one
    // spent on the rewind.
    struct Case {
        double duration;
        bool callback;
        int frames;
    };
    // At 60 frames a second a shot of 0.01 s stops in the frame it starts, one of 0.04 s in its third.
    const std::vector<Case> cases = {{0.01, false, 2}, {0.01, true, 2}, {0.04, false, 4}};
    auto& spawner = MakeSpawner();
    auto& view = MakeDirectorView(spawner);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << (c.callback ? " with callback" : ""));
        // The callback is part of the name because both 0.01 s cases would otherwise share
        // Shot0.010000 and its cached director.
        const std::string name = "Shot" + std::to_string(c.duration) + (c.callback ? "cb" : "");
        Register(name, Shot(c.duration));
        Engine::Task<std::unique_ptr<ExecuteCameraTimelineScope>> preload;
        // The returned scope is dropped at once; what matters is the cached director it leaves
        // behind, so that the count below starts without a load.
        ASSERT_TRUE(Spawn(spawner, name, preload));
        RentedCameraTimelineInfo request(CameraTimelineInfoPool::Rent(name, 1.0f));
        int started = 0;
        auto play = timelines->ExecuteAsync(*request, scene.Token(), false,
                                            c.callback ? PlayDirectorCallback([&] { ++started; }) : nullptr);
        int frames = 0;
        // The limit of 20 keeps a request that never completes from hanging the test; the count
        // then differs from the expected one.
        for (; frames < 20 && !play.IsDone(); ++frames) app.StepFrames(1);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(started, c.callback ? 1 : 0);
        EXPECT_FALSE(view.IsPlayingRequest());
    }
}

TEST_F(CameraTimelineTest, AShotThatCannotBeLoadedStillFiresItsEventsAndCompletes) {
    auto& spawner = MakeSpawner();
    auto& view = MakeDirectorView(spawner);
    int played = 0;
    auto& partner = *context->Partner();
    // The handler completes each reaction itself, as no character view is there to do it.
    auto reactions = partner.OnReactionAsObservable().Subscribe([&](const TokenOperator::PlayReactionEvent& e) {
        ++played;
        std::get<1>(e)->DoComplete();
    });
    for (const char* name : {"", "Missing"}) {
        SCOPED_TRACE(name);
        RentedCameraTimelineInfo request(CameraTimelineInfoPool::Rent(name, 1.0f), true);
        // The shot has no markers to fire this event, so the view has to do it once the load has
        // failed.
        request->AddMarkerReceiveEvent(0, ReceiveEventPool::RentTokenReaction({&partner, "hit"}), 0.0f);
        auto& handle = Battle::Helper::TaskHandlerPool::Rent();
        auto play = view.OnTimelinePlay(&*request, &handle, nullptr, false);
        ASSERT_TRUE(app.StepUntil([&] { return handle.IsCompleted(); }, 30)) << "a failed load never hangs the battle";
    }
    // One event for each of the two names; a higher count would mean that a failed shot fired its
    // event twice.
    EXPECT_EQ(played, 2);
    app.Log().Clear();
}

TEST_F(CameraTimelineTest, WithTheSkipFlagARequestOnlyFiresItsEvents) {
    Register("Shot", Shot(1.0));
    auto& spawner = MakeSpawner();
    auto& view = MakeDirectorView(spawner);
    // The flag is set before the request, and the shot is registered, so it is the flag and not a
    // failed load that keeps the director from being made.
    timelines->SetSkip(true);
    int callbacks = 0;
    RentedCameraTimelineInfo request(CameraTimelineInfoPool::Rent("Shot", 1.0f));
    // No frame is stepped between this call and the checks, so the callback has to run inside it.
    auto execute = timelines->ExecuteAsync(*request, scene.Token(), false, [&] { ++callbacks; });
    EXPECT_TRUE(execute.IsDone()) << "completed in the same call";
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(spawner.HasCameraTimeline("Shot"));
    (void)view;
}

// A card about to be used is set on the cut-in face at level 1; the card-use shot's control clip shows the
// face by its node's name while the clip runs.
TEST_F(CameraTimelineTest, APreparedCardIsSetOnTheCutinFaceWhichTheShotShowsByName) {
    ASSERT_TRUE(LoadSampleMaster());
    auto& canvas = Engine::SceneNode::CreateUi("Canvas");
    canvas.AddComponent<Engine::Ui::Canvas>();
    auto& cutin = Engine::SceneNode::CreateUi(ClipDirectorView::k_cutinCardNodeName, &canvas);
    auto& face = UI::FaceTemplates::BuildCardFace(cutin);
    // Hidden at the start, so that a later change to active can come only from the shot's clip.
    cutin.SetActive(false);
    // The clip runs from 0.2 s to 0.6 s of a 1 s shot. Its exposed name, cutin, is resolved
    // through the binding record registered next.
    Register("CardUse", "{\"duration\":1.0,\"markers\":[],\"tracks\":[{\"name\":\"Cutin\",\"kind\":\"control\",\"clips\":["
                        "{\"start\":0.2,\"duration\":0.4,\"exposed\":\"cutin\"}]}]}");
    // The binding names the parent node by the same constant the node was created with; if the two
    // differed, the clip would find nothing to show.
    RegisterText(Timeline::BattleCameraBindingKey("CardUse"),
                 std::string(R"({"m_sceneObjectPaths":[],"m_properties":[{"m_clipParents":[")") +
                     ClipDirectorView::k_cutinCardNodeName + R"("]}],"m_cameraProperties":[]})");
    auto& spawner = MakeSpawner();
    auto& view = MakeDirectorView(spawner);
    view.SetCutinCard(&face);

    auto prepare = timelines->PrepareCard("card_lantern_strike", scene.Token());
    // Preparing may take several frames, so the card, its level and the hidden state are read
    // after the task is done.
    ASSERT_TRUE(app.StepUntil([&] { return prepare.IsDone(); }, 30)) << "the card use waits on the face";
    ASSERT_TRUE(face.MstCard());
    EXPECT_EQ(face.MstCard()->ID().Str(), "card_lantern_strike");
    EXPECT_EQ(face.Level(), 1);
    EXPECT_FALSE(cutin.ActiveSelf()) << "set up, not yet shown";

    RentedCameraTimelineInfo request(CameraTimelineInfoPool::Rent("CardUse", 1.0f));
    auto& handle = Battle::Helper::TaskHandlerPool::Rent();
    auto play = view.OnTimelinePlay(&*request, &handle, nullptr, false);
    // The clip starts after about 12 frames of playing, which leaves room for the load within 40;
    // it then lasts 24 frames, so the next wait fits as well.
    EXPECT_TRUE(app.StepUntil([&] { return cutin.ActiveSelf(); }, 40)) << "the clip shows the face";
    EXPECT_TRUE(app.StepUntil([&] { return !cutin.ActiveSelf(); }, 40)) << "and hides it when the clip ends";
    ASSERT_TRUE(app.StepUntil([&] { return handle.IsCompleted(); }, 60));

    // Without a face the request is answered in the same call.
    view.SetCutinCard(nullptr);
    // A new handle is rented, as the earlier one is already complete and would prove nothing.
    auto& quick = Battle::Helper::TaskHandlerPool::Rent();
    auto none = view.OnPrepareCard("card_lantern_strike", &quick);
    EXPECT_TRUE(quick.IsCompleted());
}

TEST_F(CameraTimelineTest, TheIdleChainPlaysP0ThenTheRegisteredShotsInTurn) {
    // Each shot lasts 0.2 s, about 12 frames, so four in a row with their loads fit into the 200
    // frames below.
    for (const char* name : {"Timeline_bt_Pcam_P0", "Timeline_bt_Pcam_A", "Timeline_bt_Pcam_B"}) Register(name, Shot(0.2));
    auto& spawner = MakeSpawner();
    auto& view = MakeDirectorView(spawner);
    // A cue before any registration does nothing.
    base->PlayCue();
    app.StepFrames(3);
    EXPECT_EQ(view.DefaultTimelineDirector(), nullptr);

    // The short names get the default prefix, so A stands for Timeline_bt_Pcam_A. P0 is not in the
    // list; the chain plays it first on its own and does not come back to it.
    view.OnRegisterDefaultTimelines("A,B");
    base->PlayCue();
    std::vector<std::string> shown;
    for (int frame = 0; frame < 200 && shown.size() < 4; ++frame) {
        app.StepFrames(1);
        auto* director = view.DefaultTimelineDirector();
        const std::string name = director ? director->GetNode().Name() : "";
        // A name is noted when it differs from the last one, so a shot shown for many frames
        // counts once. Frames without a director are passed over.
        if (!name.empty() && (shown.empty() || shown.back() != name)) shown.push_back(name);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Timeline_bt_Pcam_P0", "Timeline_bt_Pcam_A", "Timeline_bt_Pcam_B",
                                               "Timeline_bt_Pcam_A"}));
    // A stop leaves the chain idle.
    base->Stop();
    // The director stays set after the stop, so the test compares the pointer: 30 frames are more
    // than two shots long, and a chain still running would have moved on.
    auto* stopped = view.DefaultTimelineDirector();
    app.StepFrames(30);
    EXPECT_EQ(view.DefaultTimelineDirector(), stopped);
    EXPECT_FALSE(stopped->IsPlaying());
}

}  // namespace
}  // namespace Zelt::App::Battle::Direction
