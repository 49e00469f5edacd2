#include <algorithm>

#include "SceneTestFixture.h"
#include "engine/scene/Scenes.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::Engine::Test {
namespace {

using Lines = std::vector<std::string>;

class ScenesTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        for (const char* name : {"Boot", "Title", "Battle"}) {
            Scenes::Register(std::string("Scenes/") + name, name, [this, name](Scene&) {
                SceneNode& root = SceneNode::Create(name);
                root.AddComponent<Recorder>(m_events, name);
                SceneNode::Create("child", &root)
                    .AddComponent<Recorder>(m_events, std::string(name) + "/child");
                m_events.Add(std::string("built:") + name);
            });
        }
    }

    Scene LoadNow(const std::string& key, SceneMode mode) {
        Task<Scene> task = Scenes::LoadSceneAsync(key, mode);
        Step();
        return task.Result();
    }
};

TEST_F(ScenesTest, SingleReplacesEveryLoadedSceneAndAdditiveAddsOne) {
    Handle<SceneNode> startupNode = &SceneNode::Create("startup");
    Task<Scene> title = Scenes::LoadSceneAsync("Scenes/Title");
    EXPECT_EQ(title.Status(), TaskStatus::Pending) << "never synchronous";
    EXPECT_EQ(Scenes::Active().Name(), "Untitled");
    Step();
    ASSERT_EQ(title.Status(), TaskStatus::Succeeded);
    const Scene t = title.Result();
    EXPECT_EQ(t.Name(), "Title");
    EXPECT_EQ(t.BuildIndex(), 1);
    EXPECT_TRUE(t.IsLoaded());
    EXPECT_EQ(Scenes::Active(), t);
    EXPECT_EQ(Scenes::Count(), 1);
    EXPECT_FALSE(startupNode);
    ASSERT_EQ(t.RootCount(), 1u);
    EXPECT_EQ(t.Roots()[0]->Name(), "Title");
    EXPECT_EQ(t.Roots()[0]->GetScene(), t);

    const Scene b = LoadNow("Scenes/Battle", SceneMode::Additive);
    EXPECT_EQ(Scenes::Count(), 2);
    EXPECT_EQ(Scenes::At(0), t);
    EXPECT_EQ(Scenes::At(1), b);
    EXPECT_EQ(Scenes::Active(), t) << "an additive load does not activate";
    EXPECT_EQ(Scenes::FindLoaded("Battle"), b);
    EXPECT_FALSE(Scenes::FindLoaded("Nowhere").IsValid());

    const Scene boot = LoadNow("Scenes/Boot", SceneMode::Single);
    EXPECT_EQ(Scenes::Count(), 1);
    EXPECT_EQ(boot.BuildIndex(), 0);
    EXPECT_FALSE(t.IsValid());
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(t.Name(), "");
    EXPECT_THROW(Scenes::At(1), ArgumentOutOfRangeError);
}

TEST_F(ScenesTest, PersistentRootsSurviveSingleLoads) {
    SceneNode& keeper = SceneNode::Create("keeper");
    keeper.AddComponent<Recorder>(m_events, "keeper");
    Scenes::MakePersistent(keeper);
    SceneNode& child = SceneNode::Create("child", &keeper);
    Handle<SceneNode> temp = &SceneNode::Create("temp");
    EXPECT_EQ(keeper.GetScene(), Scenes::Persistent());
    EXPECT_EQ(child.GetScene(), Scenes::Persistent());
    EXPECT_THROW(Scenes::MakePersistent(child), InvalidOperationError);

    LoadNow("Scenes/Title", SceneMode::Single);
    LoadNow("Scenes/Battle", SceneMode::Single);
    EXPECT_FALSE(temp);
    EXPECT_EQ(keeper.Name(), "keeper");
    EXPECT_EQ(Scenes::Persistent().RootCount(), 1u);
    EXPECT_TRUE(Scenes::Persistent().IsLoaded());
    EXPECT_EQ(Scenes::Count(), 1) << "the persistent scene is not counted";
    for (const auto& line : m_events.lines) EXPECT_NE(line, "keeper.OnDestroy");
    EXPECT_EQ(SceneNode::Find("keeper/child"), &child);
}

Task<> AwaitLoad(EventLog* log, std::string key) {
    Scene scene = co_await Scenes::LoadSceneAsync(std::move(key));
    log->Add("resumed:" + scene.Name());
}

TEST_F(ScenesTest, ASingleLoadUnloadsBuildsAwakesActivatesSignalsThenResumes) {
    SceneNode::Create("old").AddComponent<Recorder>(m_events, "old");
    auto unloaded = Scenes::Unloaded().Connect([this](Scene s) { m_events.Add("Unloaded:" + s.Name()); });
    auto active = Scenes::ActiveChanged().Connect([this](Scene previous, Scene next) {
        m_events.Add("ActiveChanged:" + previous.Name() + "->" + next.Name());
    });
    auto loaded = Scenes::Loaded().Connect([this](Scene s, SceneMode mode) {
        m_events.Add("Loaded:" + s.Name() + (mode == SceneMode::Single ? " single" : " additive"));
    });
    AwaitLoad(&m_events, "Scenes/Title").Forget();
    m_events.Take();

    Step();
    EXPECT_EQ(m_events.Take(),
              (Lines{"old.OnDisable", "old.OnDestroy", "Unloaded:Untitled", "built:Title", "Title.Awake",
                     "Title.OnEnable", "Title/child.Awake", "Title/child.OnEnable", "ActiveChanged:->Title",
                     "Loaded:Title single", "resumed:Title", "Title.Start", "Title/child.Start",
                     "Title.Update", "Title/child.Update", "Title.LateUpdate", "Title/child.LateUpdate"}));
}

class SceneSwitcher : public Component {
public:
    explicit SceneSwitcher(EventLog& log) : m_log(&log) {}

protected:
    void Start() override { Switch(m_log).Forget(); }

private:
    // Owned by the switcher through the ambient owner of Start.
    static Task<> Switch(EventLog* log) {
        Guard guard([log] { log->Add("switch flow ended"); });
        Scene scene = co_await Scenes::LoadSceneAsync("Scenes/Battle");
        log->Add("never: the switcher died with its scene " + scene.Name());
    }

    EventLog* m_log;
};

TEST_F(ScenesTest, AFlowAwaitingASingleLoadFromTheOldSceneEndsSilentlyWithIt) {
    LoadNow("Scenes/Title", SceneMode::Single);
    SceneNode::Create("switcher").AddComponent<SceneSwitcher>(m_events);
    Step();  // Start requests the load
    m_events.Take();
    Step();
    const Lines events = m_events.Take();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(Lines(events.begin(), events.begin() + 3),
              (Lines{"Title.OnDisable", "Title/child.OnDisable", "Title.OnDestroy"}));
    EXPECT_NE(std::find(events.begin(), events.end(), "switch flow ended"), events.end());
    EXPECT_EQ(Scenes::Active().Name(), "Battle");
    EXPECT_TRUE(m_capture.Messages().empty());
}

TEST_F(ScenesTest, RequestsRunInRequestOrderAndARequestMadeWhileLoadingWaitsAFrame) {
    Task<Scene> next;
    auto loaded = Scenes::Loaded().Connect([&](Scene s, SceneMode) {
        if (s.Name() == "Battle") next = Scenes::LoadSceneAsync("Scenes/Boot", SceneMode::Additive);
    });
    Task<Scene> title = Scenes::LoadSceneAsync("Scenes/Title", SceneMode::Single);
    Task<Scene> battle = Scenes::LoadSceneAsync("Scenes/Battle", SceneMode::Additive);
    Step();
    EXPECT_EQ(Scenes::Count(), 2);
    EXPECT_EQ(Scenes::At(0), title.Result());
    EXPECT_EQ(Scenes::At(1), battle.Result());
    EXPECT_EQ(next.Status(), TaskStatus::Pending);
    Step();
    EXPECT_EQ(next.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(Scenes::At(2).Name(), "Boot");
}

TEST_F(ScenesTest, UnknownKeyFaultsTheTaskAndCancellationDropsTheRequest) {
    Task<Scene> missing = Scenes::LoadSceneAsync("Scenes/Missing", SceneMode::Single);
    CancellationTokenSource cts;
    Task<Scene> dropped = Scenes::LoadSceneAsync("Scenes/Title", SceneMode::Single, cts.Token());
    cts.Cancel();
    EXPECT_EQ(dropped.Status(), TaskStatus::Canceled) << "cancellation resumes inline";
    Step();
    EXPECT_EQ(missing.Status(), TaskStatus::Faulted);
    EXPECT_THROW(missing.Result(), InvalidKeyError);
    EXPECT_EQ(Scenes::Active().Name(), "Untitled");
    EXPECT_EQ(Scenes::Count(), 1);
}

TEST_F(ScenesTest, UnloadingTheActiveSceneActivatesTheTopmostAndTheLastSceneStays) {
    const Scene title = LoadNow("Scenes/Title", SceneMode::Single);
    const Scene battle = LoadNow("Scenes/Battle", SceneMode::Additive);
    const Scene boot = LoadNow("Scenes/Boot", SceneMode::Additive);
    EXPECT_TRUE(Scenes::SetActive(title));
    EXPECT_FALSE(Scenes::SetActive(Scenes::Persistent()));
    EXPECT_FALSE(Scenes::SetActive(Scene()));
    SceneNode& moved = SceneNode::Create("moved");
    Handle<SceneNode> movedHandle = &moved;
    Scenes::MoveToScene(moved, battle);
    EXPECT_EQ(moved.GetScene(), battle);
    EXPECT_EQ(battle.RootCount(), 2u);

    Task<> unloadBattle = Scenes::UnloadSceneAsync(battle);
    Task<> unloadTitle = Scenes::UnloadSceneAsync(title);
    Step();
    EXPECT_EQ(unloadBattle.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(unloadTitle.Status(), TaskStatus::Succeeded);
    EXPECT_FALSE(movedHandle);
    EXPECT_EQ(Scenes::Active(), boot);

    Task<> last = Scenes::UnloadSceneAsync(boot);
    Task<> persistent = Scenes::UnloadSceneAsync(Scenes::Persistent());
    Task<> gone = Scenes::UnloadSceneAsync(title);
    Step();
    EXPECT_THROW(last.Result(), InvalidOperationError);
    EXPECT_THROW(persistent.Result(), InvalidOperationError);
    EXPECT_THROW(gone.Result(), InvalidOperationError);
    EXPECT_TRUE(boot.IsLoaded());
}

TEST_F(ScenesTest, RegistrationGivesBuildIndicesAndRefusesBadKeys) {
    EXPECT_EQ(Scenes::KeyOfBuildIndex(0), "Scenes/Boot");
    EXPECT_EQ(Scenes::KeyOfBuildIndex(2), "Scenes/Battle");
    EXPECT_EQ(Scenes::KeyOfBuildIndex(3), "");
    EXPECT_EQ(Scenes::KeyOfBuildIndex(-1), "");
    EXPECT_THROW(Scenes::Register("Scenes/Title", "Again", [](Scene&) {}), DuplicateKeyError);
    EXPECT_THROW(Scenes::Register("", "Empty", [](Scene&) {}), ArgumentError);
    SceneNode& parent = SceneNode::Create("parent");
    EXPECT_THROW(Scenes::MoveToScene(SceneNode::Create("child", &parent), Scenes::Active()),
                 InvalidOperationError);
    EXPECT_THROW(Scenes::MoveToScene(parent, Scene()), InvalidOperationError);
}

}  // namespace
}  // namespace Zelt::Engine::Test
