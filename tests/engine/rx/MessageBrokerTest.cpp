/*
 * Pins down how a MessageBroker delivers: each message type has its own channel, and Publish runs
 * that channel's receivers before it returns. Receivers join directly through Subscribe or through
 * the stream that Receive gives, and both kinds share one order. The tests then disturb this by
 * disposing, subscribing, resetting or destroying the broker, also in the middle of a delivery,
 * and check who still hears what. Since a channel may go on to serve another broker, handles and
 * streams of the old one are used late on purpose.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RxTestSupport.h"
#include "engine/rx/MessageBroker.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::Engine::Test {
namespace {

struct SceneChanged {
    std::string scene;
};
struct HudShown {
    bool shown;
};
// Derives from SceneChanged so that the tests can tell routing by the published type from routing
// by base class.
struct BossSceneChanged : SceneChanged {};

class MessageBrokerTest : public FrameTest {
protected:
    MessageBroker& Broker() { return MessageBroker::Default(); }
};

TEST_F(MessageBrokerTest, MessagesReachTheReceiversOfExactlyTheirStaticType) {
    std::vector<std::string> log;
    auto scenes = Broker().Receive<SceneChanged>().Subscribe(
        [&](const SceneChanged& m) { log.push_back("scene " + m.scene); });
    auto huds = Broker().Receive<HudShown>().Subscribe(
        [&](const HudShown& m) { log.push_back(m.shown ? "hud on" : "hud off"); });
    auto bosses = Broker().Receive<BossSceneChanged>().Subscribe(
        [&](const BossSceneChanged& m) { log.push_back("boss " + m.scene); });
    Broker().Publish(SceneChanged{"Home"});
    Broker().Publish(HudShown{true});
    BossSceneChanged boss;
    boss.scene = "Battle";
    Broker().Publish(boss);
    // Naming the type overrides deduction: the same object now goes to the SceneChanged receivers,
    // while the call above, deduced as BossSceneChanged, reached only the boss receiver.
    Broker().Publish<SceneChanged>(boss);

    EXPECT_EQ(log, (std::vector<std::string>{"scene Home", "hud on", "boss Battle", "scene Battle"}));
}

TEST_F(MessageBrokerTest, DeliveryIsSynchronousInSubscriptionOrderWithNoHistory) {
    std::vector<std::string> log;
    // Nobody is subscribed yet, so this message is lost; a broker that replayed it would put extra
    // entries ahead of "after".
    Broker().Publish(HudShown{false});
    auto first = Broker().Receive<HudShown>().Subscribe([&](const HudShown&) { log.push_back("first"); });
    auto second = Broker().Receive<HudShown>().Subscribe([&](const HudShown&) { log.push_back("second"); });
    Broker().Publish(HudShown{true});
    log.push_back("after");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "after"}));
}

TEST_F(MessageBrokerTest, ResetDropsTheReceiversButNotTheStreamsMadeBefore) {
    int received = 0;
    auto stream = Broker().Receive<HudShown>();
    auto before = stream.Subscribe([&](const HudShown&) { ++received; });
    Broker().Reset();
    Broker().Publish(HudShown{true});
    EXPECT_EQ(received, 0);

    // The stream only describes how to join, so it can be subscribed again after the reset. The
    // count of 1, not 2, shows that the earlier subscription did not come back with it.
    auto after = stream.Subscribe([&](const HudShown&) { ++received; });
    Broker().Publish(HudShown{true});
    EXPECT_EQ(received, 1);
}

TEST_F(MessageBrokerTest, AStreamOfABrokerThatIsGoneSendsNothing) {
    Observable<HudShown> stream;
    {
        MessageBroker local;
        stream = local.Receive<HudShown>();
    }
    Recorder<HudShown> recorder(stream);
    EXPECT_TRUE(recorder.values.empty());
    // Nor does the stream complete, so a receiver cannot learn from it that the broker is gone.
    EXPECT_FALSE(recorder.Completed());
}

// Subscribe<T> joins the channel itself: it must keep the channel's rules exactly, alongside the
// receivers made through Receive<T>.
TEST_F(MessageBrokerTest, DirectReceiversShareTheChannelOrderAndItsRulesDuringDelivery) {
    std::vector<std::string> log;
    Subscription late;
    Subscription second;
    auto first = Broker().Subscribe<HudShown>([&](const HudShown& m) {
        log.push_back(m.shown ? "first on" : "first off");
        // Limits the changes to the first message; the second would otherwise subscribe another
        // "late".
        if (m.shown) {
            // Added meanwhile: waits for the next message. Disposed before it is reached: skipped.
            late = Broker().Subscribe<HudShown>([&](const HudShown&) { log.push_back("late"); });
            second.Dispose();
        }
    });
    second = Broker().Subscribe<HudShown>([&](const HudShown&) { log.push_back("second"); });
    auto streamed = Broker().Receive<HudShown>().Subscribe([&](const HudShown&) { log.push_back("streamed"); });
    Broker().Publish(HudShown{true});
    Broker().Publish(HudShown{false});
    EXPECT_EQ(log, (std::vector<std::string>{"first on", "streamed", "first off", "streamed", "late"}));

    log.clear();
    first.Dispose();
    Broker().Publish(HudShown{false});
    EXPECT_EQ(log, (std::vector<std::string>{"streamed", "late"}));
}

TEST_F(MessageBrokerTest, ADirectReceiverSurvivesAResetDuringDeliveryAndItsBrokerGoingAway) {
    int after = 0;
    // A reset differs from a disposal here: a receiver disposed during delivery is skipped at
    // once, while one dropped by a reset still hears the message under way. So next counts this
    // message and not the following one.
    auto resetter = Broker().Subscribe<HudShown>([&](const HudShown&) { Broker().Reset(); });
    auto next = Broker().Subscribe<HudShown>([&](const HudShown&) { ++after; });
    Broker().Publish(HudShown{true});
    EXPECT_EQ(after, 1) << "a reset during delivery ends the receivers only for later messages";
    Broker().Publish(HudShown{true});
    EXPECT_EQ(after, 1);

    Subscription orphan;
    {
        MessageBroker local;
        orphan = local.Subscribe<HudShown>([&](const HudShown&) { ++after; });
        local.Publish(HudShown{true});
    }
    EXPECT_EQ(after, 2);
    orphan.Dispose();  // its broker is gone: nothing left to leave
    EXPECT_TRUE(orphan.IsDisposed());
}

// Direct receivers bound to tokens, as a battle's inputs are: each token ends only its own, in the
// middle of a delivery too, and a reset leaves no registration behind.
TEST_F(MessageBrokerTest, TokenBoundReceiversLeaveTheirChannelWhenTheirTokenEnds) {
    std::vector<std::string> log;
    CancellationTokenSource early;
    CancellationTokenSource late;
    Broker().Subscribe<HudShown>([&](const HudShown& m) {
        log.push_back("early");
        // Cancels on the second message, from inside its delivery. "early too" shares the token
        // and is skipped although it had not been reached yet, while "late" still runs; the third
        // message finds only "late".
        if (!m.shown) early.Cancel();
    }).AddTo(early.Token());
    Broker().Subscribe<HudShown>([&](const HudShown&) { log.push_back("late"); }).AddTo(late.Token());
    Broker().Subscribe<HudShown>([&](const HudShown&) { log.push_back("early too"); }).AddTo(early.Token());
    Broker().Publish(HudShown{true});
    Broker().Publish(HudShown{false});
    Broker().Publish(HudShown{true});
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late", "early too", "early", "late", "late"}));
    EXPECT_FALSE(early.HasRegistrations());

    // late has not been cancelled, so its registration could only go through the reset. Cancelling
    // it afterwards has nothing left to call.
    Broker().Reset();
    EXPECT_FALSE(late.HasRegistrations());
    late.Cancel();
    log.clear();
    Broker().Publish(HudShown{true});
    EXPECT_TRUE(log.empty());
}

// A battle session keeps its broker and drops the last battle's receivers: none of them hears the
// next battle's messages, ending one late takes no newcomer off, and a token frees its hold.
TEST_F(MessageBrokerTest, DroppedReceiversHearNothingMoreAndLeaveNewcomersAlone) {
    std::vector<std::string> log;
    MessageBroker kept;
    CancellationTokenSource battle;
    auto direct = kept.Subscribe<HudShown>([&](const HudShown&) { log.push_back("old direct"); });
    auto streamed = kept.Receive<HudShown>().Subscribe([&](const HudShown&) { log.push_back("old streamed"); });
    kept.Subscribe<SceneChanged>([&](const SceneChanged&) { log.push_back("old scene"); }).AddTo(battle.Token());
    // A channel whose receivers all left already (only gaps in it) is dropped too.
    kept.Subscribe<BossSceneChanged>([&](const BossSceneChanged&) { log.push_back("old boss"); }).Dispose();
    kept.DropReceivers();
    EXPECT_FALSE(battle.HasRegistrations());
    kept.Publish(HudShown{true});
    kept.Publish(SceneChanged{"Battle"});
    kept.Publish(BossSceneChanged{});
    EXPECT_TRUE(log.empty());

    auto first = kept.Subscribe<HudShown>([&](const HudShown&) { log.push_back("first"); });
    auto second = kept.Receive<HudShown>().Subscribe([&](const HudShown&) { log.push_back("second"); });
    auto boss = kept.Subscribe<BossSceneChanged>([&](const BossSceneChanged&) { log.push_back("boss"); });
    // Disposed only now that newcomers have joined: a handle that found its receiver by its place
    // in the channel alone would take one of them off.
    direct.Dispose();
    streamed.Dispose();
    kept.Publish(HudShown{true});
    kept.Publish(BossSceneChanged{});
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "boss"}));
}

TEST_F(MessageBrokerTest, ADirectReceiverThatThrowsFailsThePublisher) {
    // The exception is neither caught nor logged on the way: it passes through Publish to the
    // caller, who has to be ready for it.
    auto failing = Broker().Subscribe<SceneChanged>([](const SceneChanged&) { throw std::runtime_error("bad scene"); });
    EXPECT_THROW(Broker().Publish(SceneChanged{"Home"}), std::runtime_error);
}

// A broker's emptied channels serve the thread's next broker: nothing of the old one may reach it.
TEST_F(MessageBrokerTest, ALaterBrokerOnTheThreadStartsWithNoneOfTheReceiversOfOneGone) {
    std::vector<std::string> log;
    Subscription oldDirect;
    Subscription oldStreamed;
    Observable<HudShown> oldStream;
    {
        MessageBroker gone;
        oldDirect = gone.Subscribe<HudShown>([&](const HudShown&) { log.push_back("old direct"); });
        oldStreamed = gone.Receive<HudShown>().Subscribe([&](const HudShown&) { log.push_back("old streamed"); });
        // Kept without a subscription, to be subscribed only after its broker is gone.
        oldStream = gone.Receive<HudShown>();
        gone.Publish(HudShown{true});
    }
    EXPECT_EQ(log, (std::vector<std::string>{"old direct", "old streamed"}));
    log.clear();

    MessageBroker next;
    auto first = next.Subscribe<HudShown>([&](const HudShown&) { log.push_back("first"); });
    auto second = next.Receive<HudShown>().Subscribe([&](const HudShown&) { log.push_back("second"); });
    // Subscribed while next may already be using the old channel. The stream belongs to the broker
    // that is gone, so it must not join its successor.
    auto late = oldStream.Subscribe([&](const HudShown&) { log.push_back("late on the old stream"); });
    next.Publish(HudShown{true});
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));

    // Leaving the gone broker must not take anyone off the next one's channel.
    oldDirect.Dispose();
    oldStreamed.Dispose();
    log.clear();
    next.Publish(HudShown{false});
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));

    // A live handle must still work after the stale ones were disposed, and take off only its own
    // receiver.
    second.Dispose();
    log.clear();
    next.Publish(HudShown{false});
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(MessageBrokerTest, LiveBrokersKeepTheirOwnReceiversWhileOthersComeAndGo) {
    std::vector<std::string> log;
    MessageBroker first;
    auto toFirst = first.Subscribe<SceneChanged>([&](const SceneChanged& m) { log.push_back("first " + m.scene); });
    // Held by pointer so that it can end between the lives of the other two. first is alive
    // throughout and must keep its channel; third may take over the one that between gave up, but
    // none of its receivers.
    auto between = std::make_unique<MessageBroker>();
    auto toBetween = between->Subscribe<SceneChanged>([&](const SceneChanged& m) { log.push_back("between " + m.scene); });
    between.reset();
    MessageBroker third;
    auto toThird = third.Subscribe<SceneChanged>([&](const SceneChanged& m) { log.push_back("third " + m.scene); });
    first.Publish(SceneChanged{"A"});
    third.Publish(SceneChanged{"B"});
    // Leaves first without a receiver, so "C" goes unheard, while third, with the same message
    // type, still gets "D".
    toFirst.Dispose();
    first.Publish(SceneChanged{"C"});
    third.Publish(SceneChanged{"D"});
    EXPECT_EQ(log, (std::vector<std::string>{"first A", "third B", "third D"}));
}

// A receiver may end its own broker: the message still reaches the rest, and the channel, still
// delivering, is not handed to the next broker.
TEST_F(MessageBrokerTest, ABrokerEndedDuringItsDeliveryFinishesItAndLeavesTheNextOneClean) {
    std::vector<std::string> log;
    auto broker = std::make_unique<MessageBroker>();
    auto ender = broker->Subscribe<HudShown>([&](const HudShown&) {
        log.push_back("ender");
        // Publish is still running when its broker goes, so the delivery has to keep alive what it
        // needs by itself. A Signal destroyed by its listener skips the remaining ones; here
        // "after" still gets the message.
        broker.reset();
    });
    auto after = broker->Subscribe<HudShown>([&](const HudShown&) { log.push_back("after"); });
    broker->Publish(HudShown{true});
    EXPECT_EQ(log, (std::vector<std::string>{"ender", "after"}));

    log.clear();
    // Made once the interrupted delivery is over. Neither "ender" nor "after" may turn up in its
    // channel, although both handles are still held.
    MessageBroker next;
    auto fresh = next.Subscribe<HudShown>([&](const HudShown&) { log.push_back("fresh"); });
    next.Publish(HudShown{true});
    EXPECT_EQ(log, (std::vector<std::string>{"fresh"}));
}

}  // namespace
}  // namespace Zelt::Engine::Test
