/*
 * Checks how a container is tied to a node in the scene tree: which scope becomes its parent, what
 * happens during a build, and how it ends with its node. A test supplies its registrations as a
 * lambda, and adding the scope component to an active node normally runs the build at once. Entry
 * points then go through their hooks, with asynchronous starts continuing as the test runs frames
 * by hand. Hooks write to a journal in the fixture, while a captured log shows which failures were
 * reported. The root scope, frame loop and log are shared between tests, so the fixture resets
 * them around each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/di/ContainerBuilder.h"
#include "engine/di/DiResolveError.h"
#include "engine/di/IEntryPoint.h"
#include "engine/di/IInjectable.h"
#include "engine/di/LifetimeScope.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Disposable.h"
#include "engine/task/Task.h"
#include "engine/task/TaskCompletionSource.h"
#include "engine/task/Waits.h"

namespace DiScopeTest {

using namespace Zelt::Engine;

using Journal = std::vector<std::string>;

// Configured from the outside, so each test states its registrations inline.
class TestScope : public LifetimeScope {
public:
    using Configurator = std::function<void(ContainerBuilder&)>;
    // Auto-run is set in the constructor because Awake on an active node may build the scope
    // before AddComponent returns. Passing false leaves the call to Build to the test.
    explicit TestScope(Configurator configure = {}, bool autoRun = true) : m_configure(std::move(configure)) {
        SetAutoRun(autoRun);
    }

protected:
    void Configure(ContainerBuilder& builder) override {
        // The default argument is an empty function, and calling one would throw
        // std::bad_function_call. A scope without a configurator simply registers nothing.
        if (m_configure) m_configure(builder);
    }

private:
    Configurator m_configure;
};

struct Config {
    std::string name;
};

// The name is captured by value, so the factory can outlive the argument. Each run makes a new
// Config, which lets pointer comparisons show whether an object was shared.
ContainerBuilder::Factory<Config> MakeConfig(std::string name) {
    return [name](const Resolver&) { return std::make_shared<Config>(Config{name}); };
}

class LifetimeScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::AddSink(&m_log);
        // Starts from a fresh root, so no test inherits a parent container used by an earlier one.
        LifetimeScope::ResetRoot();
    }
    void TearDown() override {
        FrameLoop::Reset();
        LifetimeScope::ResetRoot();
        // The sink is removed last, so anything logged while the frame loop and root are reset is
        // still captured, and before m_log is destroyed.
        Log::RemoveSink(&m_log);
    }

    static void RunFrame() { FrameLoop::RunFrame(1 / 60.f); }

    // Joins two log levels, exceptions first and then errors, so the result is not in order of
    // time across the levels.
    std::vector<std::string> Failures() const {
        auto lines = m_log.Lines(LogLevel::Exception);
        for (auto& line : m_log.Lines(LogLevel::Error)) lines.push_back(line);
        return lines;
    }

    Journal m_journal;
    CaptureSink m_log;
};

// ---- parents ----

TEST_F(LifetimeScopeTest, ParentIsTheNearestScopeAboveElseTheRoot) {
    SceneNode& top = SceneNode::Create("Top");
    auto& outer = top.AddComponent<TestScope>(
        [](ContainerBuilder& b) { b.Register<Config>(Reuse::Singleton, MakeConfig("outer")); });
    // This node has no scope and must be skipped: the search from Inner passes it and stops at
    // Top.
    SceneNode& plain = SceneNode::Create("Plain", &top);
    SceneNode& inner = SceneNode::Create("Inner", &plain);
    auto& innerScope = inner.AddComponent<TestScope>();

    ASSERT_TRUE(outer.IsBuilt());
    ASSERT_TRUE(innerScope.IsBuilt());
    EXPECT_EQ(outer.Container().Parent(), &LifetimeScope::Root().Container());
    EXPECT_EQ(innerScope.Container().Parent(), &outer.Container());
    // The inner scope registers nothing, so equal pointers show that the request reached the
    // singleton in the outer container.
    EXPECT_EQ(innerScope.Container().Resolve<Config>(), outer.Container().Resolve<Config>());
}

TEST_F(LifetimeScopeTest, AnExplicitParentWinsOverTheHierarchy) {
    SceneNode& a = SceneNode::Create("A");
    auto& scopeA = a.AddComponent<TestScope>(
        [](ContainerBuilder& b) { b.Register<Config>(Reuse::Scoped, MakeConfig("scoped")); });
    SceneNode& b = SceneNode::Create("B");
    auto& scopeB = b.AddComponent<TestScope>();
    SceneNode& c = SceneNode::Create("C", &b);
    // Auto-run is off because the parent has to be chosen before the build. Otherwise the scope
    // would already have been built under B, and SetParent would throw.
    auto& scopeC = c.AddComponent<TestScope>(TestScope::Configurator{}, false);
    scopeC.SetParent(&scopeA);
    scopeC.Build();

    EXPECT_EQ(scopeC.Container().Parent(), &scopeA.Container());
    // B cannot supply a Config, so the resolves through C below succeed only because A is its
    // parent.
    EXPECT_EQ(scopeB.Container().TryResolve<Config>(), nullptr);
    // Scoped: the child scope makes its own.
    auto inA = scopeA.Container().Resolve<Config>();
    auto inC = scopeC.Container().Resolve<Config>();
    EXPECT_NE(inA, inC);
    EXPECT_EQ(inC, scopeC.Container().Resolve<Config>());
    // The parent is fixed once the container exists, so a later change is refused.
    EXPECT_THROW(scopeC.SetParent(&scopeB), InvalidOperationError);
}

TEST_F(LifetimeScopeTest, BuildFailsClearlyWhenTheParentIsNotBuilt) {
    SceneNode& top = SceneNode::Create("Top");
    // An unbuilt scope still counts as the nearest one. The child's build fails on it instead of
    // passing over it to the root.
    top.AddComponent<TestScope>(TestScope::Configurator{}, false);
    SceneNode& child = SceneNode::Create("Child", &top);
    auto& scope = child.AddComponent<TestScope>(TestScope::Configurator{}, false);

    try {
        scope.Build();
        FAIL() << "expected InvalidOperationError";
    } catch (const InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "LifetimeScope 'Child' cannot build: its parent 'Top' is not built");
    }
    EXPECT_FALSE(scope.IsBuilt());
    // Asking an unbuilt scope for its container throws.
    EXPECT_THROW((void)scope.Container(), InvalidOperationError);
}

TEST_F(LifetimeScopeTest, AutoRunBuildsOnAwakeAndOnlyOnce) {
    SceneNode& node = SceneNode::Create("Scope");
    // The node is inactive when the scope is added, which holds back Awake and with it the build
    // until the node is activated.
    node.SetActive(false);
    int configured = 0;
    auto& scope = node.AddComponent<TestScope>([&](ContainerBuilder&) { ++configured; });
    EXPECT_FALSE(scope.IsBuilt());
    node.SetActive(true);
    EXPECT_TRUE(scope.IsBuilt());
    EXPECT_THROW(scope.Build(), InvalidOperationError);
    // The refused second Build did not reach Configure, so the count stays at 1.
    EXPECT_EQ(configured, 1);
}

TEST_F(LifetimeScopeTest, TheRootIsEmptyAndScopesOutliveItsReset) {
    auto& scope = SceneNode::Create("Scope").AddComponent<TestScope>();
    EXPECT_EQ(LifetimeScope::Root().Container().TryResolve<Config>(), nullptr);
    // The root comes already built and has no place for a parent, so both calls are refused.
    EXPECT_THROW(LifetimeScope::Root().Build(), InvalidOperationError);
    EXPECT_THROW(LifetimeScope::Root().SetParent(&scope), InvalidOperationError);

    LifetimeScope::ResetRoot();
    // The old root lives on as the scope's parent.
    EXPECT_EQ(scope.Container().TryResolve<Config>(), nullptr);
    // Asking for the root after a reset gives a built one again, with no further setup.
    EXPECT_TRUE(LifetimeScope::Root().IsBuilt());
}

// ---- build order and entry points ----

struct Injectable : Component, IInjectable {
    Injectable(std::string name, Journal& journal) : name(std::move(name)), journal(&journal) {}
    void Inject(const Resolver& resolver) override {
        // Resolves before writing to the journal, so an "inject" line means that the dependency
        // was found.
        config = resolver.Resolve<Config>();
        journal->push_back("inject " + name);
    }
    std::string name;
    Journal* journal;
    std::shared_ptr<Config> config;
};

// Journals each hook; StartAsync waits a frame so its end shows where it resumed.
struct Entry : IEntryPoint, IDisposable {
    Entry(std::string name, Journal& journal) : name(std::move(name)), journal(&journal) {
        // The parameter name was moved from in the initialiser list, so the text has to come from
        // the member. The parameter journal is a reference, unlike the pointer member it hides.
        journal.push_back("construct " + this->name);
    }
    void Initialize() override { journal->push_back("initialize " + name); }
    // The body runs straight through to the first wait, so "start" is written during the build and
    // "started" in a later frame.
    Task<> StartAsync(CancellationToken token) override {
        journal->push_back("start " + name);
        co_await NextFrame(token);
        journal->push_back("started " + name);
    }
    void PostStart() override { journal->push_back("post " + name); }
    void Dispose() override { journal->push_back("dispose " + name); }
    std::string name;
    Journal* journal;
};

// Gives each registration its own type, so several entries can be resolved separately while
// sharing one implementation.
template <int Tag>
struct EntryAs : Entry {
    using Entry::Entry;
};

TEST_F(LifetimeScopeTest, BuildInjectsThenMakesEntriesThenRunsEachHookPassInOrder) {
    SceneNode& node = SceneNode::Create("Scope");
    // Added before the scope, because the scope builds as soon as it is attached and injects the
    // components it finds then.
    node.AddComponent<Injectable>("component", m_journal);
    node.AddComponent<TestScope>([this](ContainerBuilder& b) {
        b.RegisterInstance(std::make_shared<Config>(Config{"c"}));
        b.RegisterEntry<EntryAs<1>>(
            [this](const Resolver&) { return std::make_shared<EntryAs<1>>("e1", m_journal); });
        b.OnBuilt([this](const Resolver&) { m_journal.push_back("built"); });
        b.RegisterEntry<EntryAs<2>>(
            [this](const Resolver&) { return std::make_shared<EntryAs<2>>("e2", m_journal); });
    });
    // Each hook finishes its pass over the entries before the next hook begins, so "initialize e2"
    // comes before "start e1". PostStart does not wait for StartAsync to complete: both "post"
    // lines precede "started".
    EXPECT_EQ(m_journal,
              (Journal{"inject component", "construct e1", "construct e2", "built", "initialize e1",
                       "initialize e2", "start e1", "start e2", "post e1", "post e2"}));
    m_journal.clear();
    RunFrame();
    EXPECT_EQ(m_journal, (Journal{"started e1", "started e2"}));
    EXPECT_TRUE(Failures().empty());
}

// Waits on a completion source nobody completes: only the owner's end can stop it.
struct Waiter : IEntryPoint, IDisposable {
    explicit Waiter(Journal& journal) : journal(&journal) {}
    Task<> StartAsync(CancellationToken token) override {
        // Kept so the test can compare it with the scope's own destroy token.
        receivedToken = token;
        try {
            co_await never.Task();
        } catch (const OperationCanceledError&) {
            journal->push_back("start cancelled");
            // Rethrowing lets the task end as cancelled. Swallowing the exception would carry on
            // to "start finished".
            throw;
        }
        journal->push_back("start finished");
    }
    void Dispose() override { journal->push_back("dispose waiter"); }
    Journal* journal;
    TaskCompletionSource<> never;
    CancellationToken receivedToken;
};

TEST_F(LifetimeScopeTest, DestroyingTheNodeCancelsStartAsyncSilentlyThenDisposesInReverse) {
    SceneNode& node = SceneNode::Create("Scope");
    // Shares ownership with the container, so the test can inspect the entry after the build.
    std::shared_ptr<Waiter> waiter;
    auto& scope = node.AddComponent<TestScope>([&](ContainerBuilder& b) {
        b.RegisterEntry<EntryAs<1>>(
            [this](const Resolver&) { return std::make_shared<EntryAs<1>>("e1", m_journal); });
        b.Register<EntryAs<2>>(Reuse::Scoped, [this](const Resolver&) {
            return std::make_shared<EntryAs<2>>("scoped", m_journal);
        });
        b.RegisterEntry<Waiter>(
            [&](const Resolver&) { return waiter = std::make_shared<Waiter>(m_journal); });
    });
    ASSERT_NE(waiter, nullptr);
    // The token given to StartAsync is the scope's destroy token, which links the wait to the life
    // of the node.
    EXPECT_TRUE(waiter->receivedToken == scope.DestroyToken());
    (void)scope.Container().Resolve<EntryAs<2>>();
    // One frame lets the start of e1 finish, so the waiter is the one start still pending when the
    // node goes. The journal is then cleared of build output.
    RunFrame();
    m_journal.clear();

    Destroy(node);
    RunFrame();
    // Cancellation comes first, so an entry's start is unwound before its Dispose runs. "scoped"
    // was resolved last but registered second, and it is disposed between the other two:
    // registration order counts, not creation order.
    EXPECT_EQ(m_journal, (Journal{"start cancelled", "dispose waiter", "dispose scoped", "dispose e1"}));
    EXPECT_TRUE(Failures().empty()) << Failures().front();
}

TEST_F(LifetimeScopeTest, NestedScopesGoingDownWithTheNodeDisposeBeforeTheirParent) {
    SceneNode& outer = SceneNode::Create("Outer");
    outer.AddComponent<TestScope>([this](ContainerBuilder& b) {
        b.RegisterEntry<EntryAs<1>>(
            [this](const Resolver&) { return std::make_shared<EntryAs<1>>("outer", m_journal); });
    });
    // The scope-free node in between shows that the order follows the nesting of scopes and does
    // not need a direct parent and child.
    SceneNode& inner = SceneNode::Create("Inner", &SceneNode::Create("Between", &outer));
    inner.AddComponent<TestScope>([this](ContainerBuilder& b) {
        b.RegisterEntry<EntryAs<2>>(
            [this](const Resolver&) { return std::make_shared<EntryAs<2>>("inner", m_journal); });
    });
    // Lets both starts finish, so the journal after the clear holds disposals alone.
    RunFrame();
    m_journal.clear();

    Destroy(outer);
    RunFrame();
    EXPECT_EQ(m_journal, (Journal{"dispose inner", "dispose outer"}));
}

struct Failing : IEntryPoint {
    Task<> StartAsync(CancellationToken token) override {
        // Waiting first moves the throw to a later frame, after the build has returned, so the
        // error cannot surface through Build.
        co_await NextFrame(token);
        throw InvalidOperationError("start failed");
    }
};

TEST_F(LifetimeScopeTest, AFailingStartAsyncIsLoggedOnce) {
    SceneNode& node = SceneNode::Create("Scope");
    node.AddComponent<TestScope>([](ContainerBuilder& b) {
        b.RegisterEntry<Failing>([](const Resolver&) { return std::make_shared<Failing>(); });
    });
    RunFrame();
    // The second frame gives a repeated report the chance to appear; a single line shows there was
    // none.
    RunFrame();
    EXPECT_EQ(Failures(), (std::vector<std::string>{"start failed"}));
}

// ---- components ----

TEST_F(LifetimeScopeTest, InjectsSubtreeComponentsPreOrderInactiveTooButLeavesNestedScopesTheirOwn) {
    // These pointers are declared outside the block because the references inside it end with the
    // batch, while the checks come afterwards.
    Injectable* hidden = nullptr;
    Injectable* nested = nullptr;
    {
        LifecycleBatch batch;  // the whole tree exists before the scopes build
        SceneNode& root = SceneNode::Create("Root");
        root.AddComponent<Injectable>("root", m_journal);
        SceneNode& a = SceneNode::Create("A", &root);
        SceneNode& hiddenNode = SceneNode::Create("Hidden", &a);
        hiddenNode.SetActive(false);
        hidden = &hiddenNode.AddComponent<Injectable>("hidden", m_journal);
        SceneNode& nestedNode = SceneNode::Create("Nested", &root);
        nested = &nestedNode.AddComponent<Injectable>("nested", m_journal);
        // This scope is attached before the one on Root, so the order of the journal cannot come
        // from the order in which the scopes were added.
        nestedNode.AddComponent<TestScope>(
            [](ContainerBuilder& b) { b.Register<Config>(Reuse::Scoped, MakeConfig("inner")); });
        SceneNode& b = SceneNode::Create("B", &root);
        b.AddComponent<Injectable>("b", m_journal);
        root.AddComponent<TestScope>(
            [](ContainerBuilder& builder) { builder.Register<Config>(Reuse::Scoped, MakeConfig("outer")); });
    }
    // The outer scope walks Root, then A with its inactive child, passes over Nested, and
    // continues to B. The nested scope injects its own component afterwards, so each component
    // appears once.
    EXPECT_EQ(m_journal, (Journal{"inject root", "inject hidden", "inject b", "inject nested"}));
    EXPECT_EQ(hidden->config->name, "outer");
    EXPECT_EQ(nested->config->name, "inner");
}

// Unrelated to Component, so a Marker resolved through this interface points at another base of
// the same object.
struct IMarker {
    virtual ~IMarker() = default;
};
struct Marker : Component, IMarker {
    explicit Marker(std::string name = {}) : name(std::move(name)) {}
    std::string name;
};

TEST_F(LifetimeScopeTest, RegisterFromHierarchyFindsTheFirstMatchInactiveIncluded) {
    SceneNode& node = SceneNode::Create("Scope");
    SceneNode& off = SceneNode::Create("Off", &node);
    off.SetActive(false);
    auto& first = off.AddComponent<Marker>("first");
    // A second, active match placed later in the tree. Choosing it would mean that the inactive
    // node had been skipped.
    SceneNode::Create("Later", &node).AddComponent<Marker>("later");
    auto& scope = node.AddComponent<TestScope>(
        [](ContainerBuilder& b) { b.RegisterFromHierarchy<Marker>().AsSelf().As<IMarker>(); });

    EXPECT_EQ(scope.Container().Resolve<Marker>().get(), &first);
    EXPECT_EQ(scope.Container().Resolve<IMarker>().get(), static_cast<IMarker*>(&first));
}

TEST_F(LifetimeScopeTest, RegisterFromHierarchyWithNothingThereFailsTheBuild) {
    SceneNode& node = SceneNode::Create("Scope");
    // This marker lies outside the scope's subtree and must not satisfy the search.
    SceneNode::Create("Elsewhere").AddComponent<Marker>();
    // Auto-run is off so that the test makes the failing Build call itself and can catch its
    // exception.
    auto& scope =
        node.AddComponent<TestScope>([](ContainerBuilder& b) { b.RegisterFromHierarchy<Marker>(); }, false);
    try {
        scope.Build();
        FAIL() << "expected DiResolveError";
    } catch (const DiResolveError& e) {
        EXPECT_STREQ(e.what(), "No component of type DiScopeTest::Marker under node 'Scope'");
    }
    EXPECT_FALSE(scope.IsBuilt());
}

TEST_F(LifetimeScopeTest, HierarchyAndNewNodeRegistrationsNeedAScopeBuilder) {
    // A builder created directly has no scope node behind it, so there is no tree to search and
    // nowhere to attach a new node.
    ContainerBuilder builder;
    EXPECT_THROW(builder.RegisterFromHierarchy<Marker>(), InvalidOperationError);
    EXPECT_THROW(builder.RegisterOnNewNode<Marker>(Reuse::Singleton, "x"), InvalidOperationError);
}

// Reads its dependency in Awake, so it shows whether injection came first.
struct Spawned : Component, IInjectable {
    void Inject(const Resolver& resolver) override { config = resolver.Resolve<Config>(); }
    // Falls back to "none" when nothing was injected, so a wrong order shows up as a failed
    // comparison and not as a null dereference.
    void Awake() override { seenInAwake = config ? config->name : "none"; }
    std::shared_ptr<Config> config;
    std::string seenInAwake;
};

TEST_F(LifetimeScopeTest, RegisterOnNewNodeMakesInjectedChildNodesPerReuse) {
    SceneNode& node = SceneNode::Create("Scope");
    auto& scope = node.AddComponent<TestScope>([](ContainerBuilder& b) {
        b.RegisterInstance(std::make_shared<Config>(Config{"c"}));
        b.RegisterOnNewNode<Spawned>(Reuse::Singleton, "One");
        b.RegisterOnNewNode<Marker>(Reuse::Transient, "Many");
    });
    // Registration alone creates no nodes; they appear when the components are resolved.
    EXPECT_EQ(node.GetTransform().ChildCount(), 0);

    auto one = scope.Container().Resolve<Spawned>();
    EXPECT_EQ(scope.Container().Resolve<Spawned>(), one);
    EXPECT_EQ(one->seenInAwake, "c");
    EXPECT_EQ(one->GetNode().Name(), "One");
    EXPECT_EQ(one->GetNode().Parent(), &node);

    auto many1 = scope.Container().Resolve<Marker>();
    auto many2 = scope.Container().Resolve<Marker>();
    EXPECT_NE(many1, many2);
    EXPECT_EQ(many1->GetNode().Parent(), &node);
    EXPECT_EQ(many2->GetNode().Name(), "Many");
    // One node for the singleton, although it was resolved twice, and one for each of the two
    // transient resolves: 1 + 2 = 3.
    EXPECT_EQ(node.GetTransform().ChildCount(), 3);
}

}  // namespace DiScopeTest
