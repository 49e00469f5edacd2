/*
 * Checks the order in which a label's text, font and material change when LocalizeMeshFontEvent
 * reacts to the language. The constructor registers named fonts and one material, Make builds a
 * label around them, and the tests step frames while comparing snapshots from Now and Watch. The
 * point of interest is the state in between: a label with a localized string goes empty while its
 * font is exchanged, so text is not drawn in a font meant for another language.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "core/text/LocalizeMeshFontEvent.h"
#include "engine/assets/Stowage.h"
#include "engine/locale/LocalizedString.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Text.h"

namespace Zelt::App::Testing {
namespace {

using namespace Engine;

struct Shown {
    std::string text;
    std::string font;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "[" << s.text << "|" << s.font << "]";
}

// A label whose font follows the language: "Fonts/ja" and "Fonts/en" are two fonts told apart by name.
class LocalizeMeshFontEventTest : public LanguageFixture {
protected:
    LocalizeMeshFontEventTest() {
        SwitchTo("ja");
        for (const char* name : {"ja", "en"}) {
            auto font = Ui::FontAsset::FixedAdvance(1.0f);
            // Fonts are recognised by address. The builder registered below keeps its own shared
            // pointer to the font, which stops the address from being reused while the builder
            // exists.
            names[font.get()] = name;
            Stowage::RegisterBuilder<FontResource>(std::string("Fonts/") + name,
                                                   [font] { return std::make_shared<FontResource>(font); });
        }
        // Only Japanese gets a material, which leaves the switch to en-US without one.
        Stowage::RegisterBuilder<Material>(
            "Materials/ja", [] { return std::make_shared<Material>(Shader::Find("UI/Default"), "ja"); });
    }

    // Runs after each test of the fixture, so a logged exception fails the test even when the
    // label looked right.
    void TearDown() override { EXPECT_TRUE(app.Log().Lines(LogLevel::Exception).empty()); }

    LocalizeMeshFontEvent& Make(bool withString) {
        node = &SceneNode::CreateUi("Label");
        // The node stays inactive until the references and listeners are in place, so the first
        // font and material updates cannot be sent before anyone is connected.
        node->SetActive(false);
        text = &node->AddComponent<Ui::Text>();
        text->SetText("preset");
        if (withString)
            node->AddComponent<LocalizedStringBinding>().SetReference("UI_TextTable", "Common_Cancel");
        auto& localize = node->AddComponent<LocalizeMeshFontEvent>();
        localize.AssetReference().SetEntry("ja", "Fonts/ja");
        localize.AssetReference().SetEntry("en-US", "Fonts/en");
        localize.LocalizedMaterialReference().SetEntry("ja", "Materials/ja");
        fontConnection =
            localize.OnUpdateAsset().Connect([this](FontResource* font) { text->SetFont(font->Font()); });
        materialConnection = localize.OnUpdateMaterialAsset().Connect([this](Material* material) {
            ++materials;
            materialName = material->Name();
        });
        node->SetActive(true);
        return localize;
    }

    // A font that is not one of the two registered ones, such as the one a new Text starts with,
    // is reported as "default".
    Shown Now() const {
        auto it = names.find(text->Font().get());
        return {text->GetText(), it == names.end() ? "default" : it->second};
    }

    // What the label shows after each frame, repeats dropped.
    std::vector<Shown> Watch(int frames) {
        // The list opens with the state before the first frame, so an expected sequence starts
        // with what the label showed when Watch was called.
        std::vector<Shown> seen{Now()};
        for (int i = 0; i < frames; ++i) {
            app.StepFrames(1);
            // Compares with the last entry only, so a state that comes back after a different one
            // is listed again.
            if (!(Now() == seen.back())) seen.push_back(Now());
        }
        return seen;
    }

    // These point at objects in the scene, so neither they nor Now may be used once the node has
    // been destroyed.
    SceneNode* node = nullptr;
    Ui::Text* text = nullptr;
    std::map<const Ui::FontAsset*, std::string> names;
    Connection fontConnection;
    Connection materialConnection;
    int materials = 0;
    std::string materialName;
};

TEST_F(LocalizeMeshFontEventTest, ANewTextWaitsForItsFontAndTheTextIsEmptyWhileTheFontChanges) {
    Make(true);
    EXPECT_EQ(Now(), (Shown{"キャンセル", "default"}));
    // The text first shows in the default font. When the Japanese font arrives the text is
    // emptied, and it returns a step later in the new font.
    EXPECT_EQ(Watch(4), (std::vector<Shown>{{"キャンセル", "default"}, {"", "ja"}, {"キャンセル", "ja"}}));
    EXPECT_EQ(materials, 1);
    EXPECT_EQ(materialName, "ja");
    auto task = Language::ChangeLanguage("en_US");
    EXPECT_EQ(Watch(6), (std::vector<Shown>{{"キャンセル", "ja"}, {"", "en"}, {"Cancel", "en"}}));
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    // en-US has no material: reported, the previous material stays.
    EXPECT_EQ(app.Log().Lines(LogLevel::Error), (std::vector<std::string>{"Materialが設定されていません"}));
    // Still 1, so the listener was not called for the missing material. It dereferences its
    // argument and could not cope with null.
    EXPECT_EQ(materials, 1);
}

TEST_F(LocalizeMeshFontEventTest, AReplacedReferenceShowsAtOnceInTheCurrentFont) {
    Make(true);
    (void)Watch(4);
    node->GetComponent<LocalizedStringBinding>()->SetReference("UI_TextTable", "Common_Back");
    // The font does not change here, so no empty step is expected and the new text shows without a
    // frame being stepped.
    EXPECT_EQ(Now(), (Shown{"戻る", "ja"}));
}

TEST_F(LocalizeMeshFontEventTest, WithoutAStringTheFontIsSetAtOnce) {
    Make(false);
    // Without a string binding nothing would put an emptied text back, so "preset" has to stay
    // while the font changes.
    EXPECT_EQ(Watch(4), (std::vector<Shown>{{"preset", "default"}, {"preset", "ja"}}));
}

TEST_F(LocalizeMeshFontEventTest, AnUnsetMaterialIsNeverReported) {
    node = &SceneNode::CreateUi("Plain");
    text = &node->AddComponent<Ui::Text>();
    auto& localize = node->AddComponent<LocalizeMeshFontEvent>();
    // No material entry is set for any language, unlike in Make, where Japanese has one. Only a
    // reference that is partly filled leads to the error message.
    localize.AssetReference().SetEntry("ja", "Fonts/ja");
    app.StepFrames(3);
    SwitchTo("en_US");
    app.StepFrames(3);
    EXPECT_TRUE(app.Log().Lines(LogLevel::Error).empty());
}

TEST_F(LocalizeMeshFontEventTest, DestroyingTheLabelDuringTheSwitchEndsItQuietly) {
    Make(true);
    // Stops in the middle of the change, when the font is in but the text is still empty.
    // Destroying the node now leaves the return of the text outstanding, and the following frames
    // must cope with that.
    app.StepUntil([&] { return Now().font == "ja"; }, 5);
    ASSERT_EQ(Now(), (Shown{"", "ja"}));
    Destroy(*node);
    app.StepFrames(3);
    EXPECT_TRUE(app.Log().Lines(LogLevel::Error).empty());
    EXPECT_TRUE(app.Log().Lines(LogLevel::Exception).empty());
}

}  // namespace
}  // namespace Zelt::App::Testing
