/*
 * Checks how Stowage turns keys into assets, instances and scenes, and how it counts their uses.
 * Content comes either from files named in a catalogue, which need Initialize first, or from
 * builders and templates registered in code, which do not. Requests return tasks that end in a
 * later frame, so the tests step the app before they look at results. Bad keys, files and
 * catalogues show up as faults of the task, and most tests end by checking that the use count is
 * back to zero.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AssetTestSupport.h"
#include "engine/assets/AssetKey.h"
#include "engine/assets/JsonAsset.h"
#include "engine/data/JsonRecord.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"

namespace Zelt::Engine::Test {
namespace {

// The record read by the JSON tests; the field names are the JSON keys, as in
// {"m_master":7,"m_music":0.5}.
struct VolumeSettings {
    int m_master = 0;
    float m_music = 0;
    ZELT_JSON_FIELDS(VolumeSettings, ZELT_NO_BASE, m_master, m_music)
};

// An abstract asset type, so that a load can ask for the base and get different concrete assets;
// Order tells them apart.
struct SettingsBase : Asset {
    virtual int Order() const = 0;
};
struct FirstSettings : SettingsBase {
    int Order() const override { return 1; }
};
struct SecondSettings : SettingsBase {
    int Order() const override { return 2; }
};

using StowageTest = AssetRootFixture;

// Notes the name once the task has ended. Task and name are taken by value and live in the
// coroutine frame, but order is a reference, so the vector must outlive the returned task. The
// awaited handle is dropped at once, which gives its use back.
template <class T>
Task<> RecordWhenDone(Task<T> task, std::vector<std::string>& order, std::string name) {
    (void)co_await std::move(task);
    order.push_back(name);
}

// The bytes hold a zero and are not valid UTF-8, so any text conversion on the way would show. The
// explicit length of 3 is needed because the literal would otherwise end at the zero. The entry
// has no path, so the key itself names the file.
TEST_F(StowageTest, TextAssetCompletesInALaterFrameWithItsRawBytes) {
    Write("content/Master/masterdata.bytes", std::string("\x82\x00\xff", 3));
    WriteCatalogue(R"({"key":"Master/masterdata.bytes","type":"TextAsset"})");
    Initialize();

    auto task = Stowage::LoadAsync<TextAsset>("Master/masterdata.bytes");
    EXPECT_FALSE(task.IsDone());
    auto handle = Await(task);
    ASSERT_TRUE(handle);
    EXPECT_EQ(std::vector<std::uint8_t>(handle->Bytes().begin(), handle->Bytes().end()),
              (std::vector<std::uint8_t>{0x82, 0x00, 0xff}));
    EXPECT_EQ(handle->Key(), "Master/masterdata.bytes");
}

// The count follows live handles, not loads made: 2 after both loads, 1 after the first release,
// still 1 after the repeated one, 0 once the second handle is gone.
TEST_F(StowageTest, TwoLoadsCountTwoUsesAndTheAssetGoesWithTheLast) {
    Write("content/a.txt", "hello");
    WriteCatalogue(R"({"key":"Texts/a","type":"TextAsset","path":"a.txt"})");
    Initialize();

    auto t1 = Stowage::LoadAsync<TextAsset>("Texts/a");
    auto t2 = Stowage::LoadAsync<TextAsset>("Texts/a");
    auto h1 = Await(t1);
    auto h2 = Await(t2);
    EXPECT_EQ(h1.Get(), h2.Get());  // one asset, two uses
    EXPECT_EQ(Stowage::UseCount("Texts/a"), 2);
    h1.Release();
    h1.Release();  // idempotent
    EXPECT_EQ(Stowage::UseCount("Texts/a"), 1);
    { auto moved = std::move(h2); }
    // Moving hands the use over to the new handle, so the count drops once, when that handle
    // leaves its scope.
    EXPECT_EQ(Stowage::UseCount("Texts/a"), 0);
    EXPECT_TRUE(Stowage::Diagnostics().empty());
}

// The first and third requests share a key, with another between them. The third still ends after
// the second, and one frame is enough for all three.
TEST_F(StowageTest, RequestsCompleteInRequestOrder) {
    Stowage::RegisterBuilder<FirstSettings>("S/1", [] { return std::make_shared<FirstSettings>(); });
    Stowage::RegisterBuilder<SecondSettings>("S/2", [] { return std::make_shared<SecondSettings>(); });
    std::vector<std::string> order;
    auto a = Stowage::LoadAsync<SecondSettings>("S/2");
    auto b = Stowage::LoadAsync<FirstSettings>("S/1");
    auto c = Stowage::LoadAsync<SecondSettings>("S/2");
    auto wa = RecordWhenDone(std::move(a), order, "a");
    auto wb = RecordWhenDone(std::move(b), order, "b");
    auto wc = RecordWhenDone(std::move(c), order, "c");
    app.StepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

// Covers an unknown key, an empty one, climbing and absolute paths, a drive letter, a backslash,
// an embedded zero and bytes that are not UTF-8. All give the same error type.
TEST_F(StowageTest, UnknownAndHostileKeysFaultWithInvalidKeyError) {
    // A real file just outside the assets root, so a key that did escape would find something to
    // load.
    Write("secret.txt", "outside");
    WriteCatalogue("");
    Initialize();
    const std::vector<std::string> keys = {
        "Missing/key", "",     "../secret.txt",        "a/../../secret.txt", "/etc/passwd",
        "C:/Windows",  "a\\b", std::string("a\0b", 3), "\xff\xfe",           "..",
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        auto task = Stowage::LoadAsync<TextAsset>(key);
        // A bad key does not throw from LoadAsync itself; the fault arrives through the task in a
        // later frame.
        EXPECT_FALSE(task.IsDone());
        EXPECT_THROW(Await(task), InvalidKeyError);
        EXPECT_FALSE(Stowage::Locate<TextAsset>(key));
    }
}

// The key is fine and the path is not. The path is checked while the catalogue is read, so
// initialisation fails rather than a later load.
TEST_F(StowageTest, CataloguePathsMayNotLeaveTheRoot) {
    Write("secret.txt", "outside");
    WriteCatalogue(R"({"key":"Ok","type":"TextAsset","path":"../secret.txt"})");
    auto task = Stowage::InitializeAsync();
    EXPECT_THROW(Await(task), InvalidKeyError);
    EXPECT_TRUE(Stowage::Keys().empty());
}

TEST_F(StowageTest, SymbolicLinksOutOfTheRootAreRefused) {
    Write("secret.txt", "outside");
    // The link points from content/up back to m_root, so up/secret.txt leads outside without
    // containing any "..". That is why Initialize accepts the entry and the refusal comes at load
    // time, when the path is resolved on disk.
    std::filesystem::create_directory_symlink(m_root, m_root / "content" / "up");
    WriteCatalogue(R"({"key":"Linked","type":"TextAsset","path":"up/secret.txt"})");
    Initialize();
    auto task = Stowage::LoadAsync<TextAsset>("Linked");
    EXPECT_THROW(Await(task), InvalidKeyError);
    EXPECT_THROW(AssetKeys::ResolveUnder(m_root / "content", "up/secret.txt"), InvalidKeyError);
}

// A missing file and unreadable JSON are load errors, while asking for a key under another type
// than its catalogue entry is a key error.
TEST_F(StowageTest, MissingOrUndecodableFilesFaultWithAssetLoadError) {
    Stowage::RegisterType<JsonAsset<VolumeSettings>>("VolumeSettings", JsonAsset<VolumeSettings>::Load);
    Write("content/bad.json", "{not json");
    Write("content/good.json", R"({"m_master":7,"m_music":0.5})");
    WriteCatalogue(R"({"key":"Gone","type":"TextAsset"},
                      {"key":"Bad","type":"VolumeSettings","path":"bad.json"},
                      {"key":"Good","type":"VolumeSettings","path":"good.json"})");
    Initialize();
    // All four requests are under way before the first is awaited, so the good one also proves
    // that its neighbours' faults do not reach it.
    auto gone = Stowage::LoadAsync<TextAsset>("Gone");
    auto bad = Stowage::LoadAsync<JsonAsset<VolumeSettings>>("Bad");
    auto wrongType = Stowage::LoadAsync<TextAsset>("Good");
    auto good = Stowage::LoadAsync<JsonAsset<VolumeSettings>>("Good");
    EXPECT_THROW(Await(gone), AssetLoadError);
    EXPECT_THROW(Await(bad), AssetLoadError);
    EXPECT_THROW(Await(wrongType), InvalidKeyError);
    auto handle = Await(good);
    EXPECT_EQ(handle->Value().m_master, 7);
    EXPECT_EQ(handle->Value().m_music, 0.5f);
    // A failed load leaves no use behind.
    EXPECT_EQ(Stowage::UseCount("Bad"), 0);
}

// In turn: a repeated key, an entry without a type, entries that are an object, and a top level
// that is a list. After each, no key is listed and Stowage still counts as uninitialised.
TEST_F(StowageTest, CatalogueFaultsAddNothing) {
    struct Case {
        std::string catalogue;
        bool duplicate;
    };
    const std::vector<Case> cases = {
        {R"({"entries":[{"key":"A","type":"TextAsset"},{"key":"A","type":"TextAsset"}]})", true},
        {R"({"entries":[{"key":"A"}]})", false},
        {R"({"entries":{}})", false},
        {R"([1,2])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.catalogue);
        Stowage::Reset();
        Stowage::SetRoot(m_root / "content");
        Write("content/catalogue.json", c.catalogue);
        auto task = Stowage::InitializeAsync();
        if (c.duplicate) {
            EXPECT_THROW(Await(task), DuplicateKeyError);
        } else {
            EXPECT_THROW(Await(task), AssetLoadError);
        }
        EXPECT_TRUE(Stowage::Keys().empty());
        EXPECT_FALSE(Stowage::IsInitialized());
    }
    // With no main catalogue on disk, initialising is a load error and not an empty success.
    std::filesystem::remove(m_root / "content" / "catalogue.json");
    auto missing = Stowage::InitializeAsync();
    EXPECT_THROW(Await(missing), AssetLoadError);
}

// Key order here is the order of registration, not of the alphabet: Settings/B is registered
// before Settings/A, so its Order of 2 comes first.
TEST_F(StowageTest, LabelLoadsFollowKeyOrderAndSkipOtherTypes) {
    Write("content/t.txt", "x");
    WriteCatalogue(R"({"key":"Text","type":"TextAsset","path":"t.txt","labels":["Settings"]})");
    Initialize();
    Stowage::RegisterBuilder<SecondSettings>("Settings/B", [] { return std::make_shared<SecondSettings>(); },
                                             {"Settings"});
    Stowage::RegisterBuilder<FirstSettings>("Settings/A", [] { return std::make_shared<FirstSettings>(); },
                                            {"Settings"});
    auto task = Stowage::LoadByLabelAsync<SettingsBase>("Settings");
    auto handles = Await(task);
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(handles[0]->Order(), 2);
    EXPECT_EQ(handles[1]->Order(), 1);
    EXPECT_EQ(Stowage::UseCount("Text"), 0);  // taken and given back: not a SettingsBase
    EXPECT_EQ(Stowage::UseCount("Settings/A"), 1);

    // A label that no entry carries is a fault, not an empty list.
    auto none = Stowage::LoadByLabelAsync<SettingsBase>("Nobody");
    EXPECT_THROW(Await(none), InvalidKeyError);
}

// The status changes inside Cancel, before any frame runs. The two frames afterwards show that the
// dropped request does not complete late, take a use or log anything.
TEST_F(StowageTest, ACancelledLoadEndsAtOnceAndTakesNothing) {
    Stowage::RegisterBuilder<FirstSettings>("S/1", [] { return std::make_shared<FirstSettings>(); });
    CancellationTokenSource cts;
    auto task = Stowage::LoadAsync<FirstSettings>("S/1", cts.Token());
    cts.Cancel();
    EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    app.StepFrames(2);
    EXPECT_EQ(Stowage::UseCount("S/1"), 0);
    EXPECT_TRUE(app.Log().Lines().empty());
}

// ReleaseWith ties the use to the node: the count stays 1 after the handle's scope closes and
// falls to 0 in the frame after the node is destroyed.
TEST_F(StowageTest, HandlesBoundToAnOwnerAreReleasedWhenItIsDestroyed) {
    Stowage::RegisterBuilder<FirstSettings>("S/1", [] { return std::make_shared<FirstSettings>(); });
    auto& owner = SceneNode::Create("Owner");
    auto task = Stowage::LoadAsync<FirstSettings>("S/1");
    {
        auto handle = Await(task);
        handle.ReleaseWith(owner);
    }
    EXPECT_EQ(Stowage::UseCount("S/1"), 1);
    Destroy(owner);
    app.StepFrames(1);
    EXPECT_EQ(Stowage::UseCount("S/1"), 0);
}

// The parent stands at (5, 2, 0) and the instance has local position zero, so its world position
// equals the parent's. The instance is named after the last part of its key, Card.
TEST_F(StowageTest, InstancesSitInTheParentsLocalSpaceAndReleaseDestroysThem) {
    int built = 0;
    Stowage::RegisterTemplate("Prefabs/Card", [&](SceneNode& root) {
        ++built;
        SceneNode::Create("Face", &root);
    });
    auto& parent = SceneNode::Create("Parent");
    parent.GetTransform().SetPosition(Vector3(5, 2, 0));
    auto task = Stowage::InstantiateAsync("Prefabs/Card", &parent);
    auto node = Await(task);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->Name(), "Card");
    EXPECT_EQ(node->Parent(), &parent);
    EXPECT_EQ(node->GetTransform().LocalPosition(), Vector3::Zero());
    EXPECT_EQ(node->GetTransform().Position(), Vector3(5, 2, 0));
    EXPECT_EQ(Stowage::UseCount("Prefabs/Card"), 1);

    // Returns false for a node that is not an instance, and again for an instance already
    // released, so a second call cannot give the use back twice.
    EXPECT_FALSE(Stowage::ReleaseInstance(parent));
    EXPECT_TRUE(Stowage::ReleaseInstance(*node));
    EXPECT_FALSE(Stowage::ReleaseInstance(*node));
    app.StepFrames(1);
    // The node goes with the frame, not with the release call, which is why it could still be
    // passed in above.
    EXPECT_FALSE(node);
    EXPECT_EQ(Stowage::UseCount("Prefabs/Card"), 0);
    EXPECT_EQ(built, 1);
}

// Cancelling before the first frame means that the template's build function does not run at all.
TEST_F(StowageTest, AnInstantiationWhoseWaitWasCancelledLeavesNoInstance) {
    int built = 0;
    Stowage::RegisterTemplate("Prefabs/Fx", [&](SceneNode&) { ++built; });
    CancellationTokenSource cts;
    auto task = Stowage::InstantiateAsync("Prefabs/Fx", nullptr, {}, cts.Token());
    cts.Cancel();
    app.StepFrames(2);
    EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(Stowage::UseCount("Prefabs/Fx"), 0);
}

// The parent is destroyed between the request and the frame that would build the instance. The
// request faults instead of making a node without a parent, and the template's use is given back.
TEST_F(StowageTest, AParentDestroyedBeforeTheInstanceIsMadeFaultsTheRequest) {
    Stowage::RegisterTemplate("Prefabs/Fx", [](SceneNode&) {});
    auto& parent = SceneNode::Create("Parent");
    auto task = Stowage::InstantiateAsync("Prefabs/Fx", &parent);
    Destroy(parent);
    EXPECT_THROW(Await(task), InvalidOperationError);
    EXPECT_EQ(Stowage::UseCount("Prefabs/Fx"), 0);
}

// Scenes registered with Scenes and templates registered with Stowage share one set of keys, so a
// template cannot take a scene's key.
TEST_F(StowageTest, SceneKeysRouteToScenes) {
    Scenes::Register("Scenes/Title", "Title", [](Scene&) { SceneNode::Create("Logo"); });
    Stowage::RegisterTemplate("Prefabs/X", [](SceneNode&) {});
    EXPECT_TRUE(Stowage::Locate("Scenes/Title", "Scene"));
    // A lookup must match the kind as well as the key: this one exists, but as a scene.
    EXPECT_FALSE(Stowage::Locate<Template>("Scenes/Title"));
    EXPECT_TRUE(Stowage::Locate<Template>("Prefabs/X"));
    // Scene keys are listed after Stowage's own entries, even though the scene was registered
    // first.
    EXPECT_EQ(Stowage::Keys(), (std::vector<std::string>{"Prefabs/X", "Scenes/Title"}));
    EXPECT_THROW(Stowage::RegisterTemplate("Scenes/Title", [](SceneNode&) {}), DuplicateKeyError);

    auto task = Stowage::LoadSceneAsync("Scenes/Title");
    auto scene = Await(task);
    EXPECT_EQ(scene.Name(), "Title");
    // Scene loads treat malformed keys as asset loads do: the call returns a task and the fault
    // comes later.
    auto bad = Stowage::LoadSceneAsync("../Scenes/Title");
    EXPECT_FALSE(bad.IsDone());
    EXPECT_THROW(Await(bad), InvalidKeyError);
}

}  // namespace
}  // namespace Zelt::Engine::Test
