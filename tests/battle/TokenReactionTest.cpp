/*
 * Checks how combatant tokens play reactions, effects and camera timelines, and how the pooled
 * requests, events and handles behind a play are given back. A base fixture builds a context with
 * one partner and two enemies, records what the timeline action and the tokens publish, and keeps
 * the handles a view would complete. Tests either complete those handles themselves, to hold a
 * play open, or set up a HeadlessViewSet that completes them. A derived fixture adds the action
 * that plays queued reactions as one batch, fed by the scheduler the three tokens share. A last
 * fixture loads reaction groups and swaps the random stream to compare look-ups. Frames are
 * stepped by hand, so the order of stepping, completing and checking matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/flow/CardAbilityActionBase.h"
#include "battle/abilities/card/ResourceAbilityBases.h"
#include "battle/abilities/card/UsingDamageCardAbility.h"
#include "battle/abilities/card/UsingHealCardAbility.h"
#include "battle/flow/CameraTimelineInfo.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/flow/TokenReactionScheduleAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/TokenReaction.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/view/HeadlessViewSet.h"
#include "engine/runtime/Random.h"
#include "engine/task/Task.h"
#include "engine/testkit/Doubles.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Battle::Testing {
namespace {

using TokenOperator::DirectorWrapMode;
using TokenOperator::EmptyToken;
using TokenOperator::Enemy;
using TokenOperator::Partner;
using TokenOperator::PlayEffectEvent;
using TokenOperator::PlayReactionEvent;
using TokenOperator::Token;
using TokenOperator::TokenReaction;
using TokenOperator::TokenReactionSchedule;
using TokenOperator::TokenReactionScheduler;

// One published camera timeline, copied at publication (the request goes back to its pool later).
struct PlayedTimeline {
    std::string address;
    std::vector<IToken*> targets;
    // One event of the shot at one marker. For an event that is not a token reaction, such as a
    // defeat, token is null, timelineName is empty and isReaction is false; index and delaySec are
    // filled either way.
    struct Marker {
        int index;
        float delaySec;
        Token* token;
        std::string timelineName;
        bool isReaction;
    };
    std::vector<Marker> markers;
    // Borrowed, not copied: the handle belongs to the handler pool and stays busy until DoComplete
    // is called on it. A test that has no view must complete it, even after the play was
    // cancelled.
    ITaskHandler* handler;
};

// Flattens the published tuple into values that outlive the request. The handler pointer is kept
// as it is, so a test can finish the shot in place of a view.
PlayedTimeline Copy(const ExecuteTimelineEvent& e) {
    const auto& [request, handler, callback, isFirstReaction] = e;
    PlayedTimeline played{request->AssetAddress(), request->TargetTokens(), {}, handler};
    for (const auto& entry : request->Events()) {
        // The request stores events of several kinds behind one base type. The cast picks out the
        // reactions; the others still get a marker entry, so marker counts cover both kinds.
        auto* reaction = dynamic_cast<ReceiveTokenReactionEvent*>(entry.event);
        played.markers.push_back({entry.markerIndex, entry.delaySec, reaction ? reaction->Reaction().Token() : nullptr,
                                  reaction ? reaction->Reaction().TimelineName() : std::string(), reaction != nullptr});
    }
    return played;
}

// RentCount serves here as the number of objects lying idle in the pool: a rent lowers it and a
// dispose raises it. Tests take it before a play and compare afterwards, so an object that is not
// returned shows as a count that stays too low.
int IdleRequests() { return CameraTimelineInfoPool::Instance().RentCount<CameraTimelineInfo>(); }
int IdleReactionEvents() { return ReceiveEventPool::Instance().RentCount<ReceiveTokenReactionEvent>(); }
int IdleDefeatEvents() { return ReceiveEventPool::Instance().RentCount<ReceiveTokenDefeatEvent>(); }

class TokenReactionTest : public BattleTest {
protected:
    // Order matters: the context comes first because the partner and the enemies take its pointer,
    // and the database must be in place before the enemies are built. The three tokens get the
    // same scheduler, which is what lets a batch gather the requests of different combatants.
    TokenReactionTest() {
        MakeContext();
        context->SetPartner(std::make_shared<Partner>(context.get(), 50, 50, 0, nullptr, &scheduler));
        timeline = std::make_shared<TimelineExecuteAction>();
        context->Register(timeline);
        // The enemy's name comes from the glossary, so a database must exist; an empty one serves.
        auto& manager = Mst::MstMemoryManager::Instance();
        // The manager is a singleton, so a database that is already there is kept and the empty
        // one is put in only where there is none.
        if (!manager.IsDatabaseAvailable()) {
            manager.SetDatabase(std::make_shared<const Mst::MemoryDatabase>(Mst::Testing::EmptyTableSlots()));
        }
        enemyA = std::make_shared<Enemy>(20, 20, 0, context.get(), 0, MakeEnemyRecord("enemyA"), 0, true, &scheduler);
        enemyB = std::make_shared<Enemy>(20, 20, 0, context.get(), 2, MakeEnemyRecord("enemyB"), 0, true, &scheduler);
        // The slots repeat the numbers 0 and 2 given to the constructors above. Slot 1 is not
        // filled here, so the two enemies are not neighbours.
        context->FieldEnemies().Set(0, enemyA);
        context->FieldEnemies().Set(2, enemyB);
        // The request is copied inside the callback, since it may be back in its pool by the time
        // the test looks at it.
        executes = timeline->OnExecuteTimelineAsObservable().Subscribe(
            [this](const ExecuteTimelineEvent& e) { played.push_back(Copy(e)); });
        // Names and handlers are pushed together, so reactionHandlers[i] is the handle of the
        // reaction named in reacted[i]. Tests rely on this shared index to finish one reaction and
        // leave the others waiting.
        reactions = Token::OnAnyReactionAsObservable().Subscribe([this](const PlayReactionEvent& e) {
            reacted.push_back(std::get<0>(e)->TimelineName());
            reactionHandlers.push_back(std::get<1>(e));
        });
        // Warm the pools so that every rent below takes an idle object and a leak shows as a smaller count.
        std::vector<CameraTimelineInfo*> warmRequests;
        std::vector<ReceiveEvent*> warmEvents;
        // Four requests, four reaction events and four defeat events are all held before the first
        // is disposed. Disposing inside this loop would hand the same object out again on the next
        // rent and leave the pools with too few idle objects for the later counts.
        for (int i = 0; i < 4; ++i) {
            warmRequests.push_back(CameraTimelineInfoPool::Rent("warm", 1.0f));
            warmEvents.push_back(ReceiveEventPool::RentTokenReaction(TokenReaction(nullptr, "warm")));
            warmEvents.push_back(ReceiveEventPool::RentTokenDefeat(nullptr));
        }
        for (auto* request : warmRequests) request->Dispose();
        for (auto* receiveEvent : warmEvents) receiveEvent->Dispose();
    }
    // Runs after each test, including one that stopped early at an ASSERT. The busy count must be
    // zero, so a test has to see each handle it caused completed, by a view or by its own
    // DoComplete; that is why tests of cancelled plays still complete handles at their end.
    ~TokenReactionTest() override {
        Token::SetSkipReactionMode(*context, false);
        EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
    }

    // Dereferences the context's partner, so it relies on the constructor having set one.
    Partner& partner() { return *context->Partner(); }

    // Lives in the fixture while the tokens hold only its address. As a member it exists before
    // the constructor body runs, which is needed because the tokens are built there.
    TokenReactionScheduler scheduler;
    std::shared_ptr<TimelineExecuteAction> timeline;
    std::shared_ptr<Enemy> enemyA;
    std::shared_ptr<Enemy> enemyB;
    std::vector<PlayedTimeline> played;
    std::vector<std::string> reacted;
    std::vector<ITaskHandler*> reactionHandlers;
    // Declared after the vectors that the callbacks write to. Members are destroyed in reverse
    // order, so both subscriptions go before those vectors do.
    Engine::Subscription executes;
    Engine::Subscription reactions;
};

TEST_F(TokenReactionTest, AReactionBuiltFromTokenAndNameHasTheDefaults) {
    TokenReaction reaction(enemyA.get(), "entry");
    EXPECT_EQ(reaction.Token(), enemyA.get());
    EXPECT_EQ(reaction.TimelineName(), "entry");
    EXPECT_TRUE(reaction.Origin().IsNull());
    EXPECT_EQ(reaction.Marker(), nullptr);
    EXPECT_FALSE(reaction.IsPreload());
    EXPECT_EQ(reaction.ControlReturnRate(), 1.0f);
    EXPECT_EQ(reaction.WrapMode(), DirectorWrapMode::None);
    // A wrap mode given to GetTokenReaction is carried into the reaction unchanged, in contrast to
    // the None that the two-argument constructor leaves.
    EXPECT_EQ(enemyA->GetTokenReaction("win", DirectorWrapMode::Hold).WrapMode(), DirectorWrapMode::Hold);
}

TEST_F(TokenReactionTest, SkipModeEndsReactionsAndAnimationsAtOnceWhileEffectsAndTimelinesStillWait) {
    std::vector<PlayEffectEvent> effects;
    auto effectSub = Token::OnAnyPlayEffect().Subscribe([&](const PlayEffectEvent& e) { effects.push_back(e); });
    int own = 0;
    // Counts only what enemyA itself publishes, beside the stream shared by all tokens that the
    // fixture listens to. Comparing the two shows whether a reaction reaches both.
    auto ownSub = enemyA->OnReactionAsObservable().Subscribe([&](const PlayReactionEvent&) { ++own; });

    Token::SetSkipReactionMode(*context, true);
    auto reaction = enemyA->PlayReactionTask(enemyA->GetTokenReaction("hit", DirectorWrapMode::None), scene.Token());
    auto animation = enemyA->PlayAnimationTask("Enemy_Defeat", DirectorWrapMode::Hold, scene.Token());
    // Both tasks are finished before any frame is stepped, and nothing was published on either
    // stream, so in skip mode there is no handle for a view to complete.
    EXPECT_TRUE(reaction.IsDone());
    EXPECT_TRUE(animation.IsDone());
    EXPECT_TRUE(reacted.empty());
    EXPECT_EQ(own, 0);

    auto effect = enemyA->PlayEffectTask("Protection", 2, scene.Token());
    auto shot = enemyA->PlayTokenTimelineTask("rg_x", "", scene.Token());
    // No view is set up, so nobody completes these two handles. Five frames pass to show that the
    // effect and the timeline really wait for their handle and are not merely slow to finish.
    app.StepFrames(5);
    EXPECT_FALSE(effect.IsDone());
    EXPECT_FALSE(shot.IsDone());
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(std::get<0>(effects[0]), enemyA.get());
    EXPECT_EQ(std::get<1>(effects[0]), "Protection");
    EXPECT_EQ(std::get<2>(effects[0]), 2);
    ASSERT_EQ(played.size(), 1u);
    // Element 3 of the effect event is its handler, after the token, the effect name and the
    // number 2 checked above.
    std::get<3>(effects[0])->DoComplete();
    played[0].handler->DoComplete();
    app.StepFrames(1);
    EXPECT_TRUE(effect.IsDone());
    EXPECT_TRUE(shot.IsDone());

    // Switched off again: a reaction goes out on both streams and waits for its view.
    Token::SetSkipReactionMode(*context, false);
    auto waiting = enemyA->PlayAnimationTask("Enemy_Defeat", DirectorWrapMode::Hold, scene.Token());
    EXPECT_EQ(reacted, std::vector<std::string>{"Enemy_Defeat"});
    EXPECT_EQ(own, 1);
    app.StepFrames(3);
    EXPECT_FALSE(waiting.IsDone());
    // Index 0 is this animation, because the two plays made in skip mode published nothing and so
    // left no handler in the vector.
    reactionHandlers[0]->DoComplete();
    app.StepFrames(1);
    EXPECT_TRUE(waiting.IsDone());
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

TEST_F(TokenReactionTest, ATokenTimelinePlaysItsGroupWithTheTokenAtMarkerZeroAndHoldsAScopeMeanwhile) {
    // An empty group does nothing at all.
    auto none = partner().PlayTokenTimelineTask("", "pc01", scene.Token());
    EXPECT_TRUE(none.IsDone());
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(Token::TotalStackExecuteReactionCount(), 0);

    const int requests = IdleRequests();
    const int events = IdleReactionEvents();
    // One play takes one request and one reaction event from the pools, which the two counts below
    // check. Both stay rented until the shot's handle is completed.
    auto shot = partner().PlayTokenTimelineTask("rg_x", "pc01", scene.Token());
    ASSERT_EQ(played.size(), 1u);
    // Without a character's own director, the shared one; without a master row, the fallbacks.
    EXPECT_EQ(played[0].address, "Timeline_bt_attack_pl");
    EXPECT_EQ(played[0].targets, std::vector<IToken*>{&partner()});
    ASSERT_EQ(played[0].markers.size(), 1u);
    EXPECT_EQ(played[0].markers[0].index, 0);
    EXPECT_EQ(played[0].markers[0].delaySec, 0.0f);
    EXPECT_EQ(played[0].markers[0].token, &partner());
    EXPECT_EQ(played[0].markers[0].timelineName, "attack1");
    EXPECT_EQ(IdleRequests(), requests - 1);
    EXPECT_EQ(IdleReactionEvents(), events - 1);

    // The two waiters start while the scope is open: one watches the partner alone, the other the
    // tokens of the whole context. Ten frames without a completed handle must leave both waiting
    // and the partner's scope count at 1.
    auto quiet = partner().GetCompletedReactionTask();
    auto allQuiet = Token::GetAllCompletedReactionTask(*context);
    app.StepFrames(10);
    EXPECT_EQ(partner().StackExecuteReactionCount(), 1);
    EXPECT_FALSE(quiet.IsDone());
    EXPECT_FALSE(allQuiet.IsDone());

    played[0].handler->DoComplete();
    app.StepFrames(1);
    EXPECT_TRUE(shot.IsDone());
    EXPECT_EQ(partner().StackExecuteReactionCount(), 0);
    // The first frame after DoComplete ends the shot and closes its scope. The waiters are checked
    // after one more frame, which gives them time to see that the count has dropped to zero.
    app.StepFrames(1);
    EXPECT_TRUE(quiet.IsDone());
    EXPECT_TRUE(allQuiet.IsDone());
    EXPECT_EQ(IdleRequests(), requests);
    EXPECT_EQ(IdleReactionEvents(), events);
}

TEST_F(TokenReactionTest, CancelledPlaysGiveTheirPooledObjectsBackAndCloseTheirScope) {
    const int requests = IdleRequests();
    const int events = IdleReactionEvents();
    const std::size_t busy = Helper::TaskHandlerPool::Instance().BusyCount();

    Engine::CancellationTokenSource caller;
    auto shot = enemyA->PlayTokenTimelineTask("rg_x", "", caller.Token());
    app.StepFrames(2);
    // The cancel is followed by one frame, after which the task must be Canceled, the scope closed
    // and the request and event back in their pools. The handle is apart from this: it is the
    // view's and is not returned by the cancel.
    caller.Cancel();
    app.StepFrames(1);
    ASSERT_TRUE(shot.IsDone());
    EXPECT_EQ(shot.Status(), Engine::TaskStatus::Canceled);
    EXPECT_EQ(enemyA->StackExecuteReactionCount(), 0);
    EXPECT_EQ(IdleRequests(), requests);
    EXPECT_EQ(IdleReactionEvents(), events);
    // The view still holds the handle; completing it late gives it back.
    ASSERT_EQ(played.size(), 1u);
    played[0].handler->DoComplete();
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), busy);

    // A sequence waits on the battle's destroy token.
    auto sequence = Token::CreateCameraTimelineSequence();
    sequence.RegisterReaction(0, enemyA->GetTokenReaction("entry", DirectorWrapMode::None))
        .RegisterReaction(1, enemyB->GetTokenReaction("entry", DirectorWrapMode::None));
    auto entry = sequence.PlayAsync(*context, "Timeline_bt_entry");
    // One event is rented for each registered reaction, so two are missing from the pool while the
    // sequence plays.
    EXPECT_EQ(IdleReactionEvents(), events - 2);
    // PlayAsync was given no cancellation token of its own, so the test cancels the scene's source
    // to end it. The pooled objects must come back as they did for the single shot above.
    scene.Cancel();
    app.StepFrames(1);
    ASSERT_TRUE(entry.IsDone());
    EXPECT_EQ(entry.Status(), Engine::TaskStatus::Canceled);
    EXPECT_EQ(IdleRequests(), requests);
    EXPECT_EQ(IdleReactionEvents(), events);
    ASSERT_EQ(played.size(), 2u);
    // The second recorded shot is the sequence, and its handle is still held after the cancel.
    // Completing it brings the busy count back to where it began, as the fixture's destructor
    // requires.
    played[1].handler->DoComplete();
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), busy);
}

TEST_F(TokenReactionTest, ASequencePlaysItsMarkersOnceThenPlaysWithNoReactions) {
    View::HeadlessViewSet views;
    // With its default settings this view set completes a handle inside the publish. That is why
    // the plays below can be checked as done without stepping a frame.
    views.Setup(*context);
    auto sequence = Token::CreateCameraTimelineSequence();
    auto copy = sequence;  // copies share the list
    copy.RegisterReaction(0, partner().GetTokenReaction("entry", DirectorWrapMode::None))
        .RegisterReaction(1, enemyA.get(), "Enemy_Entry", {}, nullptr, false, 1.0f, DirectorWrapMode::None)
        .RegisterReaction(2, enemyB.get(), "Enemy_Boss_Entry", {}, nullptr, false, 1.0f, DirectorWrapMode::None);
    // The reactions were added through copy, yet sequence sees all three, which proves that the
    // list is shared and not duplicated.
    EXPECT_EQ(sequence.Reactions().size(), 3u);

    int started = 0;
    auto first = sequence.PlayAsync(*context, "Timeline_bt_entry", [&] { ++started; });
    EXPECT_TRUE(first.IsDone());
    EXPECT_EQ(started, 1);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].address, "Timeline_bt_entry");
    ASSERT_EQ(played[0].markers.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(played[0].markers[static_cast<std::size_t>(i)].index, i);
    EXPECT_EQ(played[0].targets, (std::vector<IToken*>{&partner(), enemyA.get(), enemyB.get()}));
    EXPECT_EQ(reacted, (std::vector<std::string>{"entry", "Enemy_Entry", "Enemy_Boss_Entry"}));
    // Playing through sequence emptied the list, and the copy sees that as well. A caller that
    // wants the same reactions again has to register them again.
    EXPECT_TRUE(copy.Reactions().empty());

    // A play with an empty list still publishes a shot for its address, only without markers and
    // targets. So played grows to 2 while reacted stays at 3.
    auto second = sequence.PlayAsync(*context, "Timeline_bt_entry");
    EXPECT_TRUE(second.IsDone());
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(played[1].markers.empty());
    EXPECT_TRUE(played[1].targets.empty());
    EXPECT_EQ(reacted.size(), 3u);
    EXPECT_EQ(views.PendingCount(), 0);
}

// A view that ends the shot inside the publish: the play is over before the call returns, with its
// scope closed and its pooled objects back.
TEST_F(TokenReactionTest, ATokenTimelineAViewEndsAtOnceIsOverWhenTheCallReturns) {
    View::HeadlessViewSet views;
    views.Setup(*context);
    const int requests = IdleRequests();
    const int events = IdleReactionEvents();
    auto shot = partner().PlayTokenTimelineTask("rg_x", "pc01", scene.Token());
    EXPECT_TRUE(shot.IsDone());
    EXPECT_EQ(shot.Status(), Engine::TaskStatus::Succeeded);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(reacted, std::vector<std::string>{"attack1"});
    EXPECT_EQ(partner().StackExecuteReactionCount(), 0);
    // The total counts scopes over all tokens and the line before it only the partner's, so a
    // scope left open on another token would show here.
    EXPECT_EQ(Token::TotalStackExecuteReactionCount(), 0);
    EXPECT_EQ(IdleRequests(), requests);
    EXPECT_EQ(IdleReactionEvents(), events);
    EXPECT_EQ(views.PendingCount(), 0);
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

// What a view reads stays the step's own until it completes the handle: the caller's reaction and
// text may be gone, and later steps (which reuse the copies of ended ones) never write over it.
TEST_F(TokenReactionTest, AReactionOrEffectAViewStillShowsKeepsItsOwnCopyWhileLaterOnesComeAndGo) {
    // Pointers are stored on purpose, not copies. Reading through them later only works if the
    // step keeps its own copy of the reaction alive until the handle is completed.
    std::vector<const TokenReaction*> shown;
    auto reactionSub = Token::OnAnyReactionAsObservable().Subscribe(
        [&](const PlayReactionEvent& e) { shown.push_back(std::get<0>(e)); });
    std::vector<PlayEffectEvent> effects;
    auto effectSub = Token::OnAnyPlayEffect().Subscribe([&](const PlayEffectEvent& e) { effects.push_back(e); });
    // Longer than any short-string buffer, so each name has storage of its own.
    const auto name = [](int i) { return "a_reaction_timeline_name_" + std::to_string(i); };

    // The lambda is called at once, so the reaction it builds is destroyed before the task has
    // ended. A step that kept a reference to the caller's object would be left with a dead one.
    auto first = [&] {
        TokenReaction reaction(enemyA.get(), name(1));
        return enemyA->PlayReactionTask(reaction, scene.Token());
    }();
    auto firstEffect = enemyA->PlayEffectTask(name(10), 3, scene.Token());
    // A second one that ends, then a third that takes the copies the second gave back.
    auto second = enemyB->PlayReactionTask(TokenReaction(enemyB.get(), name(2)), scene.Token());
    auto secondEffect = enemyB->PlayEffectTask(name(20), 4, scene.Token());
    ASSERT_EQ(reactionHandlers.size(), 2u);
    ASSERT_EQ(effects.size(), 2u);
    // Only the second pair is completed, which frees its copies for reuse while the first pair is
    // still being shown. The third pair, started below, is then the one that could overwrite
    // something.
    reactionHandlers[1]->DoComplete();
    std::get<3>(effects[1])->DoComplete();
    app.StepFrames(1);
    ASSERT_TRUE(second.IsDone());
    ASSERT_TRUE(secondEffect.IsDone());
    auto third = enemyB->PlayReactionTask(TokenReaction(enemyB.get(), name(3)), scene.Token());
    auto thirdEffect = enemyB->PlayEffectTask(name(30), 5, scene.Token());

    ASSERT_EQ(shown.size(), 3u);
    ASSERT_EQ(effects.size(), 3u);
    // The first and third reactions are read through their pointers, but shown[1] is not: its
    // handle was completed, so its copy may already hold other text. The reacted vector holds
    // copied strings and can still be checked for all three.
    EXPECT_EQ(shown[0]->Token(), enemyA.get());
    EXPECT_EQ(shown[0]->TimelineName(), name(1));
    EXPECT_EQ(shown[2]->TimelineName(), name(3));
    EXPECT_EQ(std::get<1>(effects[0]), name(10));
    EXPECT_EQ(std::get<2>(effects[0]), 3);
    EXPECT_EQ(std::get<1>(effects[2]), name(30));
    EXPECT_EQ(reacted, (std::vector<std::string>{name(1), name(2), name(3)}));

    app.StepFrames(3);
    EXPECT_FALSE(first.IsDone());
    EXPECT_FALSE(firstEffect.IsDone());
    reactionHandlers[0]->DoComplete();
    reactionHandlers[2]->DoComplete();
    std::get<3>(effects[0])->DoComplete();
    std::get<3>(effects[2])->DoComplete();
    app.StepFrames(1);
    for (auto* task : {&first, &firstEffect, &third, &thirdEffect}) {
        EXPECT_EQ(task->Status(), Engine::TaskStatus::Succeeded);
    }
}

TEST_F(TokenReactionTest, AHeadlessShotPlaysADelayedMarkerReactionLater) {
    View::HeadlessViewSet views;
    views.Setup(*context);
    RentedCameraTimelineInfo request(CameraTimelineInfoPool::Rent("Cam_Attack", 1.0f), true);
    // Both markers go into one request: the first has no delay, the second waits 0.3 seconds. The
    // headless view must therefore play the first within the publish and keep the second for
    // later.
    request->AddMarkerReceiveEvent(0, enemyA->GetMarkerReceiveEventByTrigger("now"), 0.0f)
        .AddMarkerReceiveEvent(1, enemyB->GetMarkerReceiveEventByTrigger("later"), 0.3f);
    auto shot = timeline->ExecuteAsync(*request, scene.Token(), false, nullptr);
    EXPECT_EQ(reacted, std::vector<std::string>{"now"});
    // At 60 frames a second, 0.3 seconds is 18 frames. After 17 the delayed reaction must still be
    // missing, and after two more, 19 in all, it must have played.
    app.StepFrames(17);
    EXPECT_EQ(reacted.size(), 1u);
    app.StepFrames(2);  // 0.3 s at 60 frames a second
    EXPECT_EQ(reacted, (std::vector<std::string>{"now", "later"}));
}

TEST_F(TokenReactionTest, OverlappingVoiceScopesKeepTheVoicePlayingUntilBothAreDisposed) {
    auto first = enemyA->CreatePlayingVoiceScope();
    auto second = enemyA->CreatePlayingVoiceScope();
    EXPECT_TRUE(enemyA->IsPlayingVoice());
    // Scopes are counted, so ending one of two leaves the voice playing. If the repeated Dispose
    // counted as well, it would use up the second scope's share and IsPlayingVoice would turn
    // false too early.
    first.Dispose();
    first.Dispose();  // a second disposal does nothing
    EXPECT_TRUE(enemyA->IsPlayingVoice());
    second.Dispose();
    EXPECT_FALSE(enemyA->IsPlayingVoice());
    int started = 0;
    int ended = 0;
    // Only enemyA speaks here; its name is the (empty) glossary name of its record.
    const std::string startLine = enemyA->Name() + " ボイス再生開始";
    const std::string endLine = enemyA->Name() + " ボイス再生終了";
    // Counted before the partner speaks below, since the match is only on how a line ends. Two
    // starts and two ends are expected: each scope writes its own pair, and the repeated Dispose
    // adds no third end line.
    for (const auto& line : app.Log().Lines()) {
        if (line.ends_with(startLine)) ++started;
        if (line.ends_with(endLine)) ++ended;
    }
    EXPECT_EQ(started, 2);
    EXPECT_EQ(ended, 2);
    {
        // No Dispose call here: leaving the block ends the scope, and the partner's voice with it.
        auto scoped = partner().CreatePlayingVoiceScope();
        EXPECT_TRUE(partner().IsPlayingVoice());
    }
    EXPECT_FALSE(partner().IsPlayingVoice());
    EXPECT_TRUE(app.Log().Contains(" ボイス再生開始"));
}

TEST_F(TokenReactionTest, TimelineSkipSendsPlaysToTheForceStreamWhereDefeatsRunAndHandlesCompleteAtOnce) {
    // The 0.25 second delay, 15 frames, keeps the first shot running while the second is started
    // with skip on. That lets the test tell a normal play from a forced one.
    View::HeadlessViewSet views({.completeDelaySec = 0.25f});
    views.Setup(*context);
    std::vector<PlayedTimeline> forced;
    auto forceSub = timeline->OnForceReceiveEventAsObservable().Subscribe(
        [&](const ExecuteTimelineEvent& e) { forced.push_back(Copy(e)); });
    int defeats = 0;
    auto defeatSub = enemyB->OnDefeatAsObservable().Subscribe([&](const auto&) { ++defeats; });

    // Builds the same request for both runs. The same token is added twice but kept once as a
    // target, and marker 0 carries two events, a reaction and a defeat. The caller owns the
    // returned request and has to dispose of it.
    auto playOnce = [&] {
        auto* request = CameraTimelineInfoPool::Rent("Cam_Attack", 1.0f);
        request->AddToken(enemyA.get()).AddToken(enemyA.get());
        request->AddMarkerReceiveEvent(0, enemyA->GetMarkerReceiveEventByTrigger("hit"), 0.0f)
            .AddMarkerReceiveEvent(0, ReceiveEventPool::RentTokenDefeat(enemyB.get()), 0.0f);
        return request;
    };
    auto* firstRequest = playOnce();
    EXPECT_EQ(firstRequest->TargetTokens().size(), 1u);
    auto first = timeline->ExecuteAsync(*firstRequest, scene.Token(), false, nullptr);
    EXPECT_FALSE(first.IsDone());

    timeline->SetSkip(true);
    // Started after SetSkip(true), so it goes to the forced stream: it is done on return, its
    // start callback still runs once, and played does not grow. The first shot, already under way,
    // is not ended by the switch.
    auto* secondRequest = playOnce();
    int started = 0;
    auto second = timeline->ExecuteAsync(*secondRequest, scene.Token(), false, [&] { ++started; });
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(played.size(), 1u);
    EXPECT_EQ(forced.size(), 1u);
    EXPECT_EQ(reacted, std::vector<std::string>{"hit"});  // only the played shot's reaction
    // Each of the two requests defeats enemyB once, the first through the view and the second
    // through the forced stream. Its reaction is not treated alike: skipping drops it, so only one
    // "hit" was recorded.
    EXPECT_EQ(defeats, 2);  // the played shot's and the forced one's

    // Dispose leaves the events rented; DisposeReceiveEvents gives them back.
    const int events = IdleReactionEvents();
    const int defeatEvents = IdleDefeatEvents();
    // The events are given back before the request, since Dispose alone would leave them rented.
    // One of each kind returns here; the other pair still belongs to the first request.
    secondRequest->DisposeReceiveEvents();
    secondRequest->Dispose();
    EXPECT_EQ(IdleReactionEvents(), events + 1);
    EXPECT_EQ(IdleDefeatEvents(), defeatEvents + 1);
    // Twenty frames are more than the 15 that the view needs to finish the first shot, so its
    // request is no longer in use when it is disposed below.
    app.StepFrames(20);
    EXPECT_TRUE(first.IsDone());
    // The entries are taken before the request goes back, because they are the only way left to
    // reach its events. Dispose then leaves the idle count at events + 1, and disposing of the
    // entries by hand brings it to events + 2.
    const auto firstEvents = firstRequest->Events();
    firstRequest->Dispose();
    EXPECT_EQ(IdleReactionEvents(), events + 1);
    for (const auto& entry : firstEvents) entry.event->Dispose();
    EXPECT_EQ(IdleReactionEvents(), events + 2);
    timeline->SetSkip(false);
}

TEST_F(TokenReactionTest, APlayAndALoadByNameGiveTheirRequestBack) {
    View::HeadlessViewSet views({.completeDelaySec = 0.25f});
    views.Setup(*context);
    const int requests = IdleRequests();
    auto play = timeline->ExecuteAsync("Timeline_bt_start", "pc01", scene.Token());
    auto load = timeline->PrepareAsync("Timeline_bt_standardattack", "", scene.Token());
    // Given only names, both calls rent a request of their own, hence the two missing ones. The
    // caller never sees these requests, so the action itself must return them.
    EXPECT_EQ(IdleRequests(), requests - 2);
    // The view finishes after 0.25 seconds, or 15 frames, and one more is stepped. Only the play
    // is found in played afterwards: the load does not go out on the execute stream.
    app.StepFrames(16);
    EXPECT_TRUE(play.IsDone());
    EXPECT_TRUE(load.IsDone());
    EXPECT_EQ(IdleRequests(), requests);
    EXPECT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].address, "Timeline_bt_start");

    // A load cut short by its caller gives its request back too.
    Engine::CancellationTokenSource caller;
    auto cut = timeline->PrepareAsync("Timeline_bt_standardattack", "", caller.Token());
    // Cancelled with no frame stepped before it, so the load is still open at the view. The
    // request must come back after one frame even though the view finishes with the handle later.
    caller.Cancel();
    app.StepFrames(1);
    EXPECT_EQ(cut.Status(), Engine::TaskStatus::Canceled);
    EXPECT_EQ(IdleRequests(), requests);
    app.StepFrames(15);  // the view completes the abandoned handle
}

TEST_F(TokenReactionTest, TheDamageReactionPlaysForAHitOfOneOrMoreAndEndsWithTheDamageStep) {
    // A caller's token that can be cancelled, and none (card and enemy hits pass none).
    for (const Engine::CancellationToken& ct : {scene.Token(), Engine::CancellationToken{}}) {
        SCOPED_TRACE(ct.CanBeCanceled() ? "caller's token" : "no token");
        // Empties the record of the previous round, so that played[0] below is this round's shot.
        played.clear();
        const int requests = IdleRequests();
        const int events = IdleReactionEvents();
        // A hit of 0 still runs a damage step and holds its scope, but publishes no shot. It is
        // left running on purpose, which is why the scope count further down is 3 and not 2.
        auto zero = enemyA->TakeDamageTask(std::make_shared<DamageResult>(0, &EmptyToken::Instance()), ct, "rg_x",
                                           DamagedOption::ImmediateReaction);
        EXPECT_TRUE(played.empty());

        auto hit = enemyA->TakeDamageTask(std::make_shared<DamageResult>(4, &EmptyToken::Instance()), ct, "rg_x",
                                          DamagedOption::ImmediateReaction);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].markers[0].token, enemyA.get());
        EXPECT_EQ(enemyA->StackExecuteReactionCount(), 3);  // two damage steps and the reaction
        // Nobody completes the shot: the damage step's end ends it after its half second.
        app.StepFrames(30);
        EXPECT_TRUE(zero.IsDone());
        EXPECT_TRUE(hit.IsDone());
        EXPECT_EQ(hit.Status(), Engine::TaskStatus::Succeeded);
        // One further frame is stepped before the scopes and pools are checked, as the reaction is
        // ended by the step and needs its own turn to clean up.
        app.StepFrames(1);
        EXPECT_EQ(enemyA->StackExecuteReactionCount(), 0);
        EXPECT_EQ(Token::TotalStackExecuteReactionCount(), 0);
        EXPECT_EQ(IdleRequests(), requests);
        EXPECT_EQ(IdleReactionEvents(), events);
        // The shot was ended from the token's side, so its handle is still out. It is completed
        // here, within the round, so that neither the next round nor the destructor finds it busy.
        played[0].handler->DoComplete();
    }
}

// The caller's cancellation ends the step at once, and the reaction it started with it.
TEST_F(TokenReactionTest, CancellingTheCallerEndsTheDamageStepAndItsReaction) {
    const int requests = IdleRequests();
    Engine::CancellationTokenSource caller;
    auto hit = enemyA->TakeDamageTask(std::make_shared<DamageResult>(4, &EmptyToken::Instance()), caller.Token(),
                                      "rg_x", DamagedOption::ImmediateReaction);
    ASSERT_EQ(played.size(), 1u);
    // Two frames are far fewer than the 30 of a full step, so whatever ends the hit below is the
    // cancellation and not its normal end.
    app.StepFrames(2);
    EXPECT_FALSE(hit.IsDone());
    caller.Cancel();
    app.StepFrames(1);
    ASSERT_TRUE(hit.IsDone());
    EXPECT_EQ(hit.Status(), Engine::TaskStatus::Canceled);
    app.StepFrames(1);
    EXPECT_EQ(enemyA->StackExecuteReactionCount(), 0);
    EXPECT_EQ(IdleRequests(), requests);
    played[0].handler->DoComplete();
}

TEST_F(TokenReactionTest, TheBackgroundShotsAreNamedByTheSpawnRecordAndMissingOnesPublishNothing) {
    ASSERT_TRUE(LoadSampleMaster());
    std::vector<std::string> registered;
    BaseTimelineExecuteAction known("spawn_v1_a");
    BaseTimelineExecuteAction missing("spawn_none");
    auto a = known.OnRegisterTimelinesAsObservable().Subscribe([&](const std::string& n) { registered.push_back(n); });
    auto b = missing.OnRegisterTimelinesAsObservable().Subscribe([&](const std::string& n) { registered.push_back(n); });
    // Run first, while the shared vector is still empty, so an entry published for the record that
    // cannot be found would be noticed before the known one adds its own.
    missing.RegisterTimelines();
    EXPECT_TRUE(registered.empty());
    known.RegisterTimelines();
    // The text is published once and whole, comma included, and not split into two names.
    EXPECT_EQ(registered, std::vector<std::string>{"wide,low"});
}

// --- The reaction batch ---

class TokenReactionBatchTest : public TokenReactionTest {
protected:
    // The action gets the same scheduler that the base fixture gave to the three tokens. That is
    // the link between a token's request and the batch: what Queue adds is what
    // ExecuteScheduledTask plays.
    TokenReactionBatchTest() {
        action = std::make_shared<TokenReactionScheduleAction>(*context, scene.Token(), scheduler);
        context->Register(action);
    }
    // Puts a schedule without a token into the queue by way of the token. The request binds the
    // two, so a new object is needed for each call.
    void Queue(Token& token) { token.RequestScheduleReaction(std::make_shared<TokenReactionSchedule>()); }
    std::shared_ptr<TokenReactionScheduleAction> action;
};

TEST_F(TokenReactionBatchTest, RequestsQueueInOrderAndBindTheirToken) {
    Queue(*enemyA);
    Queue(*enemyA);
    Queue(partner());
    ASSERT_EQ(scheduler.Count(), 3);
    EXPECT_EQ(scheduler.ReactionSchedules()[0]->Token(), enemyA.get());
    EXPECT_EQ(scheduler.ReactionSchedules()[1]->Token(), enemyA.get());
    EXPECT_EQ(scheduler.ReactionSchedules()[2]->Token(), &partner());
    // Cleared twice, to show that clearing an empty queue is harmless.
    scheduler.Clear();
    scheduler.Clear();
    EXPECT_EQ(scheduler.Count(), 0);
}

TEST_F(TokenReactionBatchTest, ABatchPlaysEveryQueuedTokenAtTheFirstMarkerAndEndsWhenAllAreQuiet) {
    View::HeadlessViewSet views({.completeDelaySec = 0.25f});
    views.Setup(*context);
    const int requests = IdleRequests();
    const int events = IdleReactionEvents();
    Queue(partner());
    Queue(*enemyA);
    Queue(*enemyB);

    // The start frame is kept to prove that the batch outlasts the damage step. The shot takes 15
    // frames, the damage step 30, so a batch that waited only for its own shot would end about
    // halfway.
    const int start = Engine::Time::FrameCount();
    auto batch = action->ExecuteScheduledTask("rg_x");
    // Another flow keeps enemy B busy past the shot: its damage step lasts half a second.
    auto damage = enemyB->TakeDamageTask(std::make_shared<DamageResult>(1, &EmptyToken::Instance()), scene.Token());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].address, "Timeline_bt_attack_pl");
    EXPECT_EQ(played[0].targets, (std::vector<IToken*>{&partner(), enemyA.get(), enemyB.get()}));
    ASSERT_EQ(played[0].markers.size(), 3u);
    for (const auto& marker : played[0].markers) {
        EXPECT_EQ(marker.index, 0);
        EXPECT_EQ(marker.delaySec, 0.0f);
        EXPECT_EQ(marker.timelineName, "attack1");
    }
    EXPECT_EQ(reacted.size(), 3u);  // the reactions start at the first marker

    // A schedule asked for while the batch plays is emptied with it, unplayed.
    app.StepFrames(5);
    // The queue now counts 4, since the three schedules being played stay in it until the batch
    // ends. The late one shares their fate: it is removed at the end, and reacted staying at 3
    // shows that it was not played.
    Queue(*enemyA);
    EXPECT_EQ(scheduler.Count(), 4);
    app.StepFrames(20);  // the shot is over, enemy B is still in its damage step
    // Frame 25: the shot ended around frame 15, but enemyB's damage step runs to frame 30. The
    // batch waits and leaves the queue untouched until then.
    EXPECT_FALSE(batch.IsDone());
    EXPECT_EQ(scheduler.Count(), 4);
    app.StepUntil([&] { return batch.IsDone(); }, 30);
    ASSERT_TRUE(batch.IsDone());
    EXPECT_TRUE(damage.IsDone());
    EXPECT_GE(Engine::Time::FrameCount() - start, 30);
    EXPECT_EQ(scheduler.Count(), 0);
    EXPECT_EQ(played.size(), 1u);
    EXPECT_EQ(reacted.size(), 3u);
    EXPECT_EQ(IdleRequests(), requests);
    EXPECT_EQ(IdleReactionEvents(), events);
}

TEST_F(TokenReactionBatchTest, AnEmptyQueueOrGroupPlaysNothingAndTheSameTokenTwiceGetsTwoEvents) {
    View::HeadlessViewSet views;
    views.Setup(*context);
    auto empty = action->ExecuteScheduledTask("rg_x");
    EXPECT_TRUE(empty.IsDone());
    Queue(partner());
    Queue(partner());
    // Without a group the call ends at once and leaves both schedules queued, so the next call can
    // still play them. Only a batch that really plays empties the queue.
    auto noGroup = action->ExecuteScheduledTask("");
    EXPECT_TRUE(noGroup.IsDone());
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(scheduler.Count(), 2);

    auto twice = action->ExecuteScheduledTask("rg_x");
    ASSERT_EQ(played.size(), 1u);
    // Two schedules of one token give two marker events but a single target, because the request
    // keeps each target token once.
    EXPECT_EQ(played[0].markers.size(), 2u);
    EXPECT_EQ(played[0].targets.size(), 1u);
    app.StepFrames(2);
    EXPECT_TRUE(twice.IsDone());
    EXPECT_EQ(scheduler.Count(), 0);
}

// A card-use record aimed at the partner, without secondary condition, life or reference.
Mst::Class::CardAbility::Fields PartnerRecordFields(const char* id, Mst::Class::CardAbility::CardAbilityType type) {
    using MstAbility = Mst::Class::CardAbility;
    // Braces clear the whole record first, so fields not named below stay empty. Callers overwrite
    // single fields afterwards, as the damage test does with the secondary condition.
    MstAbility::Fields f{};
    f.ID = id;
    f.AbilityType = type;
    f.Condition = MstAbility::CardAbilityCondition::CardUsing;
    f.SecondaryCondition = MstAbility::CardAbilitySecondaryCondition::InValid;
    f.Life = MstAbility::CardAbilityLife::InValid;
    f.Target = MstAbility::CardAbilityTarget::Player;
    f.Reference = MstAbility::CardAbilityReference::InValid;
    return f;
}

// An ability object with its familiar's reaction open to the test.
class ReactionProbeAbility final : public CardAbilityActionBaseOf<ReactionProbeAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::InValid;
    static constexpr Type k_abilityType = Type::InValid;
    explicit ReactionProbeAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext&, Engine::CancellationToken, BattleCardPtr,
                                            CardAbilityRecordPtr, int,
                                            std::shared_ptr<CardAbilityReactionData>) override {
        // A coroutine that ends without doing anything. The tests need only the inherited reaction
        // step, which the using declaration below makes public.
        co_return;
    }
    using CardAbilityActionBase::ExecuteReactionTask;
};

TEST_F(TokenReactionBatchTest, ARetriggeredSpecialCardEffectPlaysTheFamiliarsReactionTimeline) {
    View::HeadlessViewSet views;
    views.Setup(*context);
    CardAbilityContainer container;
    ReactionProbeAbility probe(container);
    // Only the token and the group are filled in. The shot is then expected to aim at this token,
    // which shows that the data chooses the target and not the context's partner.
    auto data = std::make_shared<CardAbilityReactionData>(enemyA.get(), "rg_x", "", "", "", -1, "");
    auto reaction = probe.ExecuteReactionTask(*context, data);
    app.StepUntil([&] { return reaction.IsDone(); }, 60);
    EXPECT_TRUE(reaction.IsDone());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].targets, std::vector<IToken*>{enemyA.get()});
}

// A card of buffs only: its target plays the card's reaction while the effect is shown.
TEST_F(TokenReactionBatchTest, ACardOfBuffsOnlyPlaysItsTargetsReaction) {
    View::HeadlessViewSet views;
    views.Setup(*context);
    using MstAbility = Mst::Class::CardAbility;
    auto a = PartnerRecordFields("buff", MstAbility::CardAbilityType::BuffDebuff);
    a.EffectValue = "no_such_buff";  // the application itself fails and is logged; the reaction still plays
    auto record = std::make_shared<const MstAbility>(std::move(a));
    Mst::Class::Card::Fields c{};
    c.ID = "buffer";
    c.Category = Mst::Class::Card::CardCategory::Spell;
    // The group is set on the card and not on the ability record, so a shot in this test can only
    // come from the card's own target reaction.
    c.TargetReactionGroupID = "rg_x";
    auto card = std::make_shared<BattleCardData>(*context, std::make_shared<const Mst::Class::Card>(std::move(c)),
                                                 nullptr, std::vector<BattleCardData::CardAbilityPtr>{record},
                                                 context->Partner());
    // The step is called directly with the card and its record. The card has to hold that record
    // as well, because it is judged by the abilities in its list.
    auto buff = BuffAbility::OnBuffTask(*context, card, record);
    app.StepUntil([&] { return buff.IsDone(); }, 60);
    EXPECT_TRUE(buff.IsDone());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].targets, std::vector<IToken*>{&partner()});
}

// A re-triggered hit plays the reactions queued for the record's group (its second effect value).
TEST_F(TokenReactionBatchTest, ARetriggeredHitPlaysItsReactionBatch) {
    View::HeadlessViewSet views;
    views.Setup(*context);
    auto turnEnd = std::make_shared<PlayerTurnEndAction>(*context);
    context->Register(turnEnd);
    CardAbilityContainer container;
    CardAbility::UsingDamageCardAbility damage(*context, container);
    using MstAbility = Mst::Class::CardAbility;
    auto a = PartnerRecordFields("sting", MstAbility::CardAbilityType::Damage);
    // This condition makes the first call below only register the effect. The hit itself comes
    // later, when the player's turn end is executed.
    a.SecondaryCondition = MstAbility::CardAbilitySecondaryCondition::EveryPlayerTurnEnd;
    a.SecondaryConditionValue = "Player";
    a.EffectValue = "1";
    a.EffectValue2 = "rg_x";
    auto record = std::make_shared<const MstAbility>(std::move(a));
    auto registered = damage.ExecuteAbilityActionTask(*context, {}, nullptr, record, 1, nullptr);
    ASSERT_TRUE(registered.IsDone());
    // Queued after the registration and before the turn end, so it is the re-triggered hit that
    // finds the schedule and plays it.
    Queue(partner());
    auto end = turnEnd->ExecuteAsync();
    app.StepUntil([&] { return end.IsDone(); }, 120);
    ASSERT_TRUE(end.IsDone());
    // The partner was built with 50 and the effect value is 1, so 49 proves that the hit landed
    // exactly once. The empty queue and the recorded shot prove that the batch ran along with it.
    EXPECT_EQ(partner().Health().CurrentValue(), 49);
    EXPECT_EQ(scheduler.Count(), 0);
    EXPECT_FALSE(played.empty());
}

// A heal queues the partner's reaction only when its record names a group, and then plays the batch: a
// reaction queued without one would wait for someone else's batch and replay there.
TEST_F(TokenReactionBatchTest, AHealQueuesThePartnersReactionOnlyWithAGroupAndPlaysIt) {
    View::HeadlessViewSet views;
    views.Setup(*context);
    CardAbilityContainer container;
    CardAbility::UsingHealCardAbility heal(container);
    using MstAbility = Mst::Class::CardAbility;
    // Makes two records that differ only in their group, so any difference between the two heals
    // below comes from the group alone.
    auto record = [](const char* group) {
        auto f = PartnerRecordFields("heal", MstAbility::CardAbilityType::Heal);
        f.EffectValue = "5";
        f.TargetReactionGroupID = group;
        return std::make_shared<const MstAbility>(std::move(f));
    };
    auto silent = heal.ExecuteAbilityActionTask(*context, {}, nullptr, record(""), 1, nullptr);
    app.StepFrames(2);
    EXPECT_TRUE(silent.IsDone());
    // Nothing may be left in the queue here. A leftover schedule would be played by the next
    // batch, which the second heal starts, and would blur its result.
    EXPECT_EQ(scheduler.Count(), 0);
    EXPECT_TRUE(played.empty());

    auto shown = heal.ExecuteAbilityActionTask(*context, {}, nullptr, record("rg_x"), 1, nullptr);
    app.StepFrames(5);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].targets, std::vector<IToken*>{&partner()});
    // The heal has queued its reaction and played it within the same call, so the queue is empty
    // again without any help from the test.
    EXPECT_EQ(scheduler.Count(), 0);
}

TEST_F(TokenReactionBatchTest, ACancelledBatchKeepsItsQueueAndGivesItsPooledObjectsBack) {
    const int requests = IdleRequests();
    const int events = IdleReactionEvents();
    Queue(partner());
    Queue(*enemyA);
    auto batch = action->ExecuteScheduledTask("rg_x");
    // Two queued tokens mean two rented events. They are counted while the batch waits for its
    // shot, which nobody completes in this test.
    EXPECT_EQ(IdleReactionEvents(), events - 2);
    app.StepFrames(3);
    scene.Cancel();
    app.StepFrames(1);
    ASSERT_TRUE(batch.IsDone());
    EXPECT_EQ(batch.Status(), Engine::TaskStatus::Canceled);
    // The queue is emptied only when a batch runs to its end. After a cancel both schedules are
    // still there, while the request and the events have gone back.
    EXPECT_EQ(scheduler.Count(), 2);
    EXPECT_EQ(IdleRequests(), requests);
    EXPECT_EQ(IdleReactionEvents(), events);
    ASSERT_EQ(played.size(), 1u);
    played[0].handler->DoComplete();
}

TEST_F(TokenReactionBatchTest, EachKindTakesItsOwnTimelineOfTheGroup) {
    ASSERT_TRUE(LoadSampleMaster());
    // One group is asked three times by three kinds of token. Each takes its own column: the
    // partner the player's timeline, the enemy the enemy's, and the empty token gets an empty
    // name.
    auto* partnerEvent = partner().GetMarkerReceiveEventByGroupID("rg_enemy_attack");
    auto* enemyEvent = enemyA->GetMarkerReceiveEventByGroupID("rg_enemy_attack");
    auto* emptyEvent = EmptyToken::Instance().GetMarkerReceiveEventByGroupID("rg_enemy_attack");
    EXPECT_EQ(partnerEvent->Reaction().TimelineName(), "Timeline_bt_standarddamage_pl");
    EXPECT_EQ(enemyEvent->Reaction().TimelineName(), "Enemy_Attack");
    EXPECT_EQ(emptyEvent->Reaction().TimelineName(), "");
    EXPECT_EQ(enemyEvent->Reaction().Token(), enemyA.get());
    // These events were rented directly and never added to a request, so the test has to give them
    // back itself.
    for (auto* e : {partnerEvent, enemyEvent, emptyEvent}) e->Dispose();
    // A group without rows falls back, with the finder's red line.
    auto* fallback = enemyA->GetMarkerReceiveEventByGroupID("rg_none");
    EXPECT_EQ(fallback->Reaction().TimelineName(), "attack1");
    fallback->Dispose();
    EXPECT_TRUE(app.Log().Contains("<color=red>マスターデータ取得失敗：リアクション[rg_none]</color>"));
}

// A group of several rows: a look-up per timeline draws once per timeline, so the camera and the
// combatant may take different rows. The group found once must draw exactly as those look-ups did.
class ReactionGroupDrawTest : public BattleTest {
protected:
    ReactionGroupDrawTest() {
        auto slots = Mst::Testing::EmptyTableSlots();
        // Each row's timelines end in the same one-character suffix, such as "Cam3", "Pl3" and
        // "En3". The last character of a name therefore tells which row was drawn, and the first
        // test uses that.
        auto row = [](const char* id, const char* group, const char* suffix, int weight) {
            Mst::Class::Reaction::Fields f{};
            f.ID = id;
            f.GroupID = group;
            f.CameraTimeline = std::string("Cam") + suffix;
            f.PlayerTimeline = std::string("Pl") + suffix;
            f.EnemyTimeline = std::string("En") + suffix;
            f.Weight = weight;
            return f;
        };
        slots[*Mst::TableSlot("Reaction")] = Mst::Testing::MakeTable<Mst::Tables::ReactionTable>(
            {row("r1", "g", "1", 1), row("r2", "g", "2", 1), row("r3", "g", "3", 2), row("s1", "solo", "S", 1)});
        // Replaces whatever database is there, unlike the fixture above, because these tests need
        // exactly these four rows.
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
    }
    // The tests point the stream at generators that are local to the test body. Setting it back to
    // null keeps later code from drawing through a pointer to a destroyed object.
    ~ReactionGroupDrawTest() override { Engine::Random::SetStream(Engine::RandomStream::Cosmetics, nullptr); }
};

TEST_F(ReactionGroupDrawTest, OneLookUpDrawsAsALookUpPerTimeline) {
    using Helper::MstReactionFinder;
    using Kind = TokenOperator::TokenTimelineKind;
    constexpr int kRounds = 24;
    // Two generators with the same seed give the same numbers as long as they are asked equally
    // often and in the same order. Any difference in the results below is thus a difference in
    // drawing.
    Engine::XorShiftRandom separate(11), once(11);
    std::vector<std::string> expected, actual;
    Engine::Random::SetStream(Engine::RandomStream::Cosmetics, &separate);
    // Each round adds five names: the camera and combatant of a single shot, then the camera,
    // enemy and player of a batch. Odd rounds take an enemy for the shot and even rounds the
    // player.
    for (int i = 0; i < kRounds; ++i) {
        expected.push_back(MstReactionFinder::FindCameraTimeline("g"));
        expected.push_back(i % 2 ? MstReactionFinder::FindEnemyTimeline("g") : MstReactionFinder::FindPlayerTimeline("g"));
        // A batch: one camera, then a timeline per queued combatant.
        expected.push_back(MstReactionFinder::FindCameraTimeline("g"));
        expected.push_back(MstReactionFinder::FindEnemyTimeline("g"));
        expected.push_back(MstReactionFinder::FindPlayerTimeline("g"));
    }
    Engine::Random::SetStream(Engine::RandomStream::Cosmetics, &once);
    for (int i = 0; i < kRounds; ++i) {
        // The group is found once, but its timelines are asked for in the same order as in the
        // loop above. Swapping two of these calls would pair the draws with other columns and
        // break the comparison.
        const Helper::MstReactionGroup shot("g");
        actual.emplace_back(shot.CameraTimeline());
        actual.emplace_back(shot.TokenTimeline(i % 2 ? Kind::Enemy : Kind::Player));
        const Helper::MstReactionGroup batch("g");
        actual.emplace_back(batch.CameraTimeline());
        actual.emplace_back(batch.TokenTimeline(Kind::Enemy));
        actual.emplace_back(batch.TokenTimeline(Kind::Player));
    }
    EXPECT_EQ(actual, expected);
    // Equal names alone would not reveal a surplus draw after the last one, or a draw whose result
    // was not used. Comparing the generators' states shows that both ways drew equally often.
    EXPECT_EQ(once.GetState().x, separate.GetState().x);
    EXPECT_EQ(once.GetState().w, separate.GetState().w);
    // The fixture shows the point: some camera and combatant timelines came from different rows.
    bool mixed = false;
    // Steps of five land on the camera of each single shot, and the entry after it is that shot's
    // combatant. "Cam3" next to "Pl1" compares '3' with '1' and counts as mixed; without such a
    // pair the test would not show that the draws are separate.
    for (std::size_t i = 0; i + 1 < expected.size(); i += 5) mixed = mixed || expected[i].back() != expected[i + 1].back();
    EXPECT_TRUE(mixed);
}

TEST_F(ReactionGroupDrawTest, NoDrawWithoutAChoiceAndTheFallbacksOfTheFinders) {
    using Helper::MstReactionFinder;
    using Kind = TokenOperator::TokenTimelineKind;
    // The scripted double throws on any draw: none of these may draw.
    Engine::Test::ScriptedRandom none;
    Engine::Random::SetStream(Engine::RandomStream::Cosmetics, &none);
    struct Case {
        const char* id;
        Kind kind;
        const char* camera;
        const char* token;
    } cases[] = {
        {"", Kind::Enemy, "", ""},
        {"solo", Kind::Enemy, "CamS", "EnS"},
        {"solo", Kind::Player, "CamS", "PlS"},
        {"solo", Kind::None, "CamS", ""},
        {"rg_none", Kind::Enemy, MstReactionFinder::k_dummyCameraTimeline, MstReactionFinder::k_dummyAttackTimeline},
    };
    for (const auto& c : cases) {
        const Helper::MstReactionGroup group(c.id);
        EXPECT_EQ(group.CameraTimeline(), c.camera) << c.id;
        EXPECT_EQ(group.TokenTimeline(c.kind), c.token) << c.id;
    }
    // Each look-up of the missing group wrote the finder's red line, as the finders do.
    const auto errors = app.Log().Lines(Engine::LogLevel::Error);
    // Only one of the cases names the missing group, yet two lines are expected: one for the
    // camera timeline and one for the token timeline.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "<color=red>マスターデータ取得失敗：リアクション[rg_none]</color>"), 2);
    // The throwing generator is still in place and "g" has three rows, so this also shows that the
    // empty token answers without a draw.
    EXPECT_EQ(EmptyToken::Instance().GetTokenTimelineName("g"), "");
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
