/*
 * Checks how BattleInputData routes input to a stack of layers, using small owners in place of
 * real battle actions. An owner enters its layer, waits for a status and leaves by disposing its
 * scope, which must happen from the innermost layer outwards. Button presses need a current layer
 * that is waiting; messages need just a current layer. The tests cover failing handlers, which
 * answers end a wait, nesting, and entering a layer in the middle of a message. The last one
 * drives real key readings frame by frame to check the repeat timing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../core/input/CoreInputFixture.h"
#include "battle/input/BattleInputData.h"
#include "battle/input/UIInputMessage.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::Testing {
namespace {

using InputLayer::IInputLayerHandler;
using InputLayer::InputLayerScope;

// An owner of a layer without a battle around it: it waits the way the player-turn actions do.
template <int Tag>
class ProbeOwner final : public IInputLayerHandler {
public:
    explicit ProbeOwner(BattleInputData& input) : m_input(input) {}
    // Each Tag is a separate type, so owners with different tags get different layer keys from one
    // template.
    std::type_index LayerType() const override { return std::type_index(typeid(ProbeOwner)); }
    // True from the start of the wait until a decisive answer replaces the status; outside that
    // span presses are dropped.
    bool IsInputAccepting() const override { return status == InputResultStatus::Wait; }
    // Clears the answer of an earlier stay, and keeps the layer closed to presses until the wait
    // begins.
    void OnEnter() override { status = InputResultStatus::Invalid; }
    // The status turns to Wait before the first suspension. The tests press right after calling
    // this, so the body has to have reached its wait by then.
    Engine::Task<InputResultStatus> InputWaitTask() override {
        status = InputResultStatus::Wait;
        auto wait = Engine::WaitWhile([this] { return status == InputResultStatus::Wait; });
        co_await wait;
        co_return status;
    }
    // Takes the top layer off whichever it is, hence the need to leave nested layers first.
    void OnExit() override { m_input.PopInputLayer(); }
    void OnUpdateStatus(InputResultStatus s) override {
        // Invalid means the handler gave no answer, so the wait goes on. Without this check it
        // would overwrite Wait and end the wait with no decision.
        if (s != InputResultStatus::Invalid) status = s;
    }
    // The layer must have been added with AddLayer beforehand. The caller keeps the returned scope
    // and ends the layer by disposing it.
    InputLayerScope Enter() {
        InputLayerScope scope(*this);
        m_input.PushInputLayer(LayerType(), scope);
        return scope;
    }
    InputResultStatus status = InputResultStatus::Invalid;

private:
    BattleInputData& m_input;
};

class BattleInputLayerTest : public InputManagement::Testing::CoreInputFixture {
protected:
    // Takes the dispatch method as a member pointer, so any trigger can be sent through the same
    // check.
    void Press(void (BattleInputData::*dispatch)()) {
        // The controller's gate: a current layer that is waiting.
        if (data.PassesGate()) (data.*dispatch)();
    }
    BattleInputData data;
};

// Three presses: the first fails a frame later, the second arrives while the first is still
// running, and the third shows that the layer works again.
TEST_F(BattleInputLayerTest, AHandlerThatFailsStillFreesItsLayer) {
    ProbeOwner<0> owner(data);
    auto& layer = data.AddLayer(std::type_index(typeid(ProbeOwner<0>)));
    int calls = 0;
    layer.OnTriggerSubmit.Add([&]() -> Engine::Task<InputResultStatus> {
        ++calls;
        // Suspending for a frame keeps the handler running after the press returns, which is what
        // makes the layer busy for the second press.
        auto frame = Engine::NextFrame();
        co_await frame;
        if (calls == 1) throw std::runtime_error("the handler broke");
        co_return InputResultStatus::Completed;
    });
    auto scope = owner.Enter();
    auto wait = scope.InputWaitTask();
    Press(&BattleInputData::OnTriggerSubmitAsync);
    EXPECT_TRUE(layer.IsInputSkip());
    Press(&BattleInputData::OnTriggerSubmitAsync);  // dropped: the layer is busy
    app.StepFrames(3);
    // One call after three frames: the second press was discarded, not queued for later.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(layer.IsInputSkip()) << "a failed handler left its layer busy";
    Press(&BattleInputData::OnTriggerSubmitAsync);
    app.StepFrames(3);
    // The failure produced no status, so the same wait was still open and is ended by the third
    // press.
    ASSERT_TRUE(wait.IsDone());
    EXPECT_EQ(wait.Result(), InputResultStatus::Completed);
    EXPECT_EQ(calls, 2);
    scope.Dispose();
}

TEST_F(BattleInputLayerTest, OnlyADecisiveAnswerEndsTheWaitAtTheNextFrame) {
    using S = InputResultStatus;
    struct Case {
        S answer;
        bool ends;
    };
    for (const Case& c : {Case{S::Invalid, false}, Case{S::Wait, false}, Case{S::Completed, true},
                          Case{S::Canceled, true}, Case{S::Retry, true}, Case{S::Skip, true}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // Fresh data for each row, since adding the same layer type twice throws.
        BattleInputData local;
        ProbeOwner<1> owner(local);
        auto& layer = local.AddLayer(std::type_index(typeid(ProbeOwner<1>)));
        // The answer is ready at once, so any delay before the wait ends comes from the wait's own
        // frame check.
        layer.OnTriggerSubmit.Add([&] { return Engine::Task<S>::FromResult(c.answer); });
        auto scope = owner.Enter();
        auto wait = scope.InputWaitTask();
        local.OnTriggerSubmitAsync();
        EXPECT_FALSE(wait.IsDone()) << "an answer is seen at the next frame's check, not at once";
        app.StepFrames(2);
        EXPECT_EQ(wait.IsDone(), c.ends);
        // Result is read just for finished waits; Invalid and Wait leave theirs open.
        if (c.ends) {
            EXPECT_EQ(wait.Result(), c.answer);
        }
        scope.Dispose();
        app.StepFrames(1);
    }
}

TEST_F(BattleInputLayerTest, MessagesReachOnlyTheCurrentLayerAndPopsAnnounceTheNewTop) {
    ProbeOwner<2> outer(data);
    ProbeOwner<3> inner(data);
    data.AddLayer(std::type_index(typeid(ProbeOwner<2>)));
    data.AddLayer(std::type_index(typeid(ProbeOwner<3>)));
    EXPECT_THROW(data.AddLayer(std::type_index(typeid(ProbeOwner<2>))), Engine::DuplicateKeyError);
    Engine::CancellationTokenSource battle;
    int outerFocus = 0;
    // The subscription belongs to outer's layer type and lasts until the token is cancelled, so it
    // stays in place while outer is covered by another layer.
    data.SubscribeMessageInput<UIInputMessage::Card::Focus>(
        outer, std::function<void(const UIInputMessage::Card::Focus&)>([&](const auto&) { ++outerFocus; }),
        battle.Token());
    std::vector<bool> changes;  // whether a layer is current after each change
    auto watch = data.OnChangedInputLayerAsObservable().Subscribe(
        [&](const std::optional<std::type_index>& type) { changes.push_back(type.has_value()); });

    auto outerScope = outer.Enter();
    UIInputMessage::Card::Focus::Publish(0, true);  // before the wait: messages pass, presses do not
    EXPECT_EQ(outerFocus, 1);
    EXPECT_FALSE(data.PassesGate());
    auto innerScope = inner.Enter();
    UIInputMessage::Card::Focus::Publish(0, true);
    EXPECT_EQ(outerFocus, 1) << "the nested layer is on top";
    innerScope.Dispose();
    UIInputMessage::Card::Focus::Publish(0, true);
    EXPECT_EQ(outerFocus, 2);
    outerScope.Dispose();
    data.PopInputLayer();  // on an empty stack: only the announcement
    // In order: outer entered, inner entered, inner left with outer on top again, outer left, and
    // the extra pop on the empty stack.
    EXPECT_EQ(changes, (std::vector<bool>{true, true, true, false, false}));
    battle.Cancel();
    UIInputMessage::Card::Focus::Publish(0, true);
    EXPECT_EQ(outerFocus, 2);
}

// A handler that enters a nested layer at once hands that layer the message it is handling, when the
// nested layer's subscriber comes later in the channel; one that came earlier was passed already.
// Either gate (a registered layer, or only its type) decides per subscriber as the message arrives.
TEST_F(BattleInputLayerTest, ALayerEnteredDuringAMessageTakesThatMessageWhenItsSubscriberComesLater) {
    // The two flags set the order of subscribing and of registering the inner layer. Rows that
    // differ only in registerInnerFirst expect the same log.
    struct Case {
        bool innerSubscribesFirst;
        bool registerInnerFirst;
        std::vector<std::string> expected;
    };
    // When outer subscribes first, its handler enters inner, and inner's subscriber is then
    // checked with its layer already on top. When inner subscribes first, it is checked while
    // outer is still on top, is passed over and does not get a second turn.
    const std::vector<Case> cases = {
        {false, true, {"outer", "inner"}},
        {false, false, {"outer", "inner"}},
        {true, true, {"outer"}},
        {true, false, {"outer"}},
    };
    using Submit = UIInputMessage::Card::Submit;
    using Handler = std::function<void(const Submit&)>;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.innerSubscribesFirst << c.registerInnerFirst);
        BattleInputData local;
        ProbeOwner<5> outer(local);
        ProbeOwner<6> inner(local);
        local.AddLayer(std::type_index(typeid(ProbeOwner<5>)));
        if (c.registerInnerFirst) local.AddLayer(std::type_index(typeid(ProbeOwner<6>)));
        Engine::CancellationTokenSource battle;
        std::vector<std::string> log;
        // Lives outside the handler so that the inner layer is still entered after the handler
        // returns.
        InputLayerScope innerScope;
        auto subscribeInner = [&] {
            local.SubscribeMessageInput<Submit>(inner, Handler([&](const Submit&) { log.push_back("inner"); }),
                                                battle.Token());
        };
        if (c.innerSubscribesFirst) subscribeInner();
        local.SubscribeMessageInput<Submit>(outer, Handler([&](const Submit&) {
                                                log.push_back("outer");
                                                innerScope = inner.Enter();
                                            }),
                                            battle.Token());
        if (!c.innerSubscribesFirst) subscribeInner();
        // Registration may come after subscribing, but it has to come before outer's handler
        // enters the layer.
        if (!c.registerInnerFirst) local.AddLayer(std::type_index(typeid(ProbeOwner<6>)));

        auto outerScope = outer.Enter();
        Submit::Publish(local.Broker());
        EXPECT_EQ(log, c.expected);
        innerScope.Dispose();
        outerScope.Dispose();
        battle.Cancel();
    }
}

TEST_F(BattleInputLayerTest, HoldingSelectMovesAtOnceThenAfterAQuarterSecondThenEveryTenth) {
    MakeManager("Battle");
    BattleInputData battleInput(InputManagement::InputActionGroup(*actions->FindMap("Battle")));
    ProbeOwner<4> owner(battleInput);
    auto& layer = battleInput.AddLayer(std::type_index(typeid(ProbeOwner<4>)));
    // Both lists hold frame numbers counted from base, the frame in which the key goes down.
    std::vector<int> downs;
    std::vector<int> sides;
    int base = 0;
    layer.OnTriggerDownSelect.Add([&] {
        downs.push_back(Engine::Time::FrameCount() - base);
        // Invalid keeps the wait open, so one wait serves the whole test.
        return Engine::Task<InputResultStatus>::FromResult(InputResultStatus::Invalid);
    });
    layer.OnTriggerRightSelect.Add([&] {
        sides.push_back(Engine::Time::FrameCount() - base);
        return Engine::Task<>::Completed();
    });
    Engine::SceneNode& battleScene = Engine::SceneNode::Create("BattleScene");
    // From here the readings come from the input actions; the test calls no dispatch method
    // itself.
    battleInput.UpdateStart(battleScene);
    auto scope = owner.Enter();
    auto wait = scope.InputWaitTask();
    app.StepFrames(2);
    // One frame ahead, so the scheduled press falls into a frame that has not run yet.
    base = Engine::Time::FrameCount() + 1;
    input.At(base, [&] { input.Press("Keyboard/DownArrow"); });
    // Held 25 frames: readings at 0, 0.25 and 0.35 s, none on the other axis.
    input.At(base + 25, [&] { input.Release("Keyboard/DownArrow"); });
    app.StepFrames(40);
    // At 60 frames a second 0.25 s is 15 frames, and the repeat a tenth of a second later shows at
    // frame 22. The next would fall after the release at frame 25, so three readings remain.
    EXPECT_EQ(downs, (std::vector<int>{0, 15, 22}));
    EXPECT_TRUE(sides.empty());
    // A diagonal reading moves on both axes.
    downs.clear();
    // Held for 3 frames, far short of the 15 before a repeat, so each axis reports once.
    base = Engine::Time::FrameCount() + 1;
    input.At(base, [&] {
        input.Press("Keyboard/DownArrow");
        input.Press("Keyboard/RightArrow");
    });
    input.At(base + 3, [&] {
        input.Release("Keyboard/DownArrow");
        input.Release("Keyboard/RightArrow");
    });
    app.StepFrames(10);
    EXPECT_EQ(downs, (std::vector<int>{0}));
    EXPECT_EQ(sides, (std::vector<int>{0}));
    // No current layer: the press is dropped.
    scope.Dispose();
    downs.clear();
    // The handlers are still attached to the layer; the press is lost because no layer is on the
    // stack.
    input.At(Engine::Time::FrameCount() + 1, [&] { input.Press("Keyboard/DownArrow"); });
    app.StepFrames(5);
    input.Release("Keyboard/DownArrow");
    EXPECT_TRUE(downs.empty());
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
