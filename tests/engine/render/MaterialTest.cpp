/*
 * Checks materials and the values a renderer draws with. A shader is looked up in a static
 * registry, a material holds typed properties and keywords for it, and a property block overrides
 * values per renderer or per slot. Renderers hold shared materials until someone asks for their
 * own, at which point copies take the place of the shared ones. The tests follow that ownership
 * closely, because writing to a copy must not reach the original. Loading from JSON, baking a quad
 * and the fog formula are checked alongside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/assets/Stowage.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedRenderer.h"
#include "engine/render/SpriteView.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {
namespace {

// Makes the smallest possible texture. The tests compare textures by pointer, so what counts is
// that each call gives a new object.
std::shared_ptr<Texture> Pixel(std::uint32_t rgba) {
    const std::uint32_t pixels[1] = {rgba};
    return Texture::FromPixels(1, 1, pixels);
}

std::shared_ptr<Material> MakeMaterial(const std::string& name = "Base") {
    return std::make_shared<Material>(Shader::Find(Shader::kSpritesDefault), name);
}

TEST(Shader, FindsBuiltInsAndRegisteredNamesOnly) {
    for (const char* name : {Shader::kSpritesDefault, Shader::kUiDefault, Shader::kOutlineAura}) {
        ASSERT_NE(Shader::Find(name), nullptr) << name;
        EXPECT_EQ(Shader::Find(name)->Name(), name);
    }
    // Find does not create what it misses. The registry is static, so this name has to stay
    // unregistered by any test in the same process.
    EXPECT_EQ(Shader::Find("Test/NeverRegistered"), nullptr);
    const Shader& made = Shader::Register("Test/Registered");
    // Compares addresses, not names: a second registration must return the same object, since
    // materials hold pointers to it.
    EXPECT_EQ(&Shader::Register("Test/Registered"), &made);  // idempotent
    EXPECT_EQ(Shader::Find("Test/Registered"), &made);
    EXPECT_THROW(Shader::Register(""), ArgumentError);
}

TEST(Shader, PropertyIdsAreStablePerNameAndDistinct) {
    const int a = Shader::PropertyToID("_CircleMaskSize");
    EXPECT_EQ(Shader::PropertyToID("_CircleMaskSize"), a);
    EXPECT_NE(Shader::PropertyToID("_circlemasksize"), a);  // case-sensitive
    EXPECT_EQ(Shader::PropertyName(a), "_CircleMaskSize");
    // An unknown id gives an empty name rather than an exception.
    EXPECT_EQ(Shader::PropertyName(-1), "");
}

TEST(Material, PropertiesRoundTripByNameAndIdPerType) {
    Material m(Shader::Find(Shader::kSpritesDefault), "M");
    Matrix4 matrix = Matrix4::Identity();
    // Row 0, column 3 is zero in the identity, so finding 7 there shows that this very matrix was
    // stored.
    matrix(0, 3) = 7.0f;
    auto texture = Pixel(0xFF0000FF);
    m.SetFloat("_Amount", 0.25f);
    m.SetInt(Shader::PropertyToID("_Cull"), 2);
    m.SetColor("_BackFaceColor", Color(0.1f, 0.2f, 0.3f, 0.4f));
    m.SetVector(Shader::PropertyToID("_MaskHeightRange"), Vector4{1, 2, 0, 0.2f});
    m.SetMatrix("_Matrix", matrix);
    m.SetTexture("_ShadowColorMap", texture);

    // The values are read the opposite way from how they were set, by id after name and by name
    // after id, which shows that both reach the same entry.
    EXPECT_EQ(m.GetFloat(Shader::PropertyToID("_Amount")), 0.25f);
    EXPECT_EQ(m.GetInt("_Cull"), 2);
    EXPECT_EQ(m.GetColor(Shader::PropertyToID("_BackFaceColor")), Color(0.1f, 0.2f, 0.3f, 0.4f));
    const Vector4 range = m.GetVector("_MaskHeightRange");
    EXPECT_EQ(range.x, 1.0f);
    EXPECT_EQ(range.w, 0.2f);
    EXPECT_EQ(m.GetMatrix("_Matrix")(0, 3), 7.0f);
    EXPECT_EQ(m.GetTexture("_ShadowColorMap"), texture);

    // Typed tests: ints count as floats, vectors as colours; nothing else crosses.
    EXPECT_TRUE(m.HasInt("_Cull"));
    EXPECT_TRUE(m.HasFloat("_Cull"));
    EXPECT_FALSE(m.HasInt("_Amount"));
    EXPECT_TRUE(m.HasColor("_MaskHeightRange"));
    EXPECT_FALSE(m.HasTexture("_Amount"));
    EXPECT_TRUE(m.HasMatrix("_Matrix"));
    EXPECT_EQ(m.GetFloat("_Cull"), 2.0f);
    EXPECT_EQ(m.GetColor("_MaskHeightRange"), Color(1, 2, 0, 0.2f));

    // Absent properties read as the documented defaults.
    EXPECT_FALSE(m.HasProperty("_Missing"));
    EXPECT_EQ(m.GetFloat("_Missing"), 0.0f);
    EXPECT_EQ(m.GetInt("_Missing"), 0);
    EXPECT_EQ(m.GetColor("_Missing"), Color::Clear());
    // A missing matrix reads as the identity, not as zeros; a diagonal element tells the two
    // apart.
    EXPECT_EQ(m.GetMatrix("_Missing")(1, 1), 1.0f);
    EXPECT_EQ(m.GetTexture("_Missing"), nullptr);
    // A property changes type when set again.
    m.SetFloat("_Cull", 0.5f);
    // The float replaces the int under that name instead of standing beside it, so the old 2 is
    // gone.
    EXPECT_FALSE(m.HasInt("_Cull"));
    EXPECT_EQ(m.GetInt("_Cull"), 0);
}

TEST(Material, MainColorAndTextureFallBackInOrder) {
    Material m(Shader::Find(Shader::kSpritesDefault), "M");
    EXPECT_EQ(m.MainColor(), Color::White());
    EXPECT_EQ(m.MainTexture(), nullptr);
    m.SetColor("_BaseColor", Color::Red());
    auto base = Pixel(0x00FF00FF), main = Pixel(0x0000FFFF);
    m.SetTexture("_BaseMap", base);
    // Only the fallback names are set so far, so these are used. Once _Color and the main texture
    // are set they win, although the fallback values are still there.
    EXPECT_EQ(m.MainColor(), Color::Red());
    EXPECT_EQ(m.MainTexture(), base);
    m.SetColor("_Color", Color::Blue());
    m.SetMainTexture(main);
    EXPECT_EQ(m.MainColor(), Color::Blue());
    EXPECT_EQ(m.MainTexture(), main);
}

TEST(Material, CopiesAreIndependentInstances) {
    auto original = MakeMaterial("Card");
    original->SetFloat("_CircleSize", 1.0f);
    original->EnableKeyword("_MASK_THRESHOLD");
    // The copy takes over properties and keywords but points to the same shader. The changes below
    // go both ways, altering a value, removing a keyword and adding a property, and none may show
    // in the original.
    Material copy(*original);
    EXPECT_EQ(copy.Name(), "Card (Instance)");
    EXPECT_EQ(copy.GetShader(), original->GetShader());
    EXPECT_EQ(copy.GetFloat("_CircleSize"), 1.0f);
    EXPECT_TRUE(copy.IsKeywordEnabled("_MASK_THRESHOLD"));
    copy.SetFloat("_CircleSize", 0.5f);
    copy.DisableKeyword("_MASK_THRESHOLD");
    copy.SetColor("_Color", Color::Red());
    EXPECT_EQ(original->GetFloat("_CircleSize"), 1.0f);
    EXPECT_TRUE(original->IsKeywordEnabled("_MASK_THRESHOLD"));
    EXPECT_FALSE(original->HasProperty("_Color"));
    // The suffix is added at every copy and not merged, so a name shows how many copies deep a
    // material is.
    EXPECT_EQ(Material(copy).Name(), "Card (Instance) (Instance)");
    EXPECT_THROW(Material(nullptr), ArgumentError);
}

TEST(Material, KeywordsKeepTheirFirstEnablingOrder) {
    auto m = MakeMaterial();
    m->EnableKeyword("_B");
    m->EnableKeyword("_A");
    // Enabling again does not move the keyword to the end; _B stays ahead of _A.
    m->EnableKeyword("_B");
    EXPECT_EQ(m->ShaderKeywords(), (std::vector<std::string>{"_B", "_A"}));
    m->DisableKeyword("_B");
    // Disabling a keyword that was not enabled does nothing and does not throw.
    m->DisableKeyword("_Never");
    EXPECT_FALSE(m->IsKeywordEnabled("_B"));
    EXPECT_EQ(m->ShaderKeywords(), (std::vector<std::string>{"_A"}));
}

TEST(Material, ReadsJson) {
    // The JSON form of a value decides its type: a whole number is an int, a fraction a float,
    // four numbers a vector, sixteen a matrix, and a string or null a texture or colour by what it
    // holds. The second argument is the key, which becomes the name when the JSON gives none.
    auto m = Material::FromJson(R"({"shader":"Test/FromJson","keywords":["_K"],
        "properties":{"_Color":"#FF000080","_BaseColor":{"r":0.5,"g":0.25},"_MainTex":"Pictures/a.png",
                      "_BaseMap":null,"_Cull":2,"_Amount":0.5,"_Range":[1,2,3,4],
                      "_M":[1,0,0,0, 0,1,0,0, 0,0,1,0, 5,6,7,1]}})",
                                "Materials/Card");
    EXPECT_EQ(m->Name(), "Materials/Card");
    ASSERT_NE(m->GetShader(), nullptr);
    // The shader name was not registered by this test beforehand; loading the material did it.
    EXPECT_EQ(Shader::Find("Test/FromJson"), m->GetShader());  // content brings its shaders
    EXPECT_TRUE(m->IsKeywordEnabled("_K"));
    // The last two hex digits are alpha: 0x80 is 128, so 128/255 and not exactly one half.
    EXPECT_EQ(m->GetColor("_Color"), Color(1, 0, 0, 128.0f / 255.0f));
    // Blue and alpha are absent from the object and default to 1.
    EXPECT_EQ(m->GetColor("_BaseColor"), Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(m->MainTextureKey(), "Pictures/a.png");
    EXPECT_EQ(m->MainTexture(), nullptr);  // loaded when drawn
    // A null texture still counts as a present property, unlike one that was never named.
    EXPECT_TRUE(m->HasTexture("_BaseMap"));
    EXPECT_TRUE(m->HasInt("_Cull"));
    EXPECT_EQ(m->GetInt("_Cull"), 2);
    EXPECT_FALSE(m->HasInt("_Amount"));
    EXPECT_EQ(m->GetFloat("_Amount"), 0.5f);
    EXPECT_EQ(m->GetVector("_Range").z, 3.0f);
    // The sixteen numbers are given column by column: row 1, column 3 is index 3 × 4 + 1 = 13,
    // which holds 6.
    EXPECT_EQ(m->GetMatrix("_M")(1, 3), 6.0f);
    EXPECT_EQ(Material::FromJson(R"({"shader":"UI/Default","name":"Named"})", "k")->Name(), "Named");
}

TEST(Material, BrokenJsonIsAFormatError) {
    // Nearly all of these are valid JSON with one thing wrong: a missing, empty or wrongly typed
    // field, a bad colour, an array of the wrong length, or a value kind that has no property
    // type. The last number does not fit a 32-bit int and must be refused, not cut down.
    const char* cases[] = {
        "not json",
        "[1]",
        R"({"properties":{}})",
        R"({"shader":""})",
        R"({"shader":3})",
        R"({"shader":"UI/Default","name":1})",
        R"({"shader":"UI/Default","keywords":"_A"})",
        R"({"shader":"UI/Default","keywords":[1]})",
        R"({"shader":"UI/Default","properties":[]})",
        R"({"shader":"UI/Default","properties":{"_Color":"#nope"}})",
        R"({"shader":"UI/Default","properties":{"_Color":{"r":"x"}}})",
        R"({"shader":"UI/Default","properties":{"_Color":{"red":1}}})",
        R"({"shader":"UI/Default","properties":{"_V":[1,2,3]}})",
        R"({"shader":"UI/Default","properties":{"_V":[1,2,3,"x"]}})",
        R"({"shader":"UI/Default","properties":{"_B":true}})",
        R"({"shader":"UI/Default","properties":{"_I":99999999999}})",
    };
    for (const char* text : cases) EXPECT_THROW(Material::FromJson(text, "m"), FormatError) << text;
}

TEST(Material, IsACatalogueTypeWithThePictures) {
    TestApp app;
    // Registration comes before the type name is asked for.
    RenderAssets::EnsureRegistered();
    EXPECT_EQ(Stowage::TypeName<Material>(), "Material");
}

TEST(PropertyBlock, HoldsTypedValuesUntilCleared) {
    PropertyBlock block;
    EXPECT_TRUE(block.IsEmpty());
    block.SetFloat("_Amount", 1.0f);
    // The block takes names and ids just as a material does, and a value set by id is found by
    // name.
    block.SetColor(Shader::PropertyToID("_Color"), Color::Red());
    EXPECT_FALSE(block.IsEmpty());
    EXPECT_TRUE(block.HasProperty("_Amount"));
    EXPECT_EQ(block.GetColor("_Color"), Color::Red());
    block.Clear();
    EXPECT_TRUE(block.IsEmpty());
    EXPECT_FALSE(block.HasProperty("_Amount"));
}

class RenderComponentTest : public ::testing::Test {
protected:
    // Must stay above view, whose initialiser creates a node in the app: members are built in the
    // order they are declared.
    TestApp app;
    SpriteView& view = SceneNode::Create("Model").AddComponent<SpriteView>();
};

TEST_F(RenderComponentTest, InstancesAreMadeOnceAndDroppedWhenSharedMaterialsAreAssigned) {
    auto a = MakeMaterial("A"), b = MakeMaterial("B");
    EXPECT_EQ(view.Material(), nullptr);
    EXPECT_TRUE(view.Materials().empty());
    view.SetSharedMaterials({a, nullptr, b});
    EXPECT_EQ(view.SharedMaterial(), a);
    // This call has a side effect: it makes the copies and puts them in the renderer's slots, as
    // the SharedMaterials check below shows.
    const auto instances = view.Materials();
    ASSERT_EQ(instances.size(), 3u);
    EXPECT_NE(instances[0], a);
    EXPECT_EQ(instances[0]->Name(), "A (Instance)");
    EXPECT_EQ(instances[1], nullptr);  // an empty slot stays empty
    EXPECT_EQ(instances[2]->Name(), "B (Instance)");
    EXPECT_EQ(view.Materials(), instances);  // made once
    EXPECT_EQ(view.Material(), instances[0]);
    EXPECT_EQ(view.SharedMaterials(), instances);  // the renderer now uses its own copies
    instances[0]->SetFloat("_Amount", 0.5f);
    EXPECT_FALSE(a->HasProperty("_Amount"));
    // Assigning again drops the copies; the next access makes fresh ones.
    view.SetSharedMaterial(a);
    // Assigning one material also shortens the list from three slots to one.
    EXPECT_EQ(view.SharedMaterials(), (std::vector<std::shared_ptr<Material>>{a}));
    auto fresh = view.Material();
    // The old copy is still held by the local vector, so the new one cannot happen to get the same
    // address.
    EXPECT_NE(fresh, instances[0]);
    EXPECT_FALSE(fresh->HasProperty("_Amount"));
}

TEST_F(RenderComponentTest, SlotBlocksReplaceTheRendererBlockForTheirSlot) {
    EXPECT_FALSE(view.HasPropertyBlock());
    EXPECT_EQ(view.EffectiveBlock(0), nullptr);
    PropertyBlock block;
    block.SetFloat("_MaskThreshold", 0.8f);
    view.SetPropertyBlock(block);
    // Clearing the local block after handing it over must not touch the renderer, which still
    // reads 0.8 below.
    block.Clear();
    block.SetFloat("_Amount", 0.5f);
    view.SetPropertyBlock(block, 1);
    block.SetFloat("_Amount", 9.0f);  // the renderer keeps a copy
    EXPECT_TRUE(view.HasPropertyBlock());

    PropertyBlock read;
    view.GetPropertyBlock(read);
    EXPECT_EQ(read.GetFloat("_MaskThreshold"), 0.8f);
    EXPECT_FALSE(read.HasProperty("_Amount"));
    // The block passed in is overwritten, not added to: the threshold from the previous read is
    // gone. Slot 2 has no block of its own, so reading it empties the target instead of giving the
    // renderer's block.
    view.GetPropertyBlock(read, 1);
    EXPECT_EQ(read.GetFloat("_Amount"), 0.5f);
    EXPECT_FALSE(read.HasProperty("_MaskThreshold"));
    view.GetPropertyBlock(read, 2);
    EXPECT_TRUE(read.IsEmpty());
    ASSERT_NE(view.EffectiveBlock(0), nullptr);
    // Slot 0 has no block, so the renderer's block applies to it. Slot 1 uses its own block alone;
    // the two are not merged.
    EXPECT_TRUE(view.EffectiveBlock(0)->HasProperty("_MaskThreshold"));
    EXPECT_TRUE(view.EffectiveBlock(1)->HasProperty("_Amount"));
    EXPECT_FALSE(view.EffectiveBlock(1)->HasProperty("_MaskThreshold"));
    // Empty blocks remove.
    view.SetPropertyBlock(PropertyBlock{});
    // The renderer's block is gone, but the one on slot 1 still counts, so both have to be removed
    // before this turns false.
    EXPECT_TRUE(view.HasPropertyBlock());
    view.SetPropertyBlock(PropertyBlock{}, 1);
    EXPECT_FALSE(view.HasPropertyBlock());
    EXPECT_THROW(view.SetPropertyBlock(block, -1), ArgumentOutOfRangeError);
}

TEST_F(RenderComponentTest, ACopiedRendererSharesMaterialsAndCopiesBlocks) {
    auto a = MakeMaterial("A");
    view.SetSharedMaterial(a);
    // Asking for the material makes the copy before the clone is taken, so the clone inherits that
    // copy and not a.
    auto own = view.Material();
    PropertyBlock block;
    block.SetFloat("_Amount", 1.0f);
    view.SetPropertyBlock(block);
    view.SetSortingOrder(4);
    SceneNode& copy = view.GetNode().Clone();
    auto* copied = copy.GetComponent<SpriteView>();
    ASSERT_NE(copied, nullptr);
    // Has to be checked before the next line, because calling Material() on the clone replaces
    // what it shares.
    EXPECT_EQ(copied->SharedMaterial(), own);
    EXPECT_NE(copied->Material(), own);  // its own copy, made from what it shares
    EXPECT_EQ(view.Material(), own);
    EXPECT_TRUE(copied->HasPropertyBlock());
    EXPECT_EQ(copied->SortingOrder(), 4);
}

TEST(SkinnedRenderer, BakesAQuadOfItsSizeInLocalSpace) {
    TestApp app;
    auto& skinned = SceneNode::Create("Body").AddComponent<SkinnedRenderer>();
    skinned.SetSize({2.0f, 1.6f});
    Mesh mesh;
    // One stray vertex is put in first, so the count of four shows that baking replaces the old
    // content.
    mesh.vertices = {{9, 9, 9}};
    skinned.BakeMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // The quad is centred on the origin, so a size of 2 × 1.6 gives corners at ±1 and ±0.8. Vertex
    // 0 is the bottom left and vertex 2 the top right, and both triangles share the diagonal
    // between them.
    EXPECT_EQ(mesh.vertices[0].x, -1.0f);
    EXPECT_EQ(mesh.vertices[0].y, -0.8f);
    EXPECT_EQ(mesh.vertices[2].x, 1.0f);
    EXPECT_EQ(mesh.vertices[2].y, 0.8f);
    EXPECT_EQ(mesh.uv.size(), 4u);
    EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_THROW(skinned.SetSize({-1.0f, 1.0f}), ArgumentOutOfRangeError);
}

TEST(RenderSettings, FogFactorFollowsTheMode) {
    // The settings are static, so they are reset first in case another test left fog on, and again
    // at the end.
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::FogFactor(1000.0f), 1.0f);  // off
    RenderSettings::SetFog(true);
    RenderSettings::SetFogStartDistance(10.0f);
    RenderSettings::SetFogEndDistance(30.0f);
    RenderSettings::SetFogDensity(0.1f);
    struct Case {
        FogMode mode;
        float distance;
        float factor;
    };
    // The factor is the share of the scene that stays visible. Linear gives (30 - 20) / (30 - 10)
    // = 0.5 at 20. The raw values 1.25 at 5 and -0.5 at 40 are clamped to 1 and 0. Exponential
    // uses density × distance, 0.1 × 10 = 1, so e^-1. The squared mode uses (0.1 × 20)² = 4, so
    // e^-4.
    const Case cases[] = {
        {FogMode::Linear, 5.0f, 1.0f},   {FogMode::Linear, 20.0f, 0.5f},
        {FogMode::Linear, 40.0f, 0.0f},  {FogMode::Exponential, 10.0f, std::exp(-1.0f)},
        {FogMode::ExponentialSquared, 20.0f, std::exp(-4.0f)},
    };
    for (const Case& c : cases) {
        RenderSettings::SetFogMode(c.mode);
        EXPECT_NEAR(RenderSettings::FogFactor(c.distance), c.factor, 1e-6f) << static_cast<int>(c.mode) << " " << c.distance;
    }
    RenderSettings::Reset();
    EXPECT_FALSE(RenderSettings::Fog());
    // The loop left the squared mode set, so finding Linear shows that the reset restores the mode
    // as well as the switch.
    EXPECT_EQ(RenderSettings::GetFogMode(), FogMode::Linear);
}

}  // namespace
}  // namespace Zelt::Engine::Test
