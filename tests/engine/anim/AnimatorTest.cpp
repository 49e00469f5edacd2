#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimFixture.h"
#include "engine/anim/Animator.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine::Test {
namespace {

constexpr const char* kAsset = R"({
  "parameters": [{"name": "attack", "type": "Trigger"}, {"name": "Health", "type": "Int", "default": 3},
                 {"name": "IsSelectable", "type": "Bool"}, {"name": "Speed", "type": "Float"}],
  "layers": [
    {"name": "Base Layer", "default": "idle", "states": [
      {"name": "idle", "length": 1, "loop": true, "behaviours": [{"type": "Recorder", "tag": "idle"}],
       "transitions": [{"to": "attack", "duration": 0.1, "conditions": [{"parameter": "attack", "mode": "If"}]},
                       {"to": "down", "conditions": [{"parameter": "Health", "mode": "Less", "threshold": 1}]}]},
      {"name": "attack", "length": 0.5, "behaviours": [{"type": "Recorder", "tag": "attack"}],
       "events": [{"time": 0.25, "function": "Hit", "int": 2}, {"time": 0, "function": "Swing", "string": "s"}],
       "transitions": [{"to": "idle", "exitTime": 1}]},
      {"name": "down", "length": 0.5}]},
    {"name": "Action", "states": [
      {"name": "none", "length": 0}, {"name": "use", "length": 0.5},
      {"name": "blink", "length": 0.25, "loop": true, "events": [{"time": 0, "function": "Blink"}]}]}]})";

std::vector<std::string>* g_calls = nullptr;

class RecorderBehaviour : public StateBehaviour {
public:
    void Configure(const nlohmann::json& settings) override { m_tag = settings.value("tag", ""); }
    void OnEnterState(Animator&, const AnimatorStateInfo&, int layer) override { Add("enter", layer); }
    void OnUpdateState(Animator&, const AnimatorStateInfo&, int layer) override { Add("update", layer); }
    void OnExitState(Animator&, const AnimatorStateInfo&, int layer) override { Add("exit", layer); }
    const std::string& Tag() const { return m_tag; }

private:
    void Add(const char* what, int layer) {
        if (g_calls) g_calls->push_back(std::string(what) + " " + m_tag + "@" + std::to_string(layer));
    }
    std::string m_tag;
};

class EventSink : public Component, public IAnimationEventReceiver {
public:
    void OnAnimationEvent(const AnimationEvent& e) override {
        received.push_back(e.function + ":" + e.stringParameter + ":" + std::to_string(e.intParameter));
    }
    std::vector<std::string> received;
};

class AnimatorTest : public AnimFixture {
protected:
    AnimatorTest() {
        StateBehaviour::Register<RecorderBehaviour>("Recorder");
        g_calls = &calls;
        animator = &node.AddComponent<Animator>(AnimatorAsset::FromJson(kAsset));
    }
    ~AnimatorTest() override {
        g_calls = nullptr;
        StateBehaviour::Unregister("Recorder");
    }

    bool In(const char* state, int layer = 0) const { return animator->CurrentState(layer).Matches(state); }

    std::vector<std::string> calls;
    SceneNode& node = SceneNode::Create("model");
    EventSink& sink = node.AddComponent<EventSink>();
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, HashIsCrc32AndStateNamesMatchWithOrWithoutLayer) {
    EXPECT_EQ(Animator::Hash("idle"), -601574123);
    app.StepFrames(1);
    const AnimatorStateInfo info = animator->CurrentState(0);
    EXPECT_EQ(info.nameHash, Animator::Hash("idle"));
    EXPECT_EQ(info.fullPathHash, -178524345);
    EXPECT_TRUE(info.Matches("idle"));
    EXPECT_TRUE(info.Matches("Base Layer.idle"));
    EXPECT_FALSE(info.Matches("Action.idle"));
    EXPECT_THROW(animator->CurrentState(2), ArgumentOutOfRangeError);
}

TEST_F(AnimatorTest, ATriggerIsConsumedByItsTransitionWhichHoldsForItsDuration) {
    app.StepFrames(3);
    animator->SetTrigger("attack");
    EXPECT_TRUE(animator->IsTriggerSet(Animator::Hash("attack")));
    app.StepFrames(1);
    EXPECT_TRUE(In("attack"));
    EXPECT_FALSE(animator->IsTriggerSet(Animator::Hash("attack")));
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_FALSE(animator->IsInTransition(1));
    app.StepFrames(5);
    EXPECT_TRUE(animator->IsInTransition(0));
    app.StepFrames(1);  // 0.1 s after the switch
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorTest, ExitTimeReturnsWhenTheStateHasPlayedThrough) {
    app.StepFrames(1);
    animator->SetTrigger("attack");
    app.StepFrames(1);
    ASSERT_TRUE(In("attack"));
    app.StepFrames(29);
    EXPECT_TRUE(In("attack"));
    EXPECT_LT(animator->CurrentState(0).normalizedTime, 1.0f);
    app.StepFrames(1);
    EXPECT_TRUE(In("idle"));
}

TEST_F(AnimatorTest, ATriggerNoTransitionTakesStaysSet) {
    app.StepFrames(1);
    animator->SetTrigger("attack");
    app.StepFrames(1);
    animator->SetTrigger("attack");  // in "attack", nothing leaves on it
    app.StepFrames(10);
    EXPECT_TRUE(animator->IsTriggerSet(Animator::Hash("attack")));
    animator->ResetTrigger("attack");
    EXPECT_FALSE(animator->IsTriggerSet(Animator::Hash("attack")));
}

TEST_F(AnimatorTest, ParameterConditionsDriveTransitions) {
    app.StepFrames(1);
    animator->SetInt("Health", 0);
    app.StepFrames(1);
    EXPECT_TRUE(In("down"));
    EXPECT_EQ(animator->GetInt("Health"), 0);
}

TEST_F(AnimatorTest, BehavioursEnterUpdateAndExitInOrder) {
    app.StepFrames(1);  // the default state is entered in the first step
    app.StepFrames(2);
    animator->SetTrigger("attack");
    app.StepFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter idle@0", "update idle@0", "update idle@0", "exit idle@0",
                                               "enter attack@0", "update attack@0"}));
    EXPECT_NE(animator->FindBehaviour<RecorderBehaviour>(), nullptr);
    EXPECT_EQ(animator->FindBehaviour<RecorderBehaviour>()->Tag(), "idle");
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceOnTheLayerThatHasTheState) {
    app.StepFrames(1);
    animator->Play("use");
    EXPECT_TRUE(In("use", 1));
    EXPECT_TRUE(In("idle", 0));
    animator->Play("attack", 0, 1.0f);
    EXPECT_EQ(animator->CurrentState(0).normalizedTime, 1.0f);
    EXPECT_EQ(calls.back(), "enter attack@0");
    animator->Play("missing");
    EXPECT_TRUE(app.Log().Contains("Animator on 'model': no state 'missing' to play."));
}

TEST_F(AnimatorTest, ClipEventsReachReceiversOnceWhenCrossed) {
    app.StepFrames(1);
    animator->SetTrigger("attack");
    app.StepFrames(1);  // switched; events start with the next step
    EXPECT_TRUE(sink.received.empty());
    app.StepFrames(1);
    EXPECT_EQ(sink.received, (std::vector<std::string>{"Swing:s:0"}));
    app.StepFrames(13);
    EXPECT_EQ(sink.received.size(), 1u);
    app.StepFrames(1);
    EXPECT_EQ(sink.received.back(), "Hit::2");
    app.StepFrames(10);
    EXPECT_EQ(sink.received.size(), 2u);
}

TEST_F(AnimatorTest, LoopingStatesFireTheirEventsEveryPass) {
    app.StepFrames(1);
    animator->Play("blink", 1);
    app.StepFrames(31);  // [0, ...] then the wraps at 0.25 and 0.5
    EXPECT_EQ(sink.received, (std::vector<std::string>{"Blink::0", "Blink::0", "Blink::0"}));
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnAndGiveDefaults) {
    animator->SetBool("Missing", true);
    EXPECT_FALSE(animator->GetBool("Missing"));
    animator->SetFloat("Health", 1.0f);
    EXPECT_EQ(animator->GetInt("Health"), 3);
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning).size(), 3u);
    animator->SetBool("IsSelectable", true);
    EXPECT_TRUE(animator->GetBool("IsSelectable"));
    ASSERT_EQ(animator->Parameters().size(), 4u);
    EXPECT_EQ(animator->Parameters()[1].nameHash, Animator::Hash("Health"));
}

TEST_F(AnimatorTest, ACopyStartsAfresh) {
    app.StepFrames(1);
    animator->SetTrigger("attack");
    app.StepFrames(1);
    SceneNode& clone = node.Clone();
    auto* copy = clone.GetComponent<Animator>();
    ASSERT_NE(copy, nullptr);
    app.StepFrames(1);
    EXPECT_TRUE(copy->CurrentState(0).Matches("idle"));
    EXPECT_TRUE(In("attack"));
}

TEST_F(AnimatorTest, AnUnregisteredBehaviourIsReportedAndLeftOut) {
    StateBehaviour::Unregister("Recorder");
    Animator& other = SceneNode::Create("other").AddComponent<Animator>(AnimatorAsset::FromJson(kAsset));
    EXPECT_EQ(other.FindBehaviour<RecorderBehaviour>(), nullptr);
    EXPECT_TRUE(app.Log().Contains("Animator: state behaviour type 'Recorder' is not registered."));
}

TEST(AnimatorAsset, RejectsBrokenContent) {
    const char* broken[] = {
        R"({"layers": [{"name": "L", "states": []}]})",
        R"({"layers": [{"name": "L", "states": [{"name": "a"}, {"name": "a"}]}]})",
        R"({"layers": [{"name": "L", "states": [{"name": "a", "transitions": [{"to": "b", "exitTime": 1}]}]}]})",
        R"({"layers": [{"name": "L", "states": [{"name": "a", "transitions": [{"to": "a"}]}]}]})",
        R"({"parameters": [{"name": "p", "type": "Trigger"}], "layers": [{"name": "L", "states": [{"name": "a",
            "transitions": [{"to": "a", "conditions": [{"parameter": "p", "mode": "Greater"}]}]}]}]})",
        R"({"parameters": [{"name": "p", "type": "Vector"}]})",
        R"({"layers": [{"name": "L", "default": "x", "states": [{"name": "a"}]}]})",
    };
    for (const char* text : broken) EXPECT_THROW(AnimatorAsset::FromJson(text), FormatError) << text;
}

}  // namespace
}  // namespace Zelt::Engine::Test
