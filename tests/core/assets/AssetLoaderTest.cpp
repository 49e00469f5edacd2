/*
 * Checks that assets and prefab instances obtained through a loader live as long as the scene node
 * the loader is bound to. Loads are tasks that progress while the test app steps frames, so a test
 * starts a load, steps, and then looks at the task, the log and the use count kept by Stowage.
 * Cancellation, a node destroyed during the wait and unknown addresses are covered too, each with
 * what must be left behind. Stowage is global, so the fixture resets it around every test.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include "core/assets/AssetLoader.h"
#include "core/assets/PrefabLoader.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Lifecycle.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::ResourceManagement {
namespace {

using namespace Zelt::Engine;

// Two empty asset types: Portrait is registered under an address, while Voice never is and serves
// to show that lookups depend on the type.
struct Portrait : Asset {};
struct Voice : Asset {};

class AssetLoaderTest : public ::testing::Test {
protected:
    AssetLoaderTest() {
        // Clears whatever an earlier test registered before adding one asset address and one
        // prefab address.
        Stowage::Reset();
        Stowage::RegisterBuilder<Portrait>("Icons/Hero", [] { return std::make_shared<Portrait>(); });
        Stowage::RegisterTemplate("Prefabs/Enemy", [](SceneNode& root) { SceneNode::Create("Body", &root); });
    }
    ~AssetLoaderTest() override { Stowage::Reset(); }

    template <class T>
    T Await(Task<T>& task) {
        // A load gets three frames to end. Running out throws a runtime_error, which cannot be
        // mistaken for the InvalidKeyError some tests expect.
        if (!app.StepUntil([&] { return task.IsDone(); }, 3)) throw std::runtime_error("task did not end");
        // Asking for the result rethrows the task's failure, which the tests for unknown addresses
        // rely on.
        return task.Result();
    }
    // Runs fn once in the next frame's Update step, after that frame's operations step: requests made
    // there are carried out next frame, after the destruction step of this one.
    void InUpdate(std::function<void()> fn) {
        bool ran = false;
        // The hook captures locals by reference, which works because it is held in this function
        // and the frame is stepped before returning. The flag keeps fn from running twice.
        auto hook = FrameLoop::AddHook(FrameStep::Update, [&] {
            if (!std::exchange(ran, true)) fn();
        });
        app.StepFrames(1);
    }
    std::vector<std::string> Problems() {
        auto lines = app.Log().Lines(LogLevel::Error);
        for (auto& l : app.Log().Lines(LogLevel::Exception)) lines.push_back(l);
        for (auto& l : app.Log().Lines(LogLevel::Warning)) lines.push_back(l);
        return lines;
    }

    Engine::Test::TestApp app;
    // Has to match the type name as the log writes it, namespaces included; moving or renaming
    // Portrait changes the expected lines.
    const std::string m_portraitName = "Zelt::App::ResourceManagement::(anonymous namespace)::Portrait";
};

TEST_F(AssetLoaderTest, TwoLoadsMakeTwoUsesThatTheBoundObjectsDestructionReleases) {
    auto& owner = SceneNode::Create("IconView");
    AssetLoader<Portrait> loader(owner);
    auto first = loader.Load("Icons/Hero");
    auto second = loader.Load("Icons/Hero");
    Portrait* a = Await(first);
    Portrait* b = Await(second);
    // Both loads yield the same object, yet each counts as a use of its own.
    EXPECT_EQ(a, b);
    EXPECT_EQ(Stowage::UseCount("Icons/Hero"), 2);
    // Both loads are started before either is awaited, so the two start lines come before the two
    // success lines.
    EXPECT_EQ(app.Log().Lines(LogLevel::Info),
              (std::vector<std::string>{
                  "<color=cyan>AssetLoader<" + m_portraitName + "> > 新規読み込み：Icons/Hero</color>",
                  "<color=cyan>AssetLoader<" + m_portraitName + "> > 新規読み込み：Icons/Hero</color>",
                  "<color=green>AssetLoader<" + m_portraitName + "> > 新規読み込み成功：Icons/Hero</color>",
                  "<color=green>AssetLoader<" + m_portraitName + "> > 新規読み込み成功：Icons/Hero</color>",
              }));
    Destroy(owner);
    app.StepFrames(1);
    // The loader is still in scope here, so it is the end of the bound node that gives up both
    // uses, not the loader's destructor.
    EXPECT_EQ(Stowage::UseCount("Icons/Hero"), 0);
}

TEST_F(AssetLoaderTest, DestroyingTheBoundObjectMidWaitCancelsSilentlyAndTakesNothing) {
    auto& owner = SceneNode::Create("IconView");
    AssetLoader<Portrait> loader(owner);
    Task<Portrait*> task;
    // Loading and destroying within one Update means the node is gone before the request is
    // carried out in the next frame.
    InUpdate([&] {
        task = loader.Load("Icons/Hero");
        Destroy(owner);
    });
    app.StepFrames(2);
    EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    EXPECT_EQ(Stowage::UseCount("Icons/Hero"), 0);
    // Cancellation is an expected end and must leave no error, exception or warning in the log.
    EXPECT_TRUE(Problems().empty());
    EXPECT_FALSE(app.Log().Contains("新規読み込み成功"));
}

TEST_F(AssetLoaderTest, AnUnregisteredAddressIsLoggedAndPassedOn) {
    auto& owner = SceneNode::Create("IconView");
    AssetLoader<Portrait> loader(owner);
    auto task = loader.Load("Icons/Nobody");
    // The failure reaches the caller as well as the log, so a caller can still react to it.
    EXPECT_THROW(Await(task), InvalidKeyError);
    EXPECT_EQ(app.Log().Lines(LogLevel::Error),
              (std::vector<std::string>{
                  "AssetLoader<" + m_portraitName +
                  ">\u3000指定されたkeyがAssetShelfに登録されていません\u3000key: Icons/Nobody"}));

    PrefabLoader prefabs(owner);
    auto prefab = prefabs.Load("Prefabs/Nobody");
    EXPECT_THROW(Await(prefab), InvalidKeyError);
    EXPECT_EQ(app.Log().Lines(LogLevel::Error).back(),
              "PrefabLoader\u3000指定されたkeyがAssetShelfに登録されていません\u3000key: Prefabs/Nobody");
}

TEST_F(AssetLoaderTest, HasAddressAnswersPerType) {
    EXPECT_TRUE(AssetLoader<Portrait>::HasAddress("Icons/Hero"));
    EXPECT_FALSE(AssetLoader<Voice>::HasAddress("Icons/Hero"));
    // A prefab address is known as a SceneNode and not as an asset type, hence the opposite answer
    // on the next line.
    EXPECT_FALSE(AssetLoader<Portrait>::HasAddress("Prefabs/Enemy"));
    EXPECT_TRUE(AssetLoader<SceneNode>::HasAddress("Prefabs/Enemy"));
    // Addresses are compared as they are written; a path that resembles a registered one is not
    // resolved to it.
    EXPECT_FALSE(AssetLoader<Portrait>::HasAddress("../Icons/Hero"));
    Stowage::Reset();
    EXPECT_FALSE(AssetLoader<Portrait>::HasAddress("Icons/Hero"));
}

TEST_F(AssetLoaderTest, PrefabLoaderPlacesInLocalSpaceAndTheOwnerReleasesWhereverTheInstanceIs) {
    auto& owner = SceneNode::Create("Field");
    auto& slot = SceneNode::Create("Slot");
    slot.GetTransform().SetPosition(Vector3(3, 4, 0));
    PrefabLoader loader(owner);
    auto underSlot = loader.Load("Prefabs/Enemy", &slot, {});
    auto atRoot = loader.Load("Prefabs/Enemy");
    auto a = Await(underSlot);
    auto b = Await(atRoot);
    EXPECT_EQ(a->Parent(), &slot);
    // The instance keeps its local position of zero under the parent, so in the world it lands on
    // the slot at (3, 4, 0).
    EXPECT_EQ(a->GetTransform().LocalPosition(), Vector3::Zero());
    EXPECT_EQ(a->GetTransform().Position(), Vector3(3, 4, 0));
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(app.Log().Lines(LogLevel::Info).back(),
              "<color=green>PrefabLoader > 新規読み込み成功：Prefabs/Enemy</color>");

    // Neither instance is a child of the owner: one sits under the slot, the other at the root.
    // Both end with it all the same, while the slot survives.
    Destroy(owner);
    app.StepFrames(2);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(slot.IsAlive());
    EXPECT_EQ(Stowage::UseCount("Prefabs/Enemy"), 0);
}

TEST_F(AssetLoaderTest, ACancelledInstantiationLeavesNoOrphan) {
    auto& owner = SceneNode::Create("Field");
    PrefabLoader loader(owner);
    CancellationTokenSource cts;
    auto task = loader.Load("Prefabs/Enemy", nullptr, cts.Token());
    // Cancelled before a single frame has run, so the request is still waiting.
    cts.Cancel();
    app.StepFrames(2);
    EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    EXPECT_EQ(SceneNode::Find("Enemy"), nullptr);
    EXPECT_TRUE(Problems().empty());
}

// A caller whose own owner dies while it waits: the request is dropped with it.
Task<> LoadInto(PrefabLoader& loader, Handle<SceneNode>& out) { out = co_await loader.Load("Prefabs/Enemy"); }

// An empty component whose lifetime stands for the code that awaits the load.
struct Caller : Component {};

TEST_F(AssetLoaderTest, AnInstantiationOutlivingItsWaitIsNotLeftAlive) {
    auto& owner = SceneNode::Create("Field");
    auto& callerNode = SceneNode::Create("Caller");
    auto& caller = callerNode.AddComponent<Caller>();
    PrefabLoader loader(owner);
    Handle<SceneNode> out;
    InUpdate([&] {
        // Work started inside this scope is tied to the caller, so destroying its node drops the
        // wait while the loader's own owner lives on.
        Lifetime::AmbientScope scope(caller);
        LoadInto(loader, out).Forget();
        Destroy(callerNode);
    });
    app.StepFrames(3);
    // The assignment after the wait never delivers an instance, so nobody would hold one that was
    // made; it must not stay in the scene or keep its use.
    EXPECT_FALSE(out);
    EXPECT_EQ(SceneNode::Find("Enemy"), nullptr);
    EXPECT_EQ(Stowage::UseCount("Prefabs/Enemy"), 0);
}


TEST_F(AssetLoaderTest, ALoaderUsedManyTimesOnALiveOwnerStaysFlat) {
    auto& owner = SceneNode::Create("Field");
    // One full round of load, destroy and a frame for the destruction to take effect. The log is
    // cleared because its lines would otherwise count as growth.
    auto cycle = [&](PrefabLoader& loader) {
        auto load = loader.Load("Prefabs/Enemy");
        auto node = Await(load);
        Destroy(node.Get());
        app.StepFrames(1);
        app.Log().Clear();
    };
    {
        // A loader dropped before its owner ends still leaves its instances to the owner's end.
        PrefabLoader first(owner);
        auto load = first.Load("Prefabs/Enemy");
        auto kept = Await(load);
        ASSERT_TRUE(kept);
        EXPECT_EQ(first.HeldInstanceCount(), 1u);
    }
    PrefabLoader loader(owner);
    // Warm-up rounds let caches and containers reach their size before the first measurement.
    for (int i = 0; i < 50; ++i) cycle(loader);
    // uordblks is glibc's count of heap bytes in use, so memory that was freed but kept by the
    // allocator does not show up.
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 1000; ++i) cycle(loader);
    const std::size_t after = mallinfo2().uordblks;
    // Destroyed instances are let go; the owner holds one end hook for the loader, not one per load.
    EXPECT_EQ(loader.HeldInstanceCount(), 0u);
    // 16 KiB over 1000 rounds is about 16 bytes a round, so keeping even a small block per load
    // goes over the limit.
    EXPECT_LT(after, before + 16 * 1024) << "grew by " << (after - before) << " bytes";

    auto lastLoad = loader.Load("Prefabs/Enemy");
    auto last = Await(lastLoad);
    EXPECT_EQ(loader.HeldInstanceCount(), 1u);
    Destroy(owner);
    app.StepFrames(2);
    EXPECT_FALSE(last);
    // Covers the instance of the first loader too, which was never destroyed by hand and outlived
    // that loader.
    EXPECT_EQ(SceneNode::Find("Enemy"), nullptr);
    EXPECT_EQ(Stowage::UseCount("Prefabs/Enemy"), 0);
}

}  // namespace
}  // namespace Zelt::App::ResourceManagement
