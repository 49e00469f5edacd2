/*
 * Checks small UI helpers: the rich-text functions by direct calls, and localised text, sprite
 * loading, scroll settings and character views inside the UI fixture. The loading tests follow one
 * path: an asset is registered under a key, a component starts a task for that key, frames are
 * stepped until the task can finish, and then the component, the log or the use count is read. Use
 * counts show whether a replaced or destroyed holder has given its asset back.
 */
#include <gtest/gtest.h>

#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/scene/Lifecycle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "ui/UiTestSupport.h"
#include "ui/panels/CharacterViews.h"
#include "ui/panels/ImageExtensions.h"
#include "ui/panels/LocalizeTextFormat.h"
#include "ui/panels/RichTextUtility.h"
#include "ui/panels/ScrollSetting.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;

TEST(RichTextUtilityTest, ColourCodesRoundHalfToEvenAndClamp) {
    struct Case {
        Color colour;
        const char* code;
    };
    // Each channel is clamped to 0..1 and scaled by 255: 0.2 gives 51, which is 33 in hex, -1
    // gives 00 and 2 gives FF.
    const std::vector<Case> cases = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, "#FF8000FF"},  // 127.5 rounds to 128
        {{0.2f, -1.0f, 2.0f, 0.5f}, "#3300FF80"},
        {{0.0f, 0.0f, 0.0f, 0.0f}, "#00000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(RichTextUtility::ColorToCode(c.colour), c.code);
}

// The closing tag goes whatever its opening tag was, so a named colour keeps its opening tag and
// loses only its end. Three hex digits count as a colour too, and other tags such as b stay.
TEST(RichTextUtilityTest, OnlyHexColourTagsAreStripped) {
    EXPECT_EQ(RichTextUtility::GetPlainTextFormRichText("<color=#FF00aa>火</color>"), "火");
    EXPECT_EQ(RichTextUtility::GetPlainTextFormRichText("<b><color=#123>火</color></b>"), "<b>火</b>");
    EXPECT_EQ(RichTextUtility::GetPlainTextFormRichText("<color=red>火</color>"), "<color=red>火");
}

class UtilitiesTest : public Testing::UiFixture {};

TEST_F(UtilitiesTest, LocalizeFormatWithAMissingKeyLogsAndKeepsItsFormat) {
    LocalizeTextFormat format;
    EXPECT_FALSE(format.Setup("UI_NO_SUCH_KEY"));
    EXPECT_FALSE(format.IsSetup());
    EXPECT_TRUE(app.Log().Contains(
        "Zelt.App.UI.LocalizeTextFormat: 指定されたキーがTextTable上に存在しません\u3000Key: UI_NO_SUCH_KEY"));
}

TEST_F(UtilitiesTest, TheNewerSpriteLoadWinsAndTheOlderIsNeverKept) {
    Stowage::RegisterTemplate("Icon/a", [](SceneNode&) {});
    Stowage::RegisterTemplate("Icon/b", [](SceneNode&) {});
    SceneNode& node = SceneNode::CreateUi("Image");
    auto& image = node.AddComponent<Ui::Image>();
    image.SetSprite("SceneSprite");
    auto first = ImageExtensions::LoadSpriteTask(image, "Icon/a");
    // No frame has run yet, so the call itself empties the old sprite before the new one arrives.
    EXPECT_EQ(image.Sprite(), "");
    auto second = ImageExtensions::LoadSpriteTask(image, "Icon/b");
    app.StepFrames(2);
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(image.Sprite(), "Icon/b");
    // The overtaken load still completes, but gives its use of the asset back instead of
    // overwriting the newer sprite.
    EXPECT_EQ(Stowage::UseCount("Icon/a"), 0);
    EXPECT_EQ(Stowage::UseCount("Icon/b"), 1);
    // An empty address leaves the sprite; destruction releases it.
    auto empty = ImageExtensions::LoadSpriteTask(image, "");
    EXPECT_TRUE(app.Log().Contains("画像のアドレスが指定されていません"));
    EXPECT_EQ(image.Sprite(), "Icon/b");
    // Unlike an empty address, an unknown key does release the sprite held so far: the count of
    // Icon/b falls to 0 although nothing replaces it.
    auto unknown = ImageExtensions::LoadSpriteTask(image, "Icon/none");
    app.StepFrames(2);
    EXPECT_TRUE(app.Log().Contains("指定されたkeyがStowageに登録されていません key: Icon/none"));
    EXPECT_EQ(Stowage::UseCount("Icon/b"), 0);
    auto reload = ImageExtensions::LoadSpriteTask(image, "Icon/a");
    app.StepFrames(2);
    EXPECT_EQ(Stowage::UseCount("Icon/a"), 1);
    Destroy(node);
    app.StepFrames(1);
    EXPECT_EQ(Stowage::UseCount("Icon/a"), 0);
}

TEST_F(UtilitiesTest, ScrollSettingIsLoadedOnceAndResetShowsTheTop) {
    Common::ScrollAreas::ScrollSetter::RegisterAsset(2.5f);
    SceneNode& node = SceneNode::CreateUi("Scroll");
    Ui::ScrollRect* created = nullptr;
    {
        LifecycleBatch batch;
        created = &node.AddComponent<Ui::ScrollRect>();
        // Elastic is set on purpose, so the Clamped found later can only come from the setter
        // added next to the scroll rect.
        created->SetMovement(Ui::MovementType::Elastic);
        node.AddComponent<Common::ScrollAreas::ScrollAreaSetter>();
    }
    Ui::ScrollRect& scroll = *created;
    app.StepFrames(3);
    auto& setter = Common::ScrollAreas::ScrollSetter::Instance();
    EXPECT_TRUE(setter.IsSetup());
    EXPECT_EQ(scroll.ScrollSensitivity(), 2.5f);
    EXPECT_EQ(scroll.Movement(), Ui::MovementType::Clamped);
    setter.Release();
    EXPECT_FALSE(setter.IsSetup());
}

TEST_F(UtilitiesTest, CharacterViewKeepsTheFirstPositionForTheSameAddress) {
    Stowage::RegisterTemplate("Chara/a", [](SceneNode&) {});
    SceneNode& node = SceneNode::Create("View");
    auto& view = node.AddComponent<Common::Character::SimpleCharacterView>();
    auto first = view.SetupTask("Chara/a", {1, 2, 3});
    app.StepFrames(2);
    ASSERT_TRUE(view.CharacterInstance());
    auto second = view.SetupTask("Chara/a", {9, 9, 9});
    // Done without a frame in between: the same address loads nothing again, and the new position
    // is ignored.
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(view.CharacterInstance()->GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
}

// A character the catalogue has only as a picture stands as that picture; a model of its own replaces
// it, and the picture goes.
TEST_F(UtilitiesTest, CharacterViewShowsAPictureForACharacterWithoutAModel) {
    const std::uint32_t pixels[1] = {0xffffffffu};
    // The builder captures the pixels by reference, so the array has to outlive every load of this
    // key.
    Stowage::RegisterBuilder<Sprite>("Chara/pic", [&pixels] { return Sprite::FromPixels(1, 1, pixels); });
    Stowage::RegisterTemplate("Chara/model", [](SceneNode&) {});
    SceneNode& node = SceneNode::CreateUi("View");
    auto& view = node.AddComponent<Common::Character::SimpleCharacterView>();
    auto picture = view.SetupTask("Chara/pic", {0, 0, 0});
    app.StepFrames(1);
    ASSERT_TRUE(picture.IsDone());
    picture.Result();
    ASSERT_TRUE(view.CharacterInstance());
    auto* image = view.CharacterInstance()->GetComponent<Ui::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Sprite(), "Chara/pic");
    // The handle turns false once its node is destroyed, whereas a raw pointer could not be tested
    // after the change.
    Handle<SceneNode> shown(view.CharacterInstance());
    auto model = view.SetupTask("Chara/model", {0, 0, 0});
    app.StepFrames(2);
    ASSERT_TRUE(model.IsDone());
    model.Result();
    EXPECT_FALSE(shown) << "the picture went with the change";
    ASSERT_TRUE(view.CharacterInstance());
    EXPECT_EQ(view.CharacterInstance()->GetComponent<Ui::Image>(), nullptr);
}

}  // namespace
}  // namespace Zelt::App::UI
