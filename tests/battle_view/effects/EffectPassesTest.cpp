/*
 * Draws small scenes and reads pixels back to check the battle view's visual effects: the
 * dissolve, the aura, the fog, two full-screen passes and texture frames chosen by animation
 * events. Most tests follow one path: create nodes, attach a component, set its fields, step
 * frames or draw, then compare pixels, material values, settings or log lines. Screen, pipeline
 * and render settings are static state shared by the tests, so the fixtures reset the settings
 * before and after each one. Components are given their fields before the first frame in which
 * they need them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle_view/effects/AuraFog.h"
#include "battle_view/effects/DisintegrateEffect.h"
#include "battle_view/effects/ScreenPasses.h"
#include "battle_view/effects/TextureIDAnimation.h"
#include "engine/render/Camera.h"
#include "engine/render/Constraint.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleGraph.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Lifecycle.h"

namespace Zelt::App::Battle::Effects {
namespace {

namespace E = Zelt::Engine;
using E::Test::SameColor;

// The 16 entries fill the 4 × 4 pixels. Colours are packed as 0xRRGGBBAA, so 0xFF0000FF is opaque
// red and 0x000000FF is black, not clear.
std::shared_ptr<E::Texture> SolidTexture(std::uint32_t rgba) {
    std::vector<std::uint32_t> pixels(16, rgba);
    return E::Texture::FromPixels(4, 4, pixels);
}

// The 200 × 100 screen of the render tests: a camera at (0, 0, -10) shows 20 × 10 world units, 10 pixels
// a unit, the origin at the screen's centre. Models are skinned quads centred on their nodes.
class EffectDrawTest : public E::Test::RenderTest {
protected:
    // The resets come before any node exists, so a feature left by another test cannot reach the
    // first drawing. The destructor resets again because this static state outlives the fixture.
    EffectDrawTest() {
        E::Screen::SetResolution(200, 100, false);
        E::RenderSettings::Reset();
        E::RenderPipeline::Reset();
        auto& cameraNode = E::SceneNode::Create("Main");
        cameraNode.GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
        cameraNode.AddComponent<E::Camera>();
        character = &E::SceneNode::Create("Character");
    }
    ~EffectDrawTest() override {
        E::RenderPipeline::Reset();
        E::RenderSettings::Reset();
    }

    // Each model hangs below the character, which stays at the origin, so its local position is
    // also its world position: x 5 lands at screen x 100 + 5 × 10 = 150.
    E::SkinnedRenderer& Model(const std::string& name, E::Vector2 size, std::shared_ptr<E::Material> material,
                              E::Vector3 at = {}) {
        auto& node = E::SceneNode::Create(name, character);
        node.GetTransform().SetLocalPosition(at);
        auto& renderer = node.AddComponent<E::SkinnedRenderer>();
        renderer.SetSize(size);
        renderer.SetSharedMaterial(std::move(material));
        return renderer;
    }
    // _Cull gets the known value 2 because a dissolving model carries 0 there; a test can then
    // tell which material the model has.
    static std::shared_ptr<E::Material> Picture(std::uint32_t rgba, const char* shader = E::Shader::kSpritesDefault,
                                                const char* name = "Body") {
        auto material = std::make_shared<E::Material>(E::Shader::Find(shader), name);
        material->SetTexture("_MainTex", SolidTexture(rgba));
        material->SetInt("_Cull", 2);
        return material;
    }
    // A screen point (origin bottom-left) of a fresh drawing.
    E::Color Drawn(float x, float y) {
        // At only reads the last drawing, so after a change the first point must come through
        // Drawn; further points of the same picture can use At.
        Draw();
        return At(x, y);
    }

    E::SceneNode* character = nullptr;
};

// The default value fixes each property's kind: ParticleSize is a float, ParticleColor a Vector4,
// ParticleRate an integer. A value of another kind is dropped, so names and kinds here must match
// what the effect writes.
std::shared_ptr<const E::ParticleGraphAsset> DissolveGraph() {
    std::vector<E::ParticleGraphProperty> props;
    for (const char* name : {"ParticleSize", "LifetimeMin", "LifetimeMax", "Mask Height", "Mask Threshold"})
        props.push_back({name, E::ParticleGraphValue(0.0f)});
    for (const char* name : {"Mesh Transform_position", "Mesh Transform_angles", "Mesh Transform_scale", "Force"})
        props.push_back({name, E::ParticleGraphValue(E::Vector3{})});
    props.push_back({"ParticleRate", E::ParticleGraphValue(std::int32_t{0})});
    props.push_back({"ParticleColor", E::ParticleGraphValue(E::Vector4{})});
    props.push_back({"TargetMesh", E::ParticleGraphValue(std::shared_ptr<const E::Mesh>())});
    props.push_back({"DiffuseMap", E::ParticleGraphValue(std::shared_ptr<E::Texture>())});
    return std::make_shared<E::ParticleGraphAsset>("Disintegration", std::move(props));
}

// ---- dissolve ----------------------------------------------------------------------------------

TEST_F(EffectDrawTest, TheProgressDissolveCutsTheModelFromTheTopAndRestoresItAtZero) {
    auto& body = Model("Body", {4.0f, 4.0f}, Picture(0xFFFFFFFF));  // 40 × 40 pixels, y from -2 to 2
    auto& effect = E::SceneNode::Create("DisintegrateEffect", character)
                       .AddComponent<DisintegrateEffectForProgressControl>();
    effect.m_visualEffectAsset = DissolveGraph();
    // The whole model is the reference. Screen y 65 is world (65 - 50) / 10 = 1.5, close below the
    // quad's top at 2, where the cut begins.
    EXPECT_TRUE(SameColor(Drawn(100, 65), E::Test::kWhite));
    effect.Play();
    ASSERT_EQ(effect.VisualEffects().size(), 1u);
    auto* graph = effect.VisualEffects()[0].Get();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->Get<E::Vector3>("Mesh Transform_scale"), (E::Vector3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(graph->Get<std::int32_t>("ParticleRate"), 0);  // a flat quad has no depth: no area
    // Progress 0.5 over the height 4 gives the threshold 2, counted down from the top at y 2. The
    // cut lies at y 0, between the two points read below.
    effect.Progress = 0.5f;
    app.StepFrames(1);
    E::PropertyBlock block;
    body.GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_MaskThreshold"), 2.0f);  // half of the height 4
    EXPECT_TRUE(SameColor(Drawn(100, 65), E::Test::kBlack));  // world y 1.5: cut away
    EXPECT_TRUE(SameColor(At(100, 35), E::Test::kWhite));     // world y -1.5: still there
    // Unclamped, the threshold would be 1.7 × 4 = 6.8. Clamped, the progress counts as 1 and gives
    // 4, the full height.
    effect.Progress = 1.7f;  // clamped before the height scaling
    app.StepFrames(1);
    body.GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_MaskThreshold"), 4.0f);
    EXPECT_TRUE(SameColor(Drawn(100, 35), E::Test::kBlack));
    // Stopped at 0 the model gets its materials back.
    effect.Progress = 0.0f;
    app.StepFrames(1);
    effect.Stop();
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_FALSE(body.SharedMaterial()->IsKeywordEnabled("_MASK_THRESHOLD"));
    EXPECT_EQ(body.SharedMaterial()->GetInt("_Cull"), 2);
    EXPECT_TRUE(SameColor(Drawn(100, 65), E::Test::kWhite));
    // Stopped while dissolved it stays cut.
    effect.Play();
    effect.Progress = 1.0f;
    app.StepFrames(1);
    // What Stop does depends on the progress reached: at 0 it brings back the material with _Cull
    // 2, at 1 it keeps the dissolving one with 0.
    effect.Stop();
    EXPECT_TRUE(body.SharedMaterial()->IsKeywordEnabled("_MASK_THRESHOLD"));
    EXPECT_EQ(body.SharedMaterial()->GetInt("_Cull"), 0);
    EXPECT_TRUE(SameColor(Drawn(100, 35), E::Test::kBlack));
}

TEST_F(EffectDrawTest, TheTimedDissolveSweepsByHeightAndDropsItsGraphsAfterTheDelay) {
    Model("Body", {2.0f, 2.0f}, Picture(0xFFFFFFFF));
    auto& node = E::SceneNode::Create("DisintegrateEffect", character);
    // The node is off while the component is added, so the effect cannot start before it has its
    // graph asset. Once switched on it plays by itself, without a call to Play.
    node.SetActive(false);
    auto& effect = node.AddComponent<DisintegrateEffect>();
    effect.m_visualEffectAsset = DissolveGraph();
    node.SetActive(true);
    app.StepFrames(1);  // starts and plays
    ASSERT_TRUE(effect.IsPlaying());
    EXPECT_FLOAT_EQ(effect.TotalDuration(), 2.0f);
    // The quad spans y -1 to 1. Halfway through the 2 s sweep the cut is near y 0, so screen y 55
    // (world 0.5) is gone and 45 (world -0.5) is left.
    app.StepFrames(60);  // 1 s: half the model gone
    EXPECT_TRUE(SameColor(Drawn(100, 55), E::Test::kBlack));
    EXPECT_TRUE(SameColor(At(100, 45), E::Test::kWhite));
    // About 4 s after the start the sweep has been over for 2 s, yet the delay keeps the effect
    // playing. The 62 frames after that bring it to about 5 s, past the delay.
    app.StepFrames(3 * 60);  // past the sweep and into the stop delay
    EXPECT_TRUE(effect.IsPlaying());
    app.StepFrames(62);
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_TRUE(SameColor(Drawn(100, 45), E::Test::kBlack));  // nothing restores the materials
}

TEST_F(EffectDrawTest, DissolveParametersReachOnlyGraphPropertiesOfTheirKind) {
    Model("Body", {2.0f, 2.0f}, Picture(0xFFFFFFFF));
    Model("Bare", {2.0f, 2.0f}, std::make_shared<E::Material>(E::Shader::Find(E::Shader::kSpritesDefault), "Bare"));
    auto& effect = E::SceneNode::Create("DisintegrateEffect", character)
                       .AddComponent<DisintegrateEffectForProgressControl>();
    effect.m_visualEffectAsset = DissolveGraph();
    effect.Play();
    // The model without a texture gets no graph.
    ASSERT_EQ(effect.VisualEffects().size(), 2u);
    // The refused model keeps a null entry, so indices still follow the order of the models and an
    // entry must be checked before use.
    EXPECT_EQ(effect.VisualEffects()[1].Get(), nullptr);
    EXPECT_EQ(app.Log().Lines(E::LogLevel::Warning), std::vector<std::string>{"invalid target."});
    auto* graph = effect.VisualEffects()[0].Get();
    effect.SetParameter("ParticleColor", E::Color(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(graph->Get<E::Vector4>("ParticleColor"), (E::Vector4{1.0f, 0.5f, 0.25f, 1.0f}));
    // The vector is ignored, and the size stays at 0.04, the value that the effect had put in
    // place of the graph's default 0. LifetimeMax is given its own kind and changes.
    effect.SetParameter("ParticleSize", E::ParticleGraphValue(E::Vector3{1.0f, 1.0f, 1.0f}));  // a float there
    effect.SetParameter("LifetimeMax", E::ParticleGraphValue(3.0f));
    EXPECT_FLOAT_EQ(graph->Get<float>("ParticleSize"), 0.04f);
    EXPECT_FLOAT_EQ(graph->Get<float>("LifetimeMax"), 3.0f);
    EXPECT_TRUE(app.Log().Lines(E::LogLevel::Warning).size() == 1u);  // a kind mismatch is silent
}

// ---- aura and fog ------------------------------------------------------------------------------

TEST_F(EffectDrawTest, TheAuraStrengthReachesEveryAuraSlotAndItsGraphAndFadesTheAura) {
    // Only this model counts as an aura slot. Plain has another shader and material name and must
    // keep its full colour when the aura fades.
    auto& aura = Model("Aura", {2.0f, 2.0f}, Picture(0xFF0000FF, E::Shader::kOutlineAura, "Outline"));
    Model("Plain", {2.0f, 2.0f}, Picture(0x00FF00FF), {5.0f, 0.0f, 0.0f});
    auto& arcNode = E::SceneNode::Create("Arc", character);
    auto& arc = arcNode.AddComponent<E::ParticleGraph>();
    arc.SetAsset(std::make_shared<E::ParticleGraphAsset>(
        "AuraArc", std::vector<E::ParticleGraphProperty>{{"Amount", E::ParticleGraphValue(0.0f)}}));
    // Slots and graph are checked before any frame runs, so the models and the Arc node are
    // created before the controller is added.
    auto& controller = character->AddComponent<AuraEffectController>();
    ASSERT_EQ(controller.Slots().size(), 1u);
    EXPECT_EQ(controller.VisualEffect(), &arc);
    app.StepFrames(1);
    EXPECT_TRUE(SameColor(Drawn(100, 50), E::Test::kRed));
    EXPECT_FLOAT_EQ(arc.Get<float>("Amount"), 1.0f);
    // After the next frame the requested strength stands in two places: as _Amount in the property
    // block of the renderer's slot 0 and as Amount in the graph.
    controller.RequestAmount(0.0f);
    app.StepFrames(1);
    E::PropertyBlock block;
    aura.GetPropertyBlock(block, 0);
    EXPECT_FLOAT_EQ(block.GetFloat("_Amount"), 0.0f);
    EXPECT_FLOAT_EQ(arc.Get<float>("Amount"), 0.0f);
    EXPECT_TRUE(SameColor(Drawn(100, 50), E::Test::kBlack));
    EXPECT_TRUE(SameColor(At(150, 50), E::Test::kGreen));  // no aura slot: untouched
    controller.RequestAmount(0.5f);
    app.StepFrames(1);
    // Half-strength red over black is 127 or 128 of 255 in 8 bits, so the check allows 0.02, about
    // five steps.
    EXPECT_NEAR(Drawn(100, 50).r, 0.5f, 0.02f);
}

// Runs components in an app without drawing. The app member is built before the constructor's
// body, which can therefore create nodes. One arbiter chooses among a test's fog controllers and
// writes the choice to the static render settings.
class SceneComponentTest : public ::testing::Test {
protected:
    SceneComponentTest() {
        E::RenderSettings::Reset();
        E::SceneNode::Create("Arbiter").AddComponent<FogControlArbiter>();
    }
    ~SceneComponentTest() override { E::RenderSettings::Reset(); }
    // m_overrideSettings makes a controller use the fields set here instead of the fog it finds.
    // Controllers differ in name, priority and colour, so the fog colour tells which one is in
    // force.
    FogController& Controller(const char* name, int priority, E::Color color) {
        auto& c = E::SceneNode::Create(name).AddComponent<FogController>();
        c.m_overrideSettings = true;
        c.m_enabled = true;
        c.m_priority = priority;
        c.m_color = color;
        c.m_density = 0.5f;
        c.m_mode = E::FogMode::Exponential;
        return c;
    }
    E::Test::TestApp app;
};

TEST_F(SceneComponentTest, TheHighestPriorityAppliesAndTheNextReturnsWhenItGoes) {
    auto& low = Controller("Low", 0, E::Test::kBlue);
    auto& high = Controller("High", 10, E::Test::kRed);
    Controller("SameAsLow", 0, E::Test::kGreen);  // registered after Low: Low comes first
    app.StepFrames(2);
    EXPECT_TRUE(E::RenderSettings::Fog());
    EXPECT_EQ(E::RenderSettings::FogColor(), E::Test::kRed);
    EXPECT_EQ(E::RenderSettings::GetFogMode(), E::FogMode::Exponential);
    // Nothing else is changed, so the arbiter must fall back by itself to the best controller
    // left. Low and SameAsLow tie at 0, and the earlier registration decides.
    E::Destroy(high);
    app.StepFrames(2);
    EXPECT_EQ(E::RenderSettings::FogColor(), E::Test::kBlue);
    // One that does not want fog is never chosen.
    low.m_enabled = false;
    app.StepFrames(1);
    EXPECT_EQ(E::RenderSettings::FogColor(), E::Test::kGreen);
}

TEST_F(SceneComponentTest, ANonOverrideControllerCapturesTheFogInForce) {
    Controller("First", 5, E::Test::kRed);
    // First has to be in force before the next controller is added, because one without the
    // override flag takes its values from the current render settings.
    app.StepFrames(2);
    auto& capture = E::SceneNode::Create("Capture").AddComponent<FogController>();
    capture.m_priority = 1;
    EXPECT_TRUE(capture.Enabled());
    EXPECT_EQ(capture.Color(), E::Test::kRed);
    EXPECT_FLOAT_EQ(capture.Density(), 0.5f);
}

TEST_F(SceneComponentTest, FogTurnedOffStaysOffUntilAControllerWantsItAgain) {
    auto& only = Controller("Only", 0, E::Test::kRed);
    app.StepFrames(2);
    // With no willing controller the arbiter turns the fog off once and does not repeat it, so fog
    // that other code switches on later survives.
    only.SetEnabled(false);
    app.StepFrames(1);
    EXPECT_FALSE(E::RenderSettings::Fog());
    E::RenderSettings::SetFog(true);  // someone else's fog: not turned off every frame
    app.StepFrames(1);
    EXPECT_TRUE(E::RenderSettings::Fog());
    only.SetEnabled(true);
    app.StepFrames(1);
    EXPECT_TRUE(E::RenderSettings::Fog());
    EXPECT_EQ(E::RenderSettings::FogColor(), E::Test::kRed);
}

TEST_F(SceneComponentTest, TheDepthOffsetFollowsTheCameraDistanceOnMaterialsWithAFactor) {
    auto& cameraNode = E::SceneNode::Create("Main");
    cameraNode.SetTag("MainCamera");
    cameraNode.GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    cameraNode.AddComponent<E::Camera>();
    auto& model = E::SceneNode::Create("Model").AddComponent<E::SkinnedRenderer>();
    auto offset = std::make_shared<E::Material>(E::Shader::Find(E::Shader::kSpritesDefault), "Offset");
    // The factor marks this material for the control. Plain has a unit of 7 but no factor, so a
    // write to it would show.
    offset->SetFloat("_OffsetFactor", -1.0f);
    auto plain = std::make_shared<E::Material>(E::Shader::Find(E::Shader::kSpritesDefault), "Plain");
    plain->SetFloat("_OffsetUnit", 7.0f);
    model.SetSharedMaterials({offset, plain});
    auto& control = E::SceneNode::Create("Control").AddComponent<OffsetControl>();
    control.m_renderers = {&model};
    app.StepFrames(2);
    EXPECT_FLOAT_EQ(offset->GetFloat("_OffsetUnit"), -100000.0f);  // -1000000 at 10 units
    EXPECT_FLOAT_EQ(plain->GetFloat("_OffsetUnit"), 7.0f);
    // The unit is inverse to the distance and follows the moving camera: -1000000 / 10 = -100000,
    // and twice as far away -1000000 / 20 = -50000.
    cameraNode.GetTransform().SetLocalPosition({0.0f, 0.0f, -20.0f});
    app.StepFrames(1);
    EXPECT_FLOAT_EQ(offset->GetFloat("_OffsetUnit"), -50000.0f);
}

TEST_F(SceneComponentTest, AConstraintBinderFollowsItsTaggedObjectOrSaysWhyNot) {
    auto& target = E::SceneNode::Create("Target");
    target.SetTag("Player");
    target.GetTransform().SetLocalPosition({3.0f, 4.0f, 0.0f});
    // A null text stands for the case that must succeed, and its level is not read. The others
    // expect exactly one line at their level.
    struct Case {
        const char* tag;
        E::LogLevel level;
        const char* text;
    };
    for (const Case& c : {Case{"Player", E::LogLevel::Error, nullptr},
                          Case{"", E::LogLevel::Warning, "ConstraintBinder:no target given."},
                          Case{"Nobody", E::LogLevel::Error, "ConstraintBinder:cannot find object with tag 'Nobody'."}}) {
        app.Log().Clear();
        auto& node = E::SceneNode::Create("Follower");
        auto& constraint = node.AddComponent<E::PositionConstraint>();
        // The tag is set after the binder is added but before a frame runs, which is early enough
        // because the lookup waits for the frames.
        node.AddComponent<ConstraintBinder>().m_targetTagName = c.tag;
        app.StepFrames(2);
        if (c.text) {
            EXPECT_EQ(app.Log().Lines(c.level), std::vector<std::string>{c.text});
            EXPECT_EQ(constraint.SourceCount(), 0);
        } else {
            ASSERT_EQ(constraint.SourceCount(), 1);
            EXPECT_EQ(constraint.GetSource(0).sourceTransform.Get(), &target.GetTransform());
            EXPECT_TRUE(constraint.ConstraintActive());
            EXPECT_EQ(node.GetTransform().Position(), (E::Vector3{3.0f, 4.0f, 0.0f}));
        }
    }
}

// ---- screen passes -----------------------------------------------------------------------------

TEST_F(EffectDrawTest, TheFlarePassLightsTheCornersFromItsPointsAndLeavesTheMiddle) {
    ColorBox("Grey", *canvas, E::Rect{0.0f, 0.0f, 200.0f, 100.0f}, E::Color(0.2f, 0.2f, 0.2f, 1.0f));
    const E::Color plainCorner = Drawn(1, 98), plainMiddle = At(100, 50), plainFar = At(198, 1);
    auto feature = std::make_shared<FlareParaRendererFeature>();
    feature->m_passEvent = E::RenderPassEvent::AfterUi;
    E::RenderPipeline::AddFeature(feature);
    const E::Color corner = Drawn(1, 98);  // the flare point (0, 1): top-left
    EXPECT_GT(corner.r, plainCorner.r + 0.5f);
    EXPECT_GT(corner.g, plainCorner.g + 0.5f);
    EXPECT_GT(At(198, 1).b, plainFar.b + 0.5f);  // the para from the bottom-right
    // The middle is 0.7071 from the flare point (0, 1), twice the vector's length of 0.353553, so
    // the gradient has ended well before it.
    EXPECT_TRUE(SameColor(At(100, 50), plainMiddle));
    // x and y are the vector and z is one over its length: 1 / 0.353553 = 2.828427. A distance
    // times z reaches 1 where the light ends.
    EXPECT_EQ(feature->Pass()->OutlineMaterial()->GetVector("_FlareVector"),
              (E::Vector4{0.25f, -0.25f, 2.828427f, 0.0f}));
    EXPECT_TRUE(feature->Pass()->OutlineMaterial()->IsKeywordEnabled("_CIRCULAR"));
    // Linear fall-off reaches along the vector, not around the point.
    feature->m_decayMode = FlareParaRendererFeature::DecayMode::Linear;
    Drawn(1, 98);
    EXPECT_FALSE(feature->Pass()->OutlineMaterial()->IsKeywordEnabled("_CIRCULAR"));
}

// The pass skips what its gradients cannot reach; every pixel must still be what the plain sum gives.
TEST_F(EffectDrawTest, TheFlarePassEqualsItsFormulaAtEveryPixelInEachDecayMode) {
    auto feature = std::make_shared<FlareParaRendererFeature>();
    feature->m_passEvent = E::RenderPassEvent::AfterUi;
    feature->m_flareColor = E::Color(1.0f, 0.9f, 0.1f, 0.3f);
    feature->m_paraColor = E::Color(0.1f, 0.25f, 1.0f, 0.25f);
    E::RenderPipeline::AddFeature(feature);
    const int w = 97, h = 61;
    E::RenderTarget source(w, h), dest(w, h);
    const E::PixelView in = source.View(), out = dest.View();
    // The source varies along both axes, so a pixel taken from the wrong place would differ. Red
    // wraps round, for x 40 it is 280 % 256 = 24; blue ends at 96 + 60 = 156.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            in.SetPixel(x, y, E::Color((x * 7 % 256) / 255.0f, (y * 13 % 256) / 255.0f, ((x + y) % 256) / 255.0f, 1.0f));
    const E::Shader* shader = E::Shader::Find(FlareParaPass::k_shaderName);
    ASSERT_TRUE(shader && shader->Program());
    // Strength is 1 at the point and 0 from one vector length on. Circular takes the plain
    // distance; linear takes the projection on the vector, and what lies behind the point keeps
    // full strength. For point (0, 1), vector (0.25, -0.25) and the spot (0.125, 0.875) both give
    // 0.5: 1 - 0.176777 × 2.828427 and 1 - 0.0625 × 8.
    auto gradient = [](float u, float v, E::Vector2 point, E::Vector2 vector, bool circular) {
        const float z = 1.0f / std::sqrt(vector.x * vector.x + vector.y * vector.y);
        const float dx = u - point.x, dy = v - point.y;
        const float t = circular ? std::sqrt(dx * dx + dy * dy) * z : std::max(0.0f, dx * vector.x + dy * vector.y) * z * z;
        return std::clamp(1.0f - t, 0.0f, 1.0f);
    };
    auto byte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    for (auto mode : {FlareParaRendererFeature::DecayMode::Circular, FlareParaRendererFeature::DecayMode::Linear}) {
        feature->m_decayMode = mode;
        // The picture is not read here. Drawing lets the pass bring its material up to the new
        // mode before the shader program is run on that material directly.
        Drawn(1, 1);
        const bool circular = mode == FlareParaRendererFeature::DecayMode::Circular;
        shader->Program()(*feature->Pass()->OutlineMaterial(), in, out);
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Both coordinates are those of the pixel's centre. Rows run from the top while v
                // grows upwards, so row 0 of 61 has v = 1 - 0.5 / 61, about 0.992.
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
                const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
                const float f = gradient(u, v, feature->m_flarePoint, feature->m_flareVector, circular) * feature->m_flareColor.a;
                const float q = gradient(u, v, feature->m_paraPoint, feature->m_paraVector, circular) * feature->m_paraColor.a;
                const std::uint8_t* s = in.pixels + y * in.pitch + x * 4;
                const std::uint8_t* d = out.pixels + y * out.pitch + x * 4;
                // The source and both lights are added as floats, and only the sum is clamped and
                // rounded. Rounding each part first could miss the shader's byte by one.
                const int r = byte(s[0] / 255.0f + feature->m_flareColor.r * f + feature->m_paraColor.r * q);
                const int b = byte(s[2] / 255.0f + feature->m_flareColor.b * f + feature->m_paraColor.b * q);
                if (d[0] != r || d[2] != b || d[3] != s[3]) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << (circular ? "circular" : "linear");
    }
}

TEST_F(EffectDrawTest, TheOutlinePassDrawsEdgesOnlyAndFollowsItsBlendMode) {
    ColorBox("White", *canvas, E::Rect{50.0f, 25.0f, 100.0f, 50.0f}, E::Test::kWhite);
    auto feature = std::make_shared<OutlineRendererFeature>();
    feature->m_passEvent = E::RenderPassEvent::AfterUi;
    feature->m_outlineColor = E::Test::kRed;
    E::RenderPipeline::AddFeature(feature);
    EXPECT_TRUE(SameColor(Drawn(50, 50), E::Test::kRed));     // the box's left edge
    EXPECT_TRUE(SameColor(At(100, 50), E::Test::kWhite));     // inside
    EXPECT_TRUE(SameColor(At(10, 10), E::Test::kBlack));
    EXPECT_TRUE(SameColor(At(49, 50), E::Test::kRed));        // just outside: the jump is seen from both sides
    // The outline colour is now multiplied with the pixel below it. White × red is red, but black
    // × red is black, so only the white side of the edge still shows the line.
    feature->m_blendMode = OutlineRendererFeature::BlendMode::Multiply;
    EXPECT_TRUE(SameColor(Drawn(50, 50), E::Test::kRed));     // white times red
    EXPECT_TRUE(SameColor(At(49, 50), E::Test::kBlack));      // black times red
    EXPECT_TRUE(feature->Pass()->OutlineMaterial()->IsKeywordEnabled("_BLEND_MULTIPLY"));
    feature->m_blendMode = OutlineRendererFeature::BlendMode::Normal;
    Drawn(50, 50);
    EXPECT_FALSE(feature->Pass()->OutlineMaterial()->IsKeywordEnabled("_BLEND_MULTIPLY"));
    // A clear outline draws nothing.
    feature->m_outlineColor = E::Color(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(SameColor(Drawn(50, 50), E::Test::kWhite));
    EXPECT_TRUE(SameColor(At(49, 50), E::Test::kBlack));
    // Red once more shows that the clear colour had not switched the pass off for good, so the
    // change after RemoveFeature comes from the removal.
    feature->m_outlineColor = E::Test::kRed;
    EXPECT_TRUE(SameColor(Drawn(50, 50), E::Test::kRed));
    E::RenderPipeline::RemoveFeature(*feature);
    EXPECT_TRUE(SameColor(Drawn(50, 50), E::Test::kWhite));
    EXPECT_TRUE(SameColor(At(49, 50), E::Test::kBlack));
}

TEST_F(EffectDrawTest, AScreenPassVolumeCarriesItsPassesOnlyWhileEnabledAndOnlyToItsRenderer) {
    ColorBox("Grey", *canvas, E::Rect{0.0f, 0.0f, 200.0f, 100.0f}, E::Color(0.2f, 0.2f, 0.2f, 1.0f));
    auto& node = E::SceneNode::Create("Passes");
    // Off during the set-up, so the renderer index and the pass event are in place by the time the
    // volume is enabled.
    node.SetActive(false);
    auto& volume = node.AddComponent<ScreenPassVolume>();
    volume.m_rendererIndex = 1;
    volume.FlarePara().m_passEvent = E::RenderPassEvent::AfterUi;
    node.SetActive(true);
    const E::Color plain = Drawn(1, 98);
    for (auto* camera : E::Camera::AllCameras()) camera->SetRendererIndex(1);
    EXPECT_GT(Drawn(1, 98).r, plain.r + 0.5f);
    node.SetActive(false);
    EXPECT_TRUE(SameColor(Drawn(1, 98), plain));
}

TEST_F(EffectDrawTest, AFlareAfterTheBackdropTintsTheStageCanvasButNotThePanelsAboveIt) {
    // The stage on a backdrop canvas, a panel over the flare's corner on the ordinary one.
    auto& stage = MakeCanvas("Stage", -1);
    ColorBox("Ground", stage, E::Rect{0.0f, 0.0f, 200.0f, 100.0f}, E::Color(0.2f, 0.2f, 0.2f, 1.0f));
    ColorBox("Panel", *canvas, E::Rect{0.0f, 90.0f, 20.0f, 10.0f}, E::Color(0.2f, 0.2f, 0.2f, 1.0f));
    auto& node = E::SceneNode::Create("Passes");
    auto& volume = node.AddComponent<ScreenPassVolume>();
    volume.m_rendererIndex = 1;
    volume.FlarePara().m_passEvent = E::RenderPassEvent::AfterBackdrop;
    for (auto* camera : E::Camera::AllCameras()) camera->SetRendererIndex(1);
    Draw();
    // One drawing gives both points: x 1 lies on the panel, x 30 on the ground beside it. There
    // the flare is down to about 0.57 of its strength, 1 - 0.153 × 2.828427, so the ground need
    // only gain 0.2.
    const E::Color panel = At(1.0f, 98.0f);
    const E::Color ground = At(30.0f, 98.0f);
    EXPECT_TRUE(SameColor(panel, E::Color(0.2f, 0.2f, 0.2f, 1.0f)));
    EXPECT_GT(ground.r, 0.2f + 0.2f);
    // Run after the canvases, the same flare lights the panel too.
    volume.FlarePara().m_passEvent = E::RenderPassEvent::AfterUi;
    EXPECT_GT(Drawn(1.0f, 98.0f).r, 0.2f + 0.5f);
}

// ---- texture-ID animation ----------------------------------------------------------------------

using ZeltKit::TextureAnimation::Animations::MaterialTextures;
using ZeltKit::TextureAnimation::Animations::NodeTextures;
using ZeltKit::TextureAnimation::Animations::TextureIDAnimation;

// The string holds a node's name and a material number, as in Face,0, and the integer is the frame
// to show. Tests pass the event straight to the component.
E::AnimationEvent TextureEvent(const char* node, int id) {
    E::AnimationEvent e;
    e.function = "SetAnimationTextureID";
    e.stringParameter = node;
    e.intParameter = id;
    return e;
}

// Gives the animation a face with two materials, and leaves it to find the hand by itself.
// m_renderers and m_nodeTextures run in parallel: Face is node 0 with entry 0, while Hand has no
// entry.
class TextureIDAnimationTest : public EffectDrawTest {
protected:
    TextureIDAnimationTest() {
        for (std::uint32_t rgba : {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFFFFFFu}) frames.push_back(SolidTexture(rgba));
        face = &Model("Face", {4.0f, 4.0f}, Picture(0x000000FF));
        face->SetSharedMaterials({Picture(0x000000FF, E::Shader::kSpritesDefault, "part1"),
                                  Picture(0x000000FF, E::Shader::kSpritesDefault, "part2")});
        Model("Hand", {2.0f, 2.0f}, Picture(0x000000FF, E::Shader::kSpritesDefault, "skin"), {6.0f, 0.0f, 0.0f});
        animation = &character->AddComponent<TextureIDAnimation>();
        animation->m_renderers = {face};
        MaterialTextures first;
        first.m_materialIds = {0};
        first.m_baseMapTextures = frames;
        // The shadow maps run backwards, so frame id goes with shadow map 3 - id. The two never
        // coincide, and mixing them up would show.
        first.m_shadowMapTextures = {frames[3], frames[2], frames[1], frames[0]};
        MaterialTextures second;
        second.m_materialIds = {1};
        second.m_baseMapTextures = {frames[2], frames[2], frames[2], frames[2]};
        animation->m_nodeTextures = {NodeTextures{{first, second}}};
    }
    std::vector<std::shared_ptr<E::Texture>> frames;
    E::SkinnedRenderer* face = nullptr;
    TextureIDAnimation* animation = nullptr;
};

TEST_F(TextureIDAnimationTest, AnEventShowsTheNumberedFrameOfItsNodesMaterial) {
    for (int id : {3, 1, 0}) {
        animation->OnAnimationEvent(TextureEvent("Face,0", id));
        const auto material = face->SharedMaterials()[0];
        EXPECT_EQ(material->MainTexture(), frames[static_cast<std::size_t>(id)]);
        EXPECT_EQ(material->GetTexture("_ShadowColorMap"), frames[static_cast<std::size_t>(3 - id)]);
        // Drawn over the quad's full 40 × 40 pixels.
        const E::Color shown = frames[static_cast<std::size_t>(id)]->GetPixel(0, 0);
        EXPECT_TRUE(SameColor(Drawn(100, 50), shown)) << id;
        EXPECT_TRUE(SameColor(At(81, 31), shown)) << id;
        EXPECT_TRUE(SameColor(At(78, 50), E::Test::kBlack)) << id;
    }
    // The second material keeps to its own entry, before and after the first's was resolved.
    animation->OnAnimationEvent(TextureEvent("Face,1", 0));
    animation->OnAnimationEvent(TextureEvent("Face,0", 2));
    EXPECT_EQ(face->SharedMaterials()[1]->MainTexture(), frames[2]);
    EXPECT_EQ(face->SharedMaterials()[0]->MainTexture(), frames[2]);
    EXPECT_TRUE(app.Log().Lines(E::LogLevel::Error).empty());
}

TEST_F(TextureIDAnimationTest, FailuresAreReportedOnceWhereTheyAreFinalAndLeaveTheMaterial) {
    struct Case {
        const char* node;
        int id;
        E::LogLevel level;
        const char* starts;  // empty: nothing logged
    };
    // The order matters, because one component takes all the cases and remembers earlier ones. Id
    // 5 exceeds the four frames. The missing Nose is reported once and then passed over in
    // silence. Slot 7 does not exist on Face, and the second try gives a different message. Hand
    // exists without textures and says so both times.
    const std::vector<Case> cases = {
        {"Face,0", 5, E::LogLevel::Error, "指定されたTextureIDがNode Texturesのサイズを超過しました\n"},
        {"Nose,0", 0, E::LogLevel::Warning, "指定されたノードがオブジェクトに存在しません\nSceneNode: Character"},
        {"Nose,0", 0, E::LogLevel::Warning, ""},
        {"Face", 0, E::LogLevel::Error, "stringParameterの分解時に例外が発生しました"},
        {"Face,7", 0, E::LogLevel::Error, "指定された連番マテリアルがマテリアルスロットに設定されていません\n"},
        {"Face,7", 0, E::LogLevel::Error, "対応するマテリアルは登録されていません"},
        {"Hand,0", 0, E::LogLevel::Error, "指定されたノードに対応するテクスチャアセット配列が存在しません\n"},
        {"Hand,0", 0, E::LogLevel::Error, "指定されたノードに対応するテクスチャアセット配列が存在しません\n"},
    };
    const auto before = face->SharedMaterials()[0]->MainTexture();
    for (const Case& c : cases) {
        app.Log().Clear();
        animation->OnAnimationEvent(TextureEvent(c.node, c.id));
        const auto lines = app.Log().Lines(c.level);
        if (!*c.starts) {
            EXPECT_TRUE(app.Log().Lines().empty()) << c.node;
        } else {
            ASSERT_FALSE(lines.empty()) << c.node;
            EXPECT_EQ(lines[0].rfind(c.starts, 0), 0u) << c.node << ": " << lines[0];
        }
    }
    EXPECT_EQ(face->SharedMaterials()[0]->MainTexture(), before);
    // Hand was found below the component and joined the nodes after Face.
    ASSERT_EQ(animation->m_renderers.size(), 2u);
    // Index 1 is one past the single entry of m_nodeTextures, which is why Hand was found and
    // still had no textures to show.
    EXPECT_EQ(animation->NodeNameToIndexDirectory().at("Hand"), 1);
}

TEST(TextureNamingTest, SequenceNamesByTheirTrailingDigits) {
    using ZeltKit::TextureAnimation::Utilities::NodeParameterUtility;
    using ZeltKit::TextureAnimation::Utilities::RegexUtility;
    using ZeltKit::TextureAnimation::Utilities::TextureAssetFetcher;
    int number = 0;
    EXPECT_TRUE(RegexUtility::TryGetSequenceNumber("eye_012", number));
    EXPECT_EQ(number, 12);
    // A name without digits at its end also sets the number to -1, so the 12 of the call before
    // does not linger.
    EXPECT_FALSE(RegexUtility::TryGetSequenceNumber("eye", number));
    EXPECT_EQ(number, -1);
    EXPECT_EQ(RegexUtility::StringRemoveDigitsFormEnd("mouth3a12"), "mouth3a");
    EXPECT_TRUE(TextureAssetFetcher::IsSequenceImage("Art/Face/eye_03.png", "eye_"));
    EXPECT_FALSE(TextureAssetFetcher::IsSequenceImage("Art/Face/eyebrow_03.png", "eye_"));
    EXPECT_EQ(NodeParameterUtility::CommaDelimitedString("Face", 2), "Face,2");
    E::Test::TestApp app;
    std::string name;
    int id = 0;
    EXPECT_TRUE(NodeParameterUtility::TrySplitNodeParameter("Face,1,x", name, id));
    EXPECT_EQ(name, "Face");
    EXPECT_EQ(id, 1);
    // The second part must be a number. Failure sets the id to -1 instead of leaving the 1 from
    // before.
    EXPECT_FALSE(NodeParameterUtility::TrySplitNodeParameter("Face,one", name, id));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(NodeParameterUtility::SplitMaterialID(""), -1);
}

}  // namespace
}  // namespace Zelt::App::Battle::Effects
