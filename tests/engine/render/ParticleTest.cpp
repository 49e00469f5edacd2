/*
 * Tests that drive particle systems and particle graphs in a headless app, stepping frames by hand
 * and reading the state back. Each stepped frame advances time by 1/60 s, so the expected times
 * are written as frame counts over 60. Both fixtures own a fresh app and create components on new
 * scene nodes through a helper that returns a reference. The graph tests feed short JSON texts
 * through the asset parser, then check which property types are exposed and which values win.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Stowage.h"
#include "engine/render/GraphicsBuffer.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleGraph.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // The component is added to an active node, so it has already begun to play when the duration
    // and loop flag are set. A test that must configure a system before it awakes has to build its
    // node by hand.
    ParticleSystem& Make(const std::string& name, float duration, bool loop, SceneNode* parent = nullptr) {
        SceneNode& node = SceneNode::Create(name, parent);
        auto& system = node.AddComponent<ParticleSystem>();
        system.SetDuration(duration);
        system.SetLoop(loop);
        return system;
    }

    TestApp app;
};

TEST_F(ParticleSystemTest, OneShotStopsAtItsDurationAndLoopingWraps) {
    // 0.25 s = 15 headless frames.
    ParticleSystem& once = Make("Once", 0.25f, false);
    ParticleSystem& looping = Make("Looping", 0.25f, true);
    EXPECT_TRUE(once.IsPlaying());  // plays on awake
    // 14 frames are 0.2333 s, just short of 0.25 s. The next frame reaches the duration and ends
    // the one-shot system.
    app.StepFrames(14);
    EXPECT_TRUE(once.IsPlaying());
    EXPECT_NEAR(once.Time(), 14.0f / 60.0f, 1e-4f);
    app.StepFrames(1);
    EXPECT_TRUE(once.IsStopped());
    EXPECT_FALSE(once.IsAlive());
    // Reaching the end rewinds the time to zero instead of leaving it at the duration.
    EXPECT_FLOAT_EQ(once.Time(), 0.0f);
    app.StepFrames(5);
    EXPECT_TRUE(looping.IsPlaying());
    // 20 frames have run by now, 0.3333 s. Taking off one loop of 0.25 s leaves 0.0833 s, which is
    // 5 frames.
    EXPECT_NEAR(looping.Time(), 5.0f / 60.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, PauseHoldsTimeAndPlayResumes) {
    ParticleSystem& system = Make("System", 1.0f, false);
    app.StepFrames(6);
    system.Pause();
    const float held = system.Time();
    app.StepFrames(30);
    EXPECT_TRUE(system.IsPaused());
    // A paused system still counts as alive, unlike one that has stopped.
    EXPECT_TRUE(system.IsAlive());
    EXPECT_FLOAT_EQ(system.Time(), held);
    system.Play();
    app.StepFrames(6);
    // 6 frames before the pause and 6 after it. The 30 frames in between must add nothing.
    EXPECT_NEAR(system.Time(), 12.0f / 60.0f, 1e-4f);
    system.Stop();
    EXPECT_TRUE(system.IsStopped());
    EXPECT_FLOAT_EQ(system.Time(), 0.0f);
}

TEST_F(ParticleSystemTest, WithChildrenReachesDescendantsOnly) {
    ParticleSystem& root = Make("Root", 1.0f, true);
    ParticleSystem& child = Make("Child", 1.0f, true, &root.GetNode());
    ParticleSystem& other = Make("Other", 1.0f, true);
    // Without an argument the call covers the children too, so this also stops the child. The
    // unrelated system is not reached and has to be stopped by itself.
    root.Stop();
    other.Stop();
    EXPECT_TRUE(child.IsStopped());
    // Passing false limits the call to this one system, so the child stays stopped until the next
    // plain call.
    root.Play(false);
    EXPECT_TRUE(root.IsPlaying());
    EXPECT_TRUE(child.IsStopped());
    root.Play();
    EXPECT_TRUE(child.IsPlaying());
    EXPECT_TRUE(other.IsStopped());
}

TEST_F(ParticleSystemTest, PlayOnAwakeOffWaitsAndDisablingStops) {
    SceneNode& node = SceneNode::Create("Node");
    // The node is switched off before the component is added, which leaves time to clear the flag
    // before the system awakes. On an active node it would already be playing.
    node.SetActive(false);
    auto& system = node.AddComponent<ParticleSystem>();
    system.SetPlayOnAwake(false);
    node.SetActive(true);
    EXPECT_TRUE(system.IsStopped());
    system.Play();
    app.StepFrames(2);
    // Deactivating the node stops the system; it does not merely pause it.
    node.SetActive(false);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_THROW(system.SetDuration(0.0f), ArgumentOutOfRangeError);
}

// One property "P" of each type.
struct TypeCase {
    const char* type;
    const char* defaultJson;  // nullptr: none
};

std::shared_ptr<ParticleGraphAsset> GraphOf(const std::string& json) { return ParticleGraphAsset::FromJson(json, "VFX/Test.json"); }

class ParticleGraphTest : public ::testing::Test {
protected:
    // Each call makes a new node and component, so property values set on one graph cannot show up
    // in another.
    ParticleGraph& Graph(std::shared_ptr<const ParticleGraphAsset> asset) {
        auto& graph = SceneNode::Create("Graph").AddComponent<ParticleGraph>();
        graph.SetAsset(std::move(asset));
        return graph;
    }

    TestApp app;
};

// Has<T>("P") for every T, as bits in type order.
unsigned HasMask(const ParticleGraph& g) {
    // The order here must match the list of type names in HasOnlyTheExposedType, since bit i
    // stands for the type at index i there. Float is at index 2, for example, so a graph exposing
    // only a float gives the mask 4. A new type has to go at the same position in both lists.
    const bool has[] = {
        g.Has<std::int32_t>("P"), g.Has<std::uint32_t>("P"), g.Has<float>("P"), g.Has<bool>("P"),
        g.Has<Vector2>("P"), g.Has<Vector3>("P"), g.Has<Vector4>("P"), g.Has<Matrix4>("P"),
        g.Has<AnimationCurve>("P"), g.Has<Gradient>("P"), g.Has<std::shared_ptr<GraphicsBuffer>>("P"),
        g.Has<std::shared_ptr<const Mesh>>("P"), g.Has<Handle<SkinnedRenderer>>("P"), g.Has<std::shared_ptr<Texture>>("P"),
    };
    unsigned mask = 0;
    for (unsigned i = 0; i < std::size(has); ++i) mask |= has[i] ? 1u << i : 0u;
    return mask;
}

TEST_F(ParticleGraphTest, HasOnlyTheExposedType) {
    const std::vector<const char*> types = {"int", "uint", "float", "bool", "Vector2", "Vector3", "Vector4", "Matrix4",
                                            "AnimationCurve", "Gradient", "GraphicsBuffer", "Mesh", "SkinnedRenderer", "Texture"};
    for (unsigned i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i]);
        auto asset = GraphOf(std::string(R"({"properties":[{"name":"P","type":")") + types[i] + R"("}]})");
        ParticleGraph& graph = Graph(asset);
        // Comparing the whole mask checks the 13 other types as well. For Vector3, index 5, the
        // mask must be exactly 32, so a property that also answered as a Vector4 would fail.
        EXPECT_EQ(HasMask(graph), 1u << i);
        EXPECT_FALSE(graph.Has<float>("Q"));
    }
}

TEST_F(ParticleGraphTest, DefaultsComeFromTheAssetAndSetValuesWin) {
    // The mesh and the texture are declared without a default, which is allowed for any property.
    auto asset = GraphOf(R"({"name":"AuraArc","properties":[
        {"name":"Rate","type":"int","default":-3},
        {"name":"Count","type":"uint","default":7},
        {"name":"Amount","type":"float","default":0.5},
        {"name":"On","type":"bool","default":true},
        {"name":"Force","type":"Vector3","default":[1,0.5,0]},
        {"name":"Color","type":"Vector4","default":[1,1,1,1]},
        {"name":"M","type":"Matrix4","default":[1,2,3,4, 0,1,0,0, 0,0,1,0, 0,0,0,1]},
        {"name":"Curve","type":"AnimationCurve","default":{"keys":[{"time":0,"value":2}]}},
        {"name":"Mesh","type":"Mesh"},
        {"name":"Map","type":"Texture"}]})");
    EXPECT_EQ(asset->Name(), "AuraArc");
    ParticleGraph& graph = Graph(asset);
    EXPECT_EQ(graph.Get<std::int32_t>("Rate"), -3);
    EXPECT_EQ(graph.Get<std::uint32_t>("Count"), 7u);
    EXPECT_FLOAT_EQ(graph.Get<float>("Amount"), 0.5f);
    EXPECT_TRUE(graph.Get<bool>("On"));
    EXPECT_EQ(graph.Get<Vector3>("Force"), Vector3(1.0f, 0.5f, 0.0f));
    // Row 0, column 3 is the fourth number of the list. Filling the matrix column by column would
    // put the 13th number there, which is 0.
    EXPECT_FLOAT_EQ(graph.Get<Matrix4>("M")(0, 3), 4.0f);  // row by row
    EXPECT_FLOAT_EQ(graph.Get<AnimationCurve>("Curve").Evaluate(0.0f), 2.0f);
    // A mesh property without a default reads as a null pointer.
    EXPECT_EQ(graph.Get<std::shared_ptr<const Mesh>>("Mesh"), nullptr);

    auto mesh = std::make_shared<const Mesh>();
    auto texture = Texture::FromPixels(1, 1, std::vector<std::uint32_t>{0xffffffffu});
    graph.Set("Amount", 0.25f);
    graph.Set("Color", Vector4(0.5f, 0.0f, 0.0f, 1.0f));
    graph.Set<std::shared_ptr<const Mesh>>("Mesh", mesh);
    graph.Set<std::shared_ptr<Texture>>("Map", texture);
    EXPECT_FLOAT_EQ(graph.Get<float>("Amount"), 0.25f);
    EXPECT_EQ(graph.Get<Vector4>("Color"), Vector4(0.5f, 0.0f, 0.0f, 1.0f));
    // Pointers are compared, so the graph must give back the very same object and not a copy of
    // it.
    EXPECT_EQ(graph.Get<std::shared_ptr<const Mesh>>("Mesh"), mesh);
    EXPECT_EQ(graph.Get<std::shared_ptr<Texture>>("Map"), texture);
    EXPECT_EQ(graph.AliveParticleCount(), 0);
}

TEST_F(ParticleGraphTest, AMismatchIsWarnedAndIgnored) {
    ParticleGraph& graph = Graph(GraphOf(R"({"name":"Dissolve","properties":[{"name":"ParticleColor","type":"Vector3"}]})"));
    // A Vector4 is not cut down to fit a Vector3 property. The call leaves the value alone, and
    // the read below still gives the zero vector.
    graph.Set("ParticleColor", Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    graph.Set("Missing", 1.0f);
    EXPECT_EQ(graph.Get<Vector3>("ParticleColor"), Vector3());
    // The whole list is compared, so there must be exactly these two warnings, in call order. The
    // type named is that of the value passed in, not the declared type of the property.
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning),
              (std::vector<std::string>{
                  "ParticleGraph: the graph 'Dissolve' exposes no Vector4 property 'ParticleColor'.",
                  "ParticleGraph: the graph 'Dissolve' exposes no float property 'Missing'.",
              }));
}

TEST_F(ParticleGraphTest, SwappingTheAssetChangesWhatIsExposed) {
    ParticleGraph& graph = Graph(GraphOf(R"({"properties":[{"name":"Amount","type":"float","default":1}]})"));
    graph.Set("Amount", 3.0f);
    // The new asset reuses the name with another type, so the float set before must no longer be
    // reachable under it.
    graph.SetAsset(GraphOf(R"({"properties":[{"name":"Amount","type":"int"},{"name":"Size","type":"float","default":2}]})"));
    EXPECT_FALSE(graph.Has<float>("Amount"));
    EXPECT_TRUE(graph.Has<std::int32_t>("Amount"));
    EXPECT_FLOAT_EQ(graph.Get<float>("Size"), 2.0f);
    graph.SetAsset(GraphOf(R"({"properties":[{"name":"Amount","type":"float","default":1}]})"));
    EXPECT_FLOAT_EQ(graph.Get<float>("Amount"), 1.0f);  // the old value went with the old asset
    // A null asset is accepted and leaves the graph exposing nothing; queries then answer false.
    graph.SetAsset(nullptr);
    EXPECT_FALSE(graph.Has<float>("Amount"));
}

TEST_F(ParticleGraphTest, PlayStopAndReinit) {
    // An empty object is a valid graph, as both the name and the property list may be left out.
    ParticleGraph& graph = Graph(GraphOf(R"({})"));
    EXPECT_TRUE(graph.IsPlaying());
    graph.Stop();
    EXPECT_FALSE(graph.IsPlaying());
    // Reinit also sets a stopped graph playing again, without a separate call to Play.
    graph.Reinit();
    EXPECT_TRUE(graph.IsPlaying());
}

TEST(ParticleGraphAssetTest, BrokenContentIsAFormatError) {
    // Each text breaks one rule. Numbers are neither rounded nor wrapped: 1.5 is refused for an
    // int, -1 for a uint, and 3000000000 for an int because it exceeds 2147483647. Two properties
    // may not share a name even when their types differ.
    const std::vector<std::string> broken = {
        "not json",
        "[]",
        R"({"name":3})",
        R"({"properties":{}})",
        R"({"properties":[{"type":"float"}]})",
        R"({"properties":[{"name":"P","type":"double"}]})",
        R"({"properties":[{"name":"P","type":"float","default":"x"}]})",
        R"({"properties":[{"name":"P","type":"int","default":1.5}]})",
        R"({"properties":[{"name":"P","type":"uint","default":-1}]})",
        R"({"properties":[{"name":"P","type":"int","default":3000000000}]})",
        R"({"properties":[{"name":"P","type":"Vector3","default":[1,2]}]})",
        R"({"properties":[{"name":"P","type":"Gradient","default":[]}]})",
        R"({"properties":[{"name":"P","type":"Texture","default":"a.png"}]})",
        R"({"properties":[{"name":"P","type":"float"},{"name":"P","type":"int"}]})",
    };
    for (const auto& text : broken) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParticleGraphAsset::FromJson(text, "VFX/Broken"), FormatError);
    }
}

TEST(ParticleGraphAssetTest, RegistersItsCatalogueType) {
    TestApp app;
    ParticleAssets::EnsureRegistered();
    // Registering again must neither throw nor change the type name.
    ParticleAssets::EnsureRegistered();
    EXPECT_EQ(Stowage::TypeName<ParticleGraphAsset>(), "ParticleGraph");
    EXPECT_EQ(ParticleGraphAsset("", {}).Name(), "");
}

TEST(GraphicsBufferTest, SizesItsBytes) {
    GraphicsBuffer buffer(3, 16);
    // 3 elements of 16 bytes each give 48 bytes.
    EXPECT_EQ(buffer.Bytes().size(), 48u);
    EXPECT_THROW(GraphicsBuffer(0, 4), ArgumentOutOfRangeError);
}

}  // namespace
}  // namespace Zelt::Engine::Test
