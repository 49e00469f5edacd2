/*
 * Checks the singleton base classes and the stopwatch scope. Small subclasses write their awake
 * and destroy hooks to the shared Events log, and tests compare that log, the captured warnings
 * and the registered pointer after nodes are created, toggled or destroyed and scenes are loaded.
 * The bases differ in three ways the tests pin down: what Instance does when nothing is
 * registered, what happens to a duplicate, and whether the object outlives its scene. Destroys
 * need a frame step before their effect is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/Singleton.h"
#include "core/util/SingletonActor.h"
#include "core/util/SingletonActorDontDestroy.h"
#include "core/util/SingletonViewlet.h"
#include "core/util/StopWatchScope.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scenes.h"
#include "engine/testkit/TestApp.h"

// Named (not anonymous) so that the logged type names are readable.
namespace ZeltKit::SingletonTests {

using Zelt::Engine::LogLevel;
using Zelt::Engine::SceneNode;
using Zelt::Engine::Scenes;

// What the subclasses' hooks saw, as "<hook> <node name>".
std::vector<std::string>& Events() {
    // A function-local static is built on first use and lives on across tests, which is why the
    // fixture has to clear it.
    static std::vector<std::string> events;
    return events;
}

class Counted : public Singleton<Counted> {
public:
    Counted() { ++constructions; }
    // Static, so it counts constructions over the whole run and not for a single test.
    static inline int constructions = 0;
};

// Both hooks are logged, so a component that was destroyed without having been woken shows up as a
// destroy line with no awake line before it.
class ActorService : public SingletonActor<ActorService> {
protected:
    void AwakeChild() override { Events().push_back("awake " + GetNode().Name()); }
    void OnDestroyChild() override { Events().push_back("destroy " + GetNode().Name()); }
};

class PersistentService : public SingletonActorDontDestroy<PersistentService> {
protected:
    void AwakeChild() override { Events().push_back("awake " + GetNode().Name()); }
    void OnDestroyChild() override { Events().push_back("destroy " + GetNode().Name()); }
};

// Logs no destroy hook, so the event lists in the viewlet tests can hold awake lines only.
class ViewService : public SingletonViewlet<ViewService> {
protected:
    void AwakeChild() override { Events().push_back("awake " + GetNode().Name()); }
};

// A bystander that shares a node with a duplicate service, to show how much of the node is
// removed.
struct Other : Zelt::Engine::Component {};

class SingletonFixture : public ::testing::Test {
protected:
    // Drops whatever the previous test left in the log. The body runs after m_app has been built.
    SingletonFixture() { Events().clear(); }

    std::vector<std::string> Warnings() { return m_app.Log().Lines(LogLevel::Warning); }

    // A scene whose builder runs fn; loaded Single, so everything but the persistent scene goes.
    void LoadScene(const std::string& name, std::function<void()> fn) {
        // fn is captured by value because the registered builder must not refer to a parameter of
        // this call.
        Scenes::Register("Scenes/" + name, name, [fn](Zelt::Engine::Scene&) { fn(); });
        m_app.LoadScene("Scenes/" + name);
    }

    Zelt::Engine::Test::TestApp m_app{{.seed = 7}};
};

// Needs no app: this base is not a component, and the instance comes from the first call itself.
TEST(Singleton, InstanceIsCreatedOnceOnFirstRead) {
    Counted& first = Counted::Instance();
    Counted& second = Counted::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(Counted::constructions, 1);
}

// ---- SingletonActor ----

using SingletonActorTest = SingletonFixture;

TEST_F(SingletonActorTest, MissingInstanceWarnsOnEveryRead) {
    EXPECT_EQ(ActorService::Instance(), nullptr);
    EXPECT_EQ(ActorService::Instance(), nullptr);
    // TryInstance stays silent, so three reads give two warnings.
    EXPECT_EQ(ActorService::TryInstance(), nullptr);
    const std::string line = "SingletonActor:cannot find ZeltKit.SingletonTests.ActorService.";
    EXPECT_EQ(Warnings(), (std::vector<std::string>{line, line}));
}

TEST_F(SingletonActorTest, FirstCreatedStaysRegisteredAndDuplicateLosesOnlyItsComponent) {
    SceneNode& first = SceneNode::Create("first");
    ActorService& a = first.AddComponent<ActorService>();
    SceneNode& second = SceneNode::Create("second");
    second.AddComponent<Other>();
    // The node already registered as first keeps its place, and this component is the one to go.
    second.AddComponent<ActorService>();
    m_app.StepFrames(1);

    EXPECT_EQ(ActorService::Instance(), &a);
    EXPECT_EQ(second.GetComponent<ActorService>(), nullptr);
    EXPECT_NE(second.GetComponent<Other>(), nullptr);
    // The duplicate gets its destroy hook but never an awake hook, so cleanup code in
    // OnDestroyChild must cope with an object that was not started.
    EXPECT_EQ(Events(), (std::vector<std::string>{"awake first", "destroy second"}));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(SingletonActorTest, InactiveObjectIsFoundAndAwakesOnlyWhenActivated) {
    SceneNode& node = SceneNode::Create("sleeper");
    node.SetActive(false);
    ActorService& service = node.AddComponent<ActorService>();
    // TryInstance reports what is registered and does not search. The next call, Instance, does
    // search, finds the inactive object and registers it, and from then on TryInstance returns it
    // too.
    EXPECT_EQ(ActorService::TryInstance(), nullptr);

    EXPECT_EQ(ActorService::Instance(), &service);
    EXPECT_EQ(ActorService::TryInstance(), &service);
    // Being registered does not wake the object: no hook has run yet.
    EXPECT_TRUE(Events().empty());

    // Switching on twice shows that the awake hook belongs to the first activation and does not
    // repeat.
    node.SetActive(true);
    node.SetActive(false);
    node.SetActive(true);
    EXPECT_EQ(Events(), (std::vector<std::string>{"awake sleeper"}));
}

TEST_F(SingletonActorTest, ObjectOfASceneNotYetLoadedIsNeverTaken) {
    // A marker that is neither null nor a real object and is never dereferenced. Starting from
    // null, the check below would pass even if the builder had not run.
    ActorService* seenDuringBuild = reinterpret_cast<ActorService*>(1);
    LoadScene("Building", [&] {
        SceneNode::Create("in-build").AddComponent<ActorService>();
        seenDuringBuild = ActorService::Instance();
    });
    EXPECT_EQ(seenDuringBuild, nullptr);
    // Once loaded, its own creation step registers it.
    ASSERT_NE(ActorService::TryInstance(), nullptr);
    EXPECT_EQ(ActorService::TryInstance()->GetNode().Name(), "in-build");
}

TEST_F(SingletonActorTest, DestroyingTheInstanceEmptiesItAndTheNextReadSearchesAgain) {
    SceneNode& first = SceneNode::Create("first");
    first.AddComponent<ActorService>();
    SceneNode& later = SceneNode::Create("later");
    // Kept inactive so that it does not wake and get removed as a duplicate while the first one is
    // registered.
    later.SetActive(false);
    ActorService& replacement = later.AddComponent<ActorService>();

    Zelt::Engine::Destroy(first);
    m_app.StepFrames(1);
    // This has to be read before Instance, which would search and register the replacement.
    EXPECT_EQ(ActorService::TryInstance(), nullptr);
    EXPECT_EQ(ActorService::Instance(), &replacement);
}

TEST_F(SingletonActorTest, EndsWithItsScene) {
    LoadScene("One", [] { SceneNode::Create("one").AddComponent<ActorService>(); });
    ASSERT_NE(ActorService::TryInstance(), nullptr);
    // The empty scene replaces "One" and takes its node along, which the destroy line below
    // confirms.
    LoadScene("Two", [] {});
    EXPECT_EQ(ActorService::TryInstance(), nullptr);
    EXPECT_EQ(Events(), (std::vector<std::string>{"awake one", "destroy one"}));
}

// ---- SingletonActorDontDestroy ----

using SingletonActorDontDestroyTest = SingletonFixture;

TEST_F(SingletonActorDontDestroyTest, InstanceCreatesANamedPersistentObjectOnce) {
    // Checked before any read of Instance, since that read creates the object.
    EXPECT_FALSE(PersistentService::IsInitialized());
    PersistentService* created = PersistentService::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(PersistentService::IsInitialized());
    EXPECT_EQ(created->GetNode().Name(), "ZeltKit.SingletonTests.PersistentService");
    // Creating the object and having it register itself must not end in two components on the
    // node.
    EXPECT_EQ(created->GetNode().GetComponents<PersistentService>().size(), 1u);
    EXPECT_EQ(created->GetNode().GetScene(), Scenes::Persistent());
    EXPECT_EQ(Events(), (std::vector<std::string>{"awake ZeltKit.SingletonTests.PersistentService"}));

    LoadScene("Next", [] {});
    EXPECT_EQ(PersistentService::Instance(), created);
    // Still the single awake line: the scene change neither restarted nor destroyed the object.
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(SingletonActorDontDestroyTest, ObjectPlacedInASceneRegistersAndSurvivesSceneLoads) {
    LoadScene("Boot", [] { SceneNode::Create("boot").AddComponent<PersistentService>(); });
    PersistentService* placed = PersistentService::TryInstance();
    ASSERT_NE(placed, nullptr);
    // This load removes everything outside the persistent scene, so the object must have been
    // moved there when it registered.
    LoadScene("Title", [] {});
    EXPECT_EQ(PersistentService::TryInstance(), placed);
    EXPECT_EQ(Events(), (std::vector<std::string>{"awake boot"}));
}

TEST_F(SingletonActorDontDestroyTest, DuplicateInALaterSceneWarnsAndStaysAliveUnregistered) {
    // Created before the scene is loaded, which makes the object in the scene the duplicate.
    PersistentService* first = PersistentService::Instance();
    LoadScene("Later", [] { SceneNode::Create("duplicate").AddComponent<PersistentService>(); });
    EXPECT_EQ(PersistentService::Instance(), first);
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{"Zelt.SingletonActorDontDestroy: There is already a "
                                        "ZeltKit.SingletonTests.PersistentService in the scene"}));
    // Unlike SingletonActor, this base leaves the duplicate's component on its node. It warns
    // about it and does not start it.
    SceneNode* duplicate = SceneNode::Find("duplicate");
    ASSERT_NE(duplicate, nullptr);
    EXPECT_NE(duplicate->GetComponent<PersistentService>(), nullptr);
    EXPECT_EQ(Events().size(), 1u);  // no AwakeChild for the duplicate
}

TEST_F(SingletonActorDontDestroyTest, DestroyingTheInstanceLetsTheNextReadCreateAFreshOne) {
    PersistentService* first = PersistentService::Instance();
    Zelt::Engine::Destroy(first->GetNode());
    m_app.StepFrames(1);
    EXPECT_FALSE(PersistentService::IsInitialized());
    // Read before Instance, which would fill the slot again with a new object.
    EXPECT_EQ(PersistentService::TryInstance(), nullptr);
    PersistentService* second = PersistentService::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(PersistentService::IsInitialized());
    EXPECT_EQ(Events().size(), 3u);  // awake, destroy, awake
}

TEST_F(SingletonActorDontDestroyTest, InactiveObjectIsTakenAndStartedAtOnce) {
    SceneNode& node = SceneNode::Create("asleep");
    node.SetActive(false);
    PersistentService& service = node.AddComponent<PersistentService>();
    EXPECT_EQ(PersistentService::Instance(), &service);
    // Already moved while still inactive: being taken by Instance is enough, and no activation is
    // needed.
    EXPECT_EQ(node.GetScene(), Scenes::Persistent());
    node.SetActive(true);
    // Activating the node afterwards adds no second awake line.
    EXPECT_EQ(Events(), (std::vector<std::string>{"awake asleep"}));
}

TEST_F(SingletonActorDontDestroyTest, ChildObjectTakesItsRootAlongToThePersistentScene) {
    SceneNode& root = SceneNode::Create("managers");
    SceneNode& child = SceneNode::Create("service", &root);
    PersistentService& service = child.AddComponent<PersistentService>();
    EXPECT_EQ(PersistentService::Instance(), &service);
    // The service sits on a child, yet its root changes scene, so the parent and whatever else
    // hangs below it become persistent too.
    EXPECT_EQ(root.GetScene(), Scenes::Persistent());
    LoadScene("Next", [] {});
    EXPECT_EQ(PersistentService::TryInstance(), &service);
}

TEST_F(SingletonActorDontDestroyTest, ObjectOfASceneNotYetLoadedIsNeverTaken) {
    std::string registeredDuringBuild;
    LoadScene("Building", [&] {
        SceneNode::Create("in-build").AddComponent<PersistentService>();
        // The object being built is passed over, so Instance creates one of its own and the
        // pointer can be used without a null check.
        registeredDuringBuild = PersistentService::Instance()->GetNode().Name();
    });
    EXPECT_EQ(registeredDuringBuild, "ZeltKit.SingletonTests.PersistentService");
    // The object made during the build stays registered after the load, although the scene's own
    // object wakes later.
    EXPECT_EQ(PersistentService::TryInstance()->GetNode().Name(), "ZeltKit.SingletonTests.PersistentService");
    EXPECT_EQ(Warnings().size(), 1u);  // the in-build object later meets the registered one
}

TEST_F(SingletonActorDontDestroyTest, InstanceDestroyedBeforeItWokeCanBeReplaced) {
    SceneNode& node = SceneNode::Create("never-woken");
    node.SetActive(false);
    node.AddComponent<PersistentService>();
    // Registers the inactive node and creates nothing, so the destroy below hits the registered
    // instance.
    ASSERT_NE(PersistentService::Instance(), nullptr);
    Zelt::Engine::Destroy(node);
    m_app.StepFrames(1);
    // The slot is emptied although the node was never activated. A stale registration would block
    // the new object.
    EXPECT_FALSE(PersistentService::IsInitialized());
    PersistentService* fresh = PersistentService::Instance();
    ASSERT_NE(fresh, nullptr);
    // The type's name and not "never-woken", so this object was newly created.
    EXPECT_EQ(fresh->GetNode().Name(), "ZeltKit.SingletonTests.PersistentService");
}

// ---- SingletonViewlet ----

using SingletonViewletTest = SingletonFixture;

TEST_F(SingletonViewletTest, MissingOrInactiveInstanceWarnsWithoutABlank) {
    SceneNode& hidden = SceneNode::Create("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<ViewService>();
    // Unlike SingletonActor, this base does not take an inactive object: it warns and returns
    // null.
    EXPECT_EQ(ViewService::Instance(), nullptr);
    // The text is compared exactly, with no space after the type name.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"ZeltKit.SingletonTests.ViewServiceis nothing"}));
}

TEST_F(SingletonViewletTest, FirstRegistersAndDuplicateDestroysItselfSilently) {
    SceneNode& first = SceneNode::Create("first");
    ViewService& view = first.AddComponent<ViewService>();
    SceneNode& second = SceneNode::Create("second");
    second.AddComponent<ViewService>();
    m_app.StepFrames(1);
    EXPECT_EQ(ViewService::Instance(), &view);
    EXPECT_EQ(second.GetComponent<ViewService>(), nullptr);
    EXPECT_EQ(Events(), (std::vector<std::string>{"awake first"}));
    // Checked before the instance is destroyed, because reading Instance on an empty slot logs a
    // warning of its own.
    EXPECT_TRUE(Warnings().empty());

    Zelt::Engine::Destroy(first);
    m_app.StepFrames(1);
    EXPECT_EQ(ViewService::Instance(), nullptr);
}

// ---- StopWatchScope ----

double g_fakeSeconds = 0.0;

TEST(StopWatchScope, LogsElapsedSecondsInLimeWhenTheScopeEnds) {
    Zelt::Engine::CaptureSink log;
    Zelt::Engine::Log::AddSink(&log);
    // The fake clock must be in place and set before the scope opens, because elapsed time is
    // measured from that moment.
    Zelt::Engine::Time::SetRealTimeSource([] { return g_fakeSeconds; });
    g_fakeSeconds = 10.0;
    {
        Zelt::App::StopWatchScope scope("load took {0}s");
        // The inner block ends right after this, so the scope closes at 11.5 and logs 11.5 - 10.0
        // = 1.5 in place of {0}.
        g_fakeSeconds = 11.5;
    }
    { Zelt::App::StopWatchScope bad("broken {1}"); }
    // The clock and the sink are global, and log is a local, so both are taken out before the test
    // ends.
    Zelt::Engine::Time::SetRealTimeSource(nullptr);
    Zelt::Engine::Log::RemoveSink(&log);
    EXPECT_EQ(log.Lines(LogLevel::Info), (std::vector<std::string>{"<color=lime>load took 1.5s</color>"}));
    // From the second scope: its text asks for argument {1} while there is only {0}. The failure
    // is logged once and does not leave the scope's end as an exception, and no Info line is
    // written for it.
    EXPECT_EQ(log.Lines(LogLevel::Exception).size(), 1u);
}

}  // namespace ZeltKit::SingletonTests
