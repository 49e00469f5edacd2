#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <typeindex>
#include <vector>

#include "../../core/input/CoreInputFixture.h"
#include "battle/input/BattleInputData.h"
#include "engine/rx/MessageBroker.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::Testing {
namespace {

using InputLayer::IInputLayerHandler;
using InputLayer::InputLayerScope;
using S = InputResultStatus;

struct Press {};

// A layer owner that only records the answers its layer is handed.
class AnswerOwner final : public IInputLayerHandler {
public:
    explicit AnswerOwner(BattleInputData& input) : m_input(input) {}
    std::type_index LayerType() const override { return std::type_index(typeid(AnswerOwner)); }
    bool IsInputAccepting() const override { return true; }
    void OnEnter() override {}
    Engine::Task<InputResultStatus> InputWaitTask() override { return Engine::Task<S>::FromResult(S::Invalid); }
    void OnExit() override { m_input.PopInputLayer(); }
    void OnUpdateStatus(InputResultStatus status) override { answers.push_back(status); }
    std::vector<S> answers;

private:
    BattleInputData& m_input;
};

class MessageAnswerTest : public InputManagement::Testing::CoreInputFixture {
protected:
    MessageAnswerTest() {
        input.SetBroker(broker);
        layer = &input.AddLayer(std::type_index(typeid(AnswerOwner)));
        scope = InputLayerScope(owner);
        input.PushInputLayer(owner.LayerType(), scope);
    }
    ~MessageAnswerTest() override {
        cancel.Cancel();
        scope.Dispose();
    }

    Engine::MessageBroker broker;
    BattleInputData input;
    AnswerOwner owner{input};
    BattleInputData::InputLayer* layer = nullptr;
    InputLayerScope scope;
    Engine::CancellationTokenSource cancel;
};

// A handler that answers at once, one that answers a frame later, and each of them failing: the
// answer reaches the layer only when there is one, mapped by `after`, and the layer is busy exactly
// while the handler runs (a press meanwhile is dropped), however the handler ends.
TEST_F(MessageAnswerTest, TheAnswerIsHandedOnOnceTheHandlerEndsAndTheLayerIsFreedHoweverItEnds) {
    struct Case {
        const char* name;
        bool waitsAFrame;
        bool fails;
    };
    int calls = 0;
    const Case* current = nullptr;
    input.SubscribeStatusUpdateMessageInput<Press>(
        owner,
        [&]() -> Engine::Task<S> {
            ++calls;
            if (current->waitsAFrame) {
                auto frame = Engine::NextFrame();
                co_await frame;
            }
            if (current->fails) throw std::runtime_error("the handler broke");
            co_return S::Retry;
        },
        [](S status) { return status == S::Retry ? S::Completed : S::Canceled; }, cancel.Token());

    for (const Case& c : {Case{"at once", false, false}, Case{"a frame later", true, false},
                          Case{"failing at once", false, true}, Case{"failing a frame later", true, true}}) {
        SCOPED_TRACE(c.name);
        current = &c;
        calls = 0;
        owner.answers.clear();
        broker.Publish(Press{});
        EXPECT_EQ(layer->IsInputSkip(), c.waitsAFrame);
        broker.Publish(Press{});
        EXPECT_EQ(calls, c.waitsAFrame ? 1 : 2) << "a press while the handler runs is dropped; one after it is not";
        app.StepFrames(2);
        EXPECT_FALSE(layer->IsInputSkip()) << "the handler left its layer busy";
        const std::vector<S> none;
        const std::vector<S> answered(static_cast<std::size_t>(calls), S::Completed);
        EXPECT_EQ(owner.answers, c.fails ? none : answered);
    }
}

// A handler given the message sees each one; a message that finds the layer not current reaches no
// handler.
TEST_F(MessageAnswerTest, AHandlerTakingTheMessageSeesItOnlyWhileItsLayerIsCurrent) {
    struct Value {
        int value;
    };
    std::vector<int> seen;
    input.SubscribeStatusUpdateMessageInput<Value>(
        owner,
        [&](const Value& message) {
            seen.push_back(message.value);
            return Engine::Task<S>::FromResult(S::Skip);
        },
        BattleInputData::SameStatus{}, cancel.Token());
    broker.Publish(Value{1});
    broker.Publish(Value{2});
    scope.Dispose();
    broker.Publish(Value{3});
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(owner.answers, (std::vector<S>{S::Skip, S::Skip}));
    scope = InputLayerScope();
}

// A handler holding its own answer: one that answers at once, one that carries the reply into a frame
// and sends it a frame later, that frame failing before it sends, and the handler throwing. The layer
// is busy for exactly as long as the reply is held, and only a sent reply reaches the layer.
TEST_F(MessageAnswerTest, AReplyCarriedIntoAFrameKeepsTheLayerBusyUntilItIsSentOrDropped) {
    enum class Way { AtOnce, Later, LaterFailing, Throwing };
    struct Case {
        const char* name;
        Way way;
    };
    int calls = 0;
    Way way = Way::AtOnce;
    auto later = [](BattleInputData::StatusReply reply, bool fails) -> Engine::Task<> {
        auto frame = Engine::NextFrame();
        co_await frame;
        if (fails) throw std::runtime_error("the frame broke");
        reply.Send(S::Completed);
    };
    input.SubscribeStatusReplyMessageInput<Press>(
        owner,
        [&](BattleInputData::StatusReply& reply) -> std::optional<S> {
            ++calls;
            switch (way) {
                case Way::AtOnce: return S::Retry;
                case Way::Throwing: throw std::runtime_error("the handler broke");
                default: break;
            }
            later(std::move(reply), way == Way::LaterFailing).Forget();
            return std::nullopt;
        },
        cancel.Token());

    for (const Case& c : {Case{"at once", Way::AtOnce}, Case{"a frame later", Way::Later},
                          Case{"failing a frame later", Way::LaterFailing}, Case{"throwing", Way::Throwing}}) {
        SCOPED_TRACE(c.name);
        way = c.way;
        calls = 0;
        owner.answers.clear();
        const bool held = c.way == Way::Later || c.way == Way::LaterFailing;
        broker.Publish(Press{});
        EXPECT_EQ(layer->IsInputSkip(), held);
        broker.Publish(Press{});
        EXPECT_EQ(calls, held ? 1 : 2) << "a press while the reply is held is dropped; one after it is not";
        app.StepFrames(2);
        EXPECT_FALSE(layer->IsInputSkip()) << "the reply left its layer busy";
        std::vector<S> expected;
        if (c.way == Way::AtOnce) expected = {S::Retry, S::Retry};
        if (c.way == Way::Later) expected = {S::Completed};
        EXPECT_EQ(owner.answers, expected);
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
