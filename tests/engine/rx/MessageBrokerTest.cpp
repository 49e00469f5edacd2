#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "RxTestSupport.h"
#include "engine/rx/MessageBroker.h"

namespace Zelt::Engine::Test {
namespace {

struct SceneChanged {
    std::string scene;
};
struct HudShown {
    bool shown;
};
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
    Broker().Publish<SceneChanged>(boss);

    EXPECT_EQ(log, (std::vector<std::string>{"scene Home", "hud on", "boss Battle", "scene Battle"}));
}

TEST_F(MessageBrokerTest, DeliveryIsSynchronousInSubscriptionOrderWithNoHistory) {
    std::vector<std::string> log;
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

TEST_F(MessageBrokerTest, ADirectReceiverThatThrowsFailsThePublisher) {
    auto failing = Broker().Subscribe<SceneChanged>([](const SceneChanged&) { throw std::runtime_error("bad scene"); });
    EXPECT_THROW(Broker().Publish(SceneChanged{"Home"}), std::runtime_error);
}

}  // namespace
}  // namespace Zelt::Engine::Test
