/*
 * Checks when a scene's lifetime scope counts as started and how it gives back its result. A scope
 * is built only when its start task is asked for; the flags registered during that build then hold
 * the task open until all of them are ready. Ending the scope passes the result object from its
 * container to the callback given at the start.
 */
#include <gtest/gtest.h>

#include "app/ShellTestSupport.h"
#include "app/scenes/ZeltLifetimeScopeBase.h"

namespace Zelt::App::ShellTest {
namespace {

struct TestArgs {
    int value = 0;
};
struct TestResult {
    std::string nextScene;
};

class Flag : public IZeltLifetimeScopeInitializedFlag {
public:
    bool ready = false;
    bool IsInitialized() const override { return ready; }
};

class TestScope : public ZeltLifetimeScopeBase<TestArgs, TestResult> {
public:
    // Has to be filled before the start task is asked for, because ConfigureImpl registers what it
    // finds here during the build.
    std::vector<std::shared_ptr<Flag>> flags;
    int completions = 0;
    using ZeltLifetimeScopeBase::EndLifetimeScope;

protected:
    void ConfigureImpl(Engine::ContainerBuilder& builder) override {
        for (auto& flag : flags) builder.RegisterInstance<Flag>(flag).As<IZeltLifetimeScopeInitializedFlag>();
        // Counts only changes to true, so the initial false adds nothing and a second completion
        // would show as 2.
        m_isInitialized.AsObservable().Subscribe([this](bool v) { completions += v ? 1 : 0; }).AddTo(*this);
    }
};

class ScopeTest : public ShellTest {
protected:
    TestScope& MakeScope(int flagCount) {
        auto& node = Engine::SceneNode::Create("Scope");
        auto& scope = node.AddComponent<TestScope>();
        for (int i = 0; i < flagCount; ++i) scope.flags.push_back(std::make_shared<Flag>());
        return scope;
    }
};

TEST_F(ScopeTest, ScopeWithoutFlagsIsReadyWhenBuilt) {
    auto& scope = MakeScope(0);
    EXPECT_FALSE(scope.IsBuilt());  // its build waits for the start
    auto start = scope.StartLifetimeScopeTask(TestArgs{3}, nullptr);
    EXPECT_TRUE(start.IsDone());
}

TEST_F(ScopeTest, ScopeCompletesOnceInTheFrameAllFlagsAreReady) {
    auto& scope = MakeScope(2);
    auto start = scope.StartLifetimeScopeTask(TestArgs{}, nullptr);
    m_app.StepFrames(3);
    EXPECT_FALSE(start.IsDone());
    scope.flags[0]->ready = true;
    m_app.StepFrames(2);
    EXPECT_FALSE(start.IsDone());
    scope.flags[1]->ready = true;
    m_app.StepFrames(2);
    EXPECT_TRUE(start.IsDone());
    // A flag that drops and rises again after completion must not complete the scope a second
    // time.
    scope.flags[1]->ready = false;
    m_app.StepFrames(2);
    scope.flags[1]->ready = true;
    m_app.StepFrames(2);
    EXPECT_EQ(scope.completions, 1);
}

TEST_F(ScopeTest, EndingTheScopeHandsOverItsOneResult) {
    auto& scope = MakeScope(0);
    std::shared_ptr<TestResult> received;
    Run(scope.StartLifetimeScopeTask(TestArgs{}, [&](std::shared_ptr<TestResult> r) { received = r; }));
    // The result is filled in through the container before the end, since ending the scope is what
    // hands it over.
    scope.Container().Resolve<TestResult>()->nextScene = "Home";
    scope.EndLifetimeScope();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->nextScene, "Home");
}

}  // namespace
}  // namespace Zelt::App::ShellTest
