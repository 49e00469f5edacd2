/*
 * Exercises building, resolving and disposing of a dependency container through its public calls.
 * Each test fills a builder, calls Build, which seals that builder, and then asks the resulting
 * resolver for objects. Containers chain to a parent, so many tests use small helper types whose
 * contents reveal which container made an object or supplied its dependency. The reuse kind
 * decides how long an object is shared. The disposal tests add a journal, owned by the fixture,
 * into which the tracked objects write their names, so order and ownership can be read off as a
 * list of strings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/di/ContainerBuilder.h"
#include "engine/di/DiResolveError.h"
#include "engine/di/Resolver.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/task/Disposable.h"

namespace DiContainerTest {

using namespace Zelt::Engine;

struct Config {
    std::string name;
};

// Remembers the config it was built with, to tell which container supplied its dependency.
struct Service {
    // Inside the initialiser the name config means the parameter, so the pointer is moved from the
    // argument into the member of the same name.
    explicit Service(std::shared_ptr<Config> config) : config(std::move(config)) {}
    std::shared_ptr<Config> config;
};

struct Missing {};

// The virtual functions make this type polymorphic, which the dynamic_cast in the test of As
// depends on.
struct IGreeter {
    virtual ~IGreeter() = default;
    virtual std::string Greet() const = 0;
};
struct ICounter {
    virtual ~ICounter() = default;
    virtual int Next() = 0;
};
// Two polymorphic bases, so ICounter sits at a non-zero offset.
struct GreeterCounter : IGreeter, ICounter {
    std::string Greet() const override { return "hello"; }
    // Increments before returning, so the first call gives 1. Two calls that give 1 and then 2
    // must have reached the same object.
    int Next() override { return ++count; }
    int count = 0;
};

// Derives from IGreeter so that tests can tell whether a registration answers to a base type that
// was not listed.
struct Named : IGreeter {
    explicit Named(std::string name) : name(std::move(name)) {}
    std::string Greet() const override { return name; }
    std::string name;
};

// Builds a container holding one Config with the given name. With no parent argument it stands
// alone; with one, its Config hides any Config further up for requests that start here.
std::shared_ptr<Resolver> BuildWithConfig(const std::string& name,
                                          std::shared_ptr<Resolver> parent = nullptr) {
    ContainerBuilder builder;
    builder.RegisterInstance(std::make_shared<Config>(Config{name}));
    return builder.Build(std::move(parent));
}

// One row of expectations for a reuse kind: whether two resolves from one container match, and
// whether parent and child receive the same object.
struct ReuseCase {
    Reuse reuse;
    bool sameWithinScope;
    bool sameAcrossScopes;
    // Which container's Config the object made for the child sees.
    const char* childSees;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// ReuseCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ReuseCase& c, std::ostream* os) {
    *os << (c.reuse == Reuse::Singleton ? "Singleton" : c.reuse == Reuse::Scoped ? "Scoped" : "Transient");
}

class ReuseAcrossScopes : public ::testing::TestWithParam<ReuseCase> {};

TEST_P(ReuseAcrossScopes, SharesAsTheReuseKindSays) {
    const ReuseCase& c = GetParam();
    // Counts factory runs. It is captured by reference, so it is declared ahead of the containers
    // that hold the factory and outlives them.
    int made = 0;
    ContainerBuilder parentBuilder;
    parentBuilder.RegisterInstance(std::make_shared<Config>(Config{"parent"}));
    // The factory takes Config from the resolver it is handed, not from a captured container. That
    // is what lets the resulting Service show which container ran the factory.
    parentBuilder.Register<Service>(c.reuse, [&made](const Resolver& r) {
        ++made;
        return std::make_shared<Service>(r.Resolve<Config>());
    });
    auto parent = parentBuilder.Build();
    auto child = BuildWithConfig("child", parent);

    auto inParent1 = parent->Resolve<Service>();
    auto inParent2 = parent->Resolve<Service>();
    auto inChild1 = child->Resolve<Service>();
    auto inChild2 = child->Resolve<Service>();

    // Comparing shared pointers compares addresses, so equality here means one shared object and
    // not merely equal contents.
    EXPECT_EQ(inParent1 == inParent2, c.sameWithinScope);
    EXPECT_EQ(inChild1 == inChild2, c.sameWithinScope);
    EXPECT_EQ(inParent1 == inChild1, c.sameAcrossScopes);
    EXPECT_EQ(inParent1->config->name, "parent");
    EXPECT_EQ(inChild1->config->name, c.childSees);
    // There are four resolves, two in each container. A singleton is made once, a scoped object
    // once per container, which gives 2, and a transient on each request, which gives 4.
    int expectedMade = c.reuse == Reuse::Singleton ? 1 : c.reuse == Reuse::Scoped ? 2 : 4;
    EXPECT_EQ(made, expectedMade);
}

// A singleton registered in the parent sees the parent's Config even when the child asks. Scoped
// and transient objects made for the child see the child's Config.
INSTANTIATE_TEST_SUITE_P(Kinds, ReuseAcrossScopes,
                         ::testing::Values(ReuseCase{Reuse::Singleton, true, true, "parent"},
                                           ReuseCase{Reuse::Scoped, true, false, "child"},
                                           ReuseCase{Reuse::Transient, false, false, "child"}));

// The chain is root, middle, leaf. Root and leaf each hold a Config, while the middle holds just
// the Service, so a Config request made to the middle has to climb to the root.
TEST(Resolver, LooksInParentsAndTheNearestRegistrationWins) {
    auto root = BuildWithConfig("root");
    ContainerBuilder middleBuilder;
    middleBuilder.Register<Service>(
        Reuse::Singleton, [](const Resolver& r) { return std::make_shared<Service>(r.Resolve<Config>()); });
    auto middle = middleBuilder.Build(root);
    auto leaf = BuildWithConfig("leaf", middle);

    EXPECT_EQ(leaf->Resolve<Config>()->name, "leaf");
    EXPECT_EQ(middle->Resolve<Config>()->name, "root");
    // Registered in the middle, so it takes the middle's view of Config even when asked from the leaf.
    EXPECT_EQ(leaf->Resolve<Service>()->config->name, "root");
    EXPECT_EQ(leaf->Parent(), middle.get());
    // Lookup climbs towards parents and never descends: the Service registered in the middle stays
    // invisible to the root.
    EXPECT_EQ(root->TryResolve<Service>(), nullptr);
}

TEST(Resolver, MissingTypeNamesTheTypeAndTryResolveGivesNull) {
    auto parent = BuildWithConfig("parent");
    auto child = BuildWithConfig("child", parent);
    try {
        (void)child->Resolve<Missing>();
        // FAIL returns from the test without throwing, so the handler below cannot swallow it.
        FAIL() << "expected DiResolveError";
    } catch (const DiResolveError& e) {
        // The exact text is compared, including the namespace, so renaming the type or its
        // namespace means changing this string too.
        EXPECT_STREQ(e.what(), "No registration for type DiContainerTest::Missing");
    }
    EXPECT_EQ(child->TryResolve<Missing>(), nullptr);
}

// TryResolve gives null when the requested type itself has no registration. Here Service is
// registered but its Config is not, and that failure inside the factory still comes out as an
// exception.
TEST(Resolver, TryResolveStillReportsAMissingDependency) {
    ContainerBuilder builder;
    builder.Register<Service>(
        Reuse::Transient, [](const Resolver& r) { return std::make_shared<Service>(r.Resolve<Config>()); });
    auto resolver = builder.Build();
    EXPECT_THROW((void)resolver->TryResolve<Service>(), DiResolveError);
}

TEST(Resolver, AsExposesOneObjectUnderSeveralInterfaces) {
    ContainerBuilder builder;
    builder
        .Register<GreeterCounter>(Reuse::Singleton,
                                  [](const Resolver&) { return std::make_shared<GreeterCounter>(); })
        .As<IGreeter>()
        .As<ICounter>();
    auto resolver = builder.Build();

    auto greeter = resolver->Resolve<IGreeter>();
    auto counter = resolver->Resolve<ICounter>();
    EXPECT_EQ(greeter->Greet(), "hello");
    EXPECT_EQ(counter->Next(), 1);
    EXPECT_EQ(counter->Next(), 2);
    // The two interface pointers refer to different base subobjects and cannot be compared
    // directly. Casting both down to GreeterCounter yields comparable addresses.
    EXPECT_EQ(dynamic_cast<GreeterCounter*>(greeter.get()), dynamic_cast<GreeterCounter*>(counter.get()));
    // Only the listed types answer.
    EXPECT_EQ(resolver->TryResolve<GreeterCounter>(), nullptr);
}

TEST(Resolver, AsSelfAddsTheOwnTypeAndPlainRegistrationsAnswerToItOnly) {
    ContainerBuilder builder;
    auto instance = std::make_shared<GreeterCounter>();
    // Listing ICounter replaces the default of answering to the own type, so AsSelf is needed to
    // bring GreeterCounter back.
    builder.RegisterInstance(instance).As<ICounter>().AsSelf();
    builder.Register<Named>(Reuse::Singleton, [](const Resolver&) { return std::make_shared<Named>("n"); });
    auto resolver = builder.Build();

    EXPECT_EQ(resolver->Resolve<GreeterCounter>(), instance);
    EXPECT_EQ(resolver->Resolve<ICounter>().get(), static_cast<ICounter*>(instance.get()));
    // Both registered classes derive from IGreeter, yet neither registration lists it, so nothing
    // answers.
    EXPECT_EQ(resolver->TryResolve<IGreeter>(), nullptr);
    EXPECT_EQ(resolver->Resolve<Named>()->name, "n");
}

TEST(Resolver, ResolveAllKeepsRegistrationOrderFromTheNearestContainerWithAny) {
    ContainerBuilder parentBuilder;
    // The factories run after the loop has ended, so name is captured by value. The copied pointer
    // stays valid because it refers to a string literal.
    for (const char* name : {"a", "b", "c"}) {
        parentBuilder
            .Register<Named>(Reuse::Transient,
                             [name](const Resolver&) { return std::make_shared<Named>(name); })
            .As<IGreeter>();
    }
    auto parent = parentBuilder.Build();
    auto emptyChild = BuildWithConfig("child", parent);
    ContainerBuilder overridingBuilder;
    overridingBuilder.RegisterInstance(std::make_shared<Named>("own")).As<IGreeter>();
    auto overridingChild = overridingBuilder.Build(parent);

    auto names = [](const std::vector<std::shared_ptr<IGreeter>>& all) {
        std::vector<std::string> out;
        for (const auto& g : all) out.push_back(g->Greet());
        return out;
    };
    EXPECT_EQ(names(parent->ResolveAll<IGreeter>()), (std::vector<std::string>{"a", "b", "c"}));
    // A single resolve takes the last of several registrations for a type, here "c" out of "a",
    // "b" and "c".
    EXPECT_EQ(parent->Resolve<IGreeter>()->Greet(), "c");
    // This child holds a Config but no IGreeter, so the request falls through to the parent's
    // list.
    EXPECT_EQ(names(emptyChild->ResolveAll<IGreeter>()), (std::vector<std::string>{"a", "b", "c"}));
    // One registration in the child hides the whole parent list; the two are not merged.
    EXPECT_EQ(names(overridingChild->ResolveAll<IGreeter>()), (std::vector<std::string>{"own"}));
    EXPECT_TRUE(parent->ResolveAll<Missing>().empty());
}

// CycleA holds a pointer to CycleB before that type is defined, so the name must be declared
// first. A shared_ptr member accepts an incomplete type here.
struct CycleA;
struct CycleB;
struct CycleA {
    std::shared_ptr<CycleB> b;
};
struct CycleB {
    std::shared_ptr<CycleA> a;
};

// Resolving CycleB runs its factory, which asks for CycleA, whose factory asks for CycleB again
// while the first request is still open.
TEST(Resolver, DetectsACycleNamesItAndStaysUsable) {
    ContainerBuilder builder;
    builder.Register<CycleA>(Reuse::Singleton, [](const Resolver& r) {
        return std::make_shared<CycleA>(CycleA{r.Resolve<CycleB>()});
    });
    builder.Register<CycleB>(Reuse::Transient, [](const Resolver& r) {
        return std::make_shared<CycleB>(CycleB{r.Resolve<CycleA>()});
    });
    builder.Register<Config>(Reuse::Scoped,
                             [](const Resolver&) { return std::make_shared<Config>(Config{"ok"}); });
    auto resolver = builder.Build();

    try {
        (void)resolver->Resolve<CycleB>();
        FAIL() << "expected DiResolveError";
    } catch (const DiResolveError& e) {
        // The path starts at the requested type and ends at the type that repeats, so the loop can
        // be read from the message.
        EXPECT_STREQ(e.what(),
                     "Circular dependency: DiContainerTest::CycleB -> DiContainerTest::CycleA -> "
                     "DiContainerTest::CycleB");
    }
    // The failed attempt left nothing behind: the same error again, and other types still resolve.
    EXPECT_THROW((void)resolver->Resolve<CycleA>(), DiResolveError);
    EXPECT_EQ(resolver->Resolve<Config>()->name, "ok");
}

TEST(Resolver, SelfDependencyIsACycle) {
    ContainerBuilder builder;
    builder.Register<Config>(Reuse::Scoped, [](const Resolver& r) { return r.Resolve<Config>(); });
    auto resolver = builder.Build();
    EXPECT_THROW((void)resolver->Resolve<Config>(), DiResolveError);
}

TEST(ContainerBuilder, RejectsNullInstancesAndFactoriesLeavingNothingBehind) {
    ContainerBuilder builder;
    EXPECT_THROW(builder.RegisterInstance(std::shared_ptr<Config>()), ArgumentError);
    EXPECT_THROW(builder.Register<Config>(Reuse::Singleton, nullptr), ArgumentError);
    EXPECT_THROW(builder.RegisterEntry<Config>(nullptr), ArgumentError);
    builder.Register<Config>(Reuse::Transient, [](const Resolver&) { return std::make_shared<Config>(); });
    auto resolver = builder.Build();
    // Exactly one entry shows that the three rejected calls did not leave a registration behind.
    EXPECT_EQ(resolver->ResolveAll<Config>().size(), 1u);
}

TEST(Resolver, AFactoryReturningNullIsAnError) {
    ContainerBuilder builder;
    builder.Register<Config>(Reuse::Singleton, [](const Resolver&) { return std::shared_ptr<Config>(); });
    auto resolver = builder.Build();
    try {
        (void)resolver->Resolve<Config>();
        FAIL() << "expected DiResolveError";
    } catch (const DiResolveError& e) {
        // Null from a factory is reported as an error naming the type, so it cannot be mistaken
        // for the null of TryResolve.
        EXPECT_STREQ(e.what(), "Factory of type DiContainerTest::Config returned null");
    }
}

TEST(ContainerBuilder, IsSealedOnceBuilt) {
    ContainerBuilder builder;
    // The handle is kept past Build to show that the seal covers handles given out earlier as well
    // as the builder.
    auto registration = builder.RegisterInstance(std::make_shared<Named>("n"));
    auto resolver = builder.Build();
    EXPECT_THROW(registration.As<IGreeter>(), InvalidOperationError);
    EXPECT_THROW(builder.RegisterInstance(std::make_shared<Config>()), InvalidOperationError);
    EXPECT_THROW(builder.Build(), InvalidOperationError);
    // The refused As had no effect on the container that was already built.
    EXPECT_EQ(resolver->TryResolve<IGreeter>(), nullptr);
}

TEST(ContainerBuilder, MakesEntriesAtBuildThenRunsOnBuiltInOrder) {
    std::vector<std::string> events;
    ContainerBuilder builder;
    // Registered before the entry, yet able to resolve it, because callbacks wait until the
    // entries are made. "entry" appears once in the journal, so this resolve reuses the object
    // made during Build.
    builder.OnBuilt([&](const Resolver& r) { events.push_back("built1:" + r.Resolve<Named>()->name); });
    builder.RegisterEntry<Named>([&](const Resolver&) {
        events.push_back("entry");
        return std::make_shared<Named>("e");
    });
    builder.OnBuilt([&](const Resolver&) { events.push_back("built2"); });
    auto resolver = builder.Build();
    EXPECT_EQ(events, (std::vector<std::string>{"entry", "built1:e", "built2"}));
}

struct Injected : IInjectable {
    void Inject(const Resolver& resolver) override { config = resolver.Resolve<Config>(); }
    std::shared_ptr<Config> config;
};

TEST(Resolver, InjectCallsTheTargetWithThisResolver) {
    auto resolver = BuildWithConfig("here");
    Injected target;
    // The target is a local object passed by reference; the resolver fills it without owning it.
    resolver->Inject(target);
    ASSERT_NE(target.config, nullptr);
    EXPECT_EQ(target.config->name, "here");
}

// Records its disposal into a shared journal.
struct Tracked : IDisposable {
    Tracked(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(&journal) {}
    void Dispose() override {
        // The name is written before the throw, so a failing disposal still leaves its place in
        // the order.
        journal->push_back(name);
        if (name == "throws") throw InvalidOperationError("dispose failed");
    }
    std::string name;
    std::vector<std::string>* journal;
};

// Distinct types for each registration; the tag only names them.
template <int Tag>
struct TrackedAs : Tracked {
    using Tracked::Tracked;
};

// The log sink is registered by address, so it must be removed in TearDown, before the member it
// points to is destroyed.
class DisposeTest : public ::testing::Test {
protected:
    void SetUp() override { Log::AddSink(&m_log); }
    void TearDown() override { Log::RemoveSink(&m_log); }

    template <int Tag>
    void Add(ContainerBuilder& builder, Reuse reuse, const char* name) {
        // The factory captures the fixture and passes m_journal by reference. The containers are
        // locals of the test body, so they are gone before the fixture.
        builder.Register<TrackedAs<Tag>>(reuse, [this, name](const Resolver&) {
            return std::make_shared<TrackedAs<Tag>>(name, m_journal);
        });
    }

    std::vector<std::string> m_journal;
    CaptureSink m_log;
};

TEST_F(DisposeTest, RunsInReverseRegistrationOrderOnWhatTheContainerMade) {
    ContainerBuilder parentBuilder;
    Add<0>(parentBuilder, Reuse::Scoped, "parent-scoped");
    Add<1>(parentBuilder, Reuse::Singleton, "parent-singleton");
    auto parent = parentBuilder.Build();

    ContainerBuilder builder;
    Add<2>(builder, Reuse::Scoped, "scoped1");
    Add<3>(builder, Reuse::Transient, "transient");
    builder.RegisterEntry<TrackedAs<4>>(
        [this](const Resolver&) { return std::make_shared<TrackedAs<4>>("entry", m_journal); });
    Add<5>(builder, Reuse::Singleton, "singleton");
    Add<6>(builder, Reuse::Scoped, "unresolved");
    builder.RegisterInstance(std::make_shared<TrackedAs<7>>("instance", m_journal));
    Add<8>(builder, Reuse::Scoped, "scoped2");
    auto child = builder.Build(parent);

    // Resolution order differs from registration order on purpose.
    (void)child->Resolve<TrackedAs<8>>();
    (void)child->Resolve<TrackedAs<5>>();
    (void)child->Resolve<TrackedAs<3>>();
    (void)child->Resolve<TrackedAs<2>>();
    (void)child->Resolve<TrackedAs<0>>();
    (void)child->Resolve<TrackedAs<1>>();
    (void)child->Resolve<TrackedAs<7>>();

    child->Dispose();
    // Reverse registration order gives 8, 5, 4, 2. The transient and the supplied instance are not
    // disposed by the container, and tag 6 was never made. "parent-scoped" is included because the
    // child made its own copy, while "parent-singleton" belongs to the parent.
    EXPECT_EQ(m_journal,
              (std::vector<std::string>{"scoped2", "singleton", "entry", "scoped1", "parent-scoped"}));
    EXPECT_THROW((void)child->Resolve<TrackedAs<2>>(), InvalidOperationError);
    // A second Dispose does nothing, so the journal still holds the same five names.
    child->Dispose();
    EXPECT_EQ(m_journal.size(), 5u);

    m_journal.clear();
    parent.reset();  // still held by the child
    // Dropping the child releases the last hold on the parent, whose destruction disposes its
    // singleton. The child, already disposed, adds nothing more.
    child.reset();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"parent-singleton"}));
}

TEST_F(DisposeTest, AFailingDisposeIsLoggedAndTheRestStillRun) {
    ContainerBuilder builder;
    Add<0>(builder, Reuse::Singleton, "first");
    // The throwing object sits in the middle, so "first" in the journal proves that disposal went
    // on after the exception.
    Add<1>(builder, Reuse::Singleton, "throws");
    Add<2>(builder, Reuse::Singleton, "last");
    auto resolver = builder.Build();
    (void)resolver->Resolve<TrackedAs<0>>();
    (void)resolver->Resolve<TrackedAs<1>>();
    (void)resolver->Resolve<TrackedAs<2>>();

    resolver->Dispose();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"last", "throws", "first"}));
    EXPECT_TRUE(m_log.Contains("dispose failed"));
}

}  // namespace DiContainerTest
