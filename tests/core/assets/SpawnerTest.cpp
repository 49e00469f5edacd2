/*
 * Follows spawned instances through creation, set-up, activation, pooling and release, using
 * templates registered in code. A rent that has to create an instance ends only after the app has
 * stepped some frames, while one served from the pool is done on return. Set-up runs once per
 * created instance, before it is activated. The template registry is static, so the fixture resets
 * it before and after each test.
 */
#include <gtest/gtest.h>

#include "core/assets/PoolSpawnerBase.h"
#include "engine/scene/Lifecycle.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::ResourceManagement {
namespace {

using namespace Zelt::Engine;

struct CardView : Component {
    int setUps = 0;
};
struct Marker : Component {};

class CardSpawner : public PoolSpawnerBase<CardView> {
public:
    Task<Handle<CardView>> Rent(std::string address, SceneNode* parent) {
        return CreateSceneNodeFromComponentAsync(std::move(address), parent);
    }
    // Counts set-ups over the whole spawner, while CardView::setUps counts them per instance.
    // Together they show that a pooled rent runs none.
    int spawnBefore = 0;

protected:
    void SpawnBefore(CardView& instance) override {
        ++spawnBefore;
        ++instance.setUps;
        EXPECT_FALSE(instance.GetNode().ActiveSelf());  // set up before activation
    }
};

class MarkerSpawner : public SpawnerBase<Marker> {
public:
    Task<Handle<Marker>> Create(std::string address, SceneNode* parent) {
        return CreateSceneNodeFromComponentAsync(std::move(address), parent);
    }
};

class SpawnerTest : public ::testing::Test {
protected:
    SpawnerTest() {
        Stowage::Reset();
        Stowage::RegisterTemplate("Prefabs/Card", [](SceneNode& root) { root.AddComponent<CardView>(); });
        Stowage::RegisterTemplate("Prefabs/Trail", [](SceneNode& root) { root.AddComponent<CardView>(); });
        // Has no component on purpose, so that the lookup after instantiation fails.
        Stowage::RegisterTemplate("Prefabs/Plain", [](SceneNode&) {});
        m_spawnerNode = &SceneNode::Create("Spawner");
        m_spawner = &m_spawnerNode->AddComponent<CardSpawner>();
        m_hand = &SceneNode::Create("Hand");
    }
    // Runs before the members are destroyed, so the templates are reset while the app still
    // exists.
    ~SpawnerTest() override { Stowage::Reset(); }

    template <class T>
    T Await(Task<T>&& task) {
        // The limit turns a task that never ends into a test failure instead of a hang. Result()
        // throws the task's own error, which the unknown-address test relies on.
        if (!app.StepUntil([&] { return task.IsDone(); }, 3)) throw std::runtime_error("task did not end");
        return task.Result();
    }

    Engine::Test::TestApp app;
    SceneNode* m_spawnerNode = nullptr;
    CardSpawner* m_spawner = nullptr;
    SceneNode* m_hand = nullptr;
};

TEST_F(SpawnerTest, RentFromAnEmptyPoolCreatesAndSetsUp) {
    auto card = Await(m_spawner->Rent("Prefabs/Card", m_hand));
    ASSERT_TRUE(card);
    EXPECT_EQ(m_spawner->spawnBefore, 1);
    EXPECT_TRUE(card->GetNode().ActiveInHierarchy());
    EXPECT_EQ(card->GetNode().Parent(), m_hand);
}

TEST_F(SpawnerTest, ReturnedInstancesComeBackLastInFirstOutWithoutSetUp) {
    auto a = Await(m_spawner->Rent("Prefabs/Card", m_hand));
    auto b = Await(m_spawner->Rent("Prefabs/Card", m_hand));
    m_spawner->Return(*a);
    EXPECT_FALSE(a->GetNode().ActiveSelf());
    EXPECT_EQ(a->GetNode().Parent(), m_spawnerNode);
    m_spawner->Return(*b);

    // A rent from a non-empty pool ends at once, whatever address is asked for.
    auto first = m_spawner->Rent("Prefabs/Trail", m_hand);
    ASSERT_TRUE(first.IsDone());
    EXPECT_EQ(first.Result(), b);
    auto second = m_spawner->Rent("Prefabs/Card", nullptr);
    ASSERT_TRUE(second.IsDone());
    EXPECT_EQ(second.Result(), a);
    EXPECT_TRUE(a->GetNode().ActiveSelf());
    EXPECT_EQ(a->GetNode().Parent(), m_spawnerNode);  // no parent: stays under the spawner
    EXPECT_EQ(b->GetNode().Parent(), m_hand);
    // Four rents but two set-ups: the last two reused a and b.
    EXPECT_EQ(m_spawner->spawnBefore, 2);
    EXPECT_EQ(a->setUps, 1);
}

// The pool keeps one entry per Return call and does not compare instances, so two returns of a
// give a count of 2 and two rents of the same card.
TEST_F(SpawnerTest, AnInstanceReturnedTwiceIsHandedOutTwice) {
    auto a = Await(m_spawner->Rent("Prefabs/Card", m_hand));
    m_spawner->Return(*a);
    m_spawner->Return(*a);
    EXPECT_EQ(m_spawner->PooledCount(), 2u);
    auto first = m_spawner->Rent("Prefabs/Card", m_hand);
    auto second = m_spawner->Rent("Prefabs/Card", m_hand);
    EXPECT_EQ(first.Result(), a);
    EXPECT_EQ(second.Result(), a);
}

TEST_F(SpawnerTest, DestroyingTheSpawnerReleasesInstancesInUseAndPooled) {
    auto a = Await(m_spawner->Rent("Prefabs/Card", m_hand));
    auto b = Await(m_spawner->Rent("Prefabs/Card", m_hand));
    m_spawner->Return(*b);
    // At this point a hangs under the hand and b under the spawner. Both must go, so release
    // follows who created an instance and not where it is parented.
    Destroy(*m_spawnerNode);
    app.StepFrames(2);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(m_hand->IsAlive());
    EXPECT_EQ(Stowage::UseCount("Prefabs/Card"), 0);
}

TEST_F(SpawnerTest, ATemplateWithoutTheComponentLogsAndLeavesAnInactiveInstance) {
    auto& node = SceneNode::Create("Markers");
    auto& spawner = node.AddComponent<MarkerSpawner>();
    auto result = Await(spawner.Create("Prefabs/Plain", m_hand));
    // A missing component gives an empty handle and a log line, not an exception.
    EXPECT_FALSE(result);
    // The text contains the full type name, so renaming Marker or moving it to another namespace
    // changes the expected line.
    EXPECT_EQ(app.Log().Lines(LogLevel::Error),
              (std::vector<std::string>{
                  "SpawnerBase<Zelt::App::ResourceManagement::(anonymous namespace)::Marker> > "
                  "コンポーネント取得に失敗：Prefabs/Plain"}));
    ASSERT_EQ(m_hand->GetTransform().ChildCount(), 1);
    SceneNode& left = m_hand->GetTransform().GetChild(0).GetNode();
    EXPECT_FALSE(left.ActiveSelf());
    // The failed instance still belongs to the spawner that made it, so destroying that spawner
    // also removes it from the hand.
    Destroy(node);
    app.StepFrames(2);
    EXPECT_EQ(m_hand->GetTransform().ChildCount(), 0);
}

TEST_F(SpawnerTest, AnUnknownAddressFailsTheRent) {
    auto task = m_spawner->Rent("Prefabs/Nobody", m_hand);
    // Await takes the task as an rvalue, and the error comes out of Result() inside it.
    EXPECT_THROW(Await(std::move(task)), InvalidKeyError);
    EXPECT_EQ(
        app.Log().Lines(LogLevel::Error),
        (std::vector<std::string>{
            "PrefabLoader\u3000指定されたkeyがAssetShelfに登録されていません\u3000key: Prefabs/Nobody"}));
}

}  // namespace
}  // namespace Zelt::App::ResourceManagement
