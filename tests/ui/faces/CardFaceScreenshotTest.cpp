// The card face drawn offscreen, checked at chosen pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/ui/RectMath.h"
#include "ui/faces/FaceTestSupport.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;
using Testing::CardSpec;
using Type = Mst::Class::CardAbility::CardAbilityType;
using Life = Mst::Class::CardAbility::CardAbilityLife;

// Alpha is not compared. Each colour channel must differ by less than 0.02, about 5 steps of 255,
// which leaves room for rounding to 8 bits.
bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
}

class CardFaceScreenshotTest : public Testing::FaceFixture {};

TEST_F(CardFaceScreenshotTest, FrameAndCostBadgeAreWhereTheyBelong) {
    world.abilities = {{"dmg6", Type::Damage, Life::InValid, "6"}};
    world.cards = {CardSpec{"card_slash", Mst::Class::Card::CardCategory::Attack, 2, {{1, "dmg6", "斬撃", "6ダメージ"}}},
                   CardSpec{"card_ward", Mst::Class::Card::CardCategory::Spell, 1, {{1, "dmg6", "守り", "守る"}}}};
    Publish();
    auto& face = Instantiate<CommonCardUIImage>(FaceTemplates::k_cardFaceKey);
    SoftwareRenderer renderer;
    const Vector2 size = renderer.TargetSize();

    // Screen points (origin bottom-left) to surface pixels (origin top-left).
    auto pixel = [&](Vector2 screen) {
        // The extra 1 keeps the flipped row inside the surface: with a height of 1080, screen y 0
        // reads row 1079, where size.y - y alone would give 1080, one past the end.
        return renderer.GetPixel(static_cast<int>(screen.x), static_cast<int>(size.y - screen.y - 1));
    };
    auto frameEdge = [&] {
        Rect r = Ui::RectMath::ScreenRect(*face.GetNode().GetRectTransform());
        return Vector2{r.x + 4, r.y + r.height * 0.5f};  // left border, beside the texts
    };
    auto badge = [&] {
        auto* cost = face.GetNode().GetComponentInChildren<ClipPlayer>(IncludeInactive::Yes);
        Rect r = Ui::RectMath::ScreenRect(*cost->GetNode().GetRectTransform());
        return Vector2{r.x + 3, r.y + 3};  // the badge's corner, clear of the digit
    };

    struct Case {
        const char* card;
        Color frame;
    };
    // The indices rely on the order of DefaultFrames(); reordering that list changes which colours
    // the cases expect.
    const Color attack2 = FaceTemplates::DefaultFrames()[1].color;  // attack, rarity 2
    const Color spell1 = FaceTemplates::DefaultFrames()[3].color;   // spell, rarity 1
    for (const Case& c : {Case{"card_slash", attack2}, Case{"card_ward", spell1}}) {
        SCOPED_TRACE(c.card);
        Await(face.SetupTask(std::make_shared<Save::Parameter::CardData>(c.card)));
        // This has to follow every SetupTask, since setting up a known card enables the picture
        // again. The frame step and the draw come next, so that the pixels read below belong to
        // this card and not to the one before.
        face.RawImage()->SetEnabled(false);  // the test pictures are no textures
        app.StepFrames(1);
        renderer.Draw();
        EXPECT_TRUE(Near(pixel(frameEdge()), c.frame));
        EXPECT_TRUE(Near(pixel(badge()), Color{0.95f, 0.80f, 0.25f, 1}));
    }
    // Outside the card: the clear background.
    Rect r = Ui::RectMath::ScreenRect(*face.GetNode().GetRectTransform());
    // The loop ended on card_ward, so spell1 is the frame now on screen. A frame drawn 20 pixels
    // past the card's left edge would match it here.
    EXPECT_FALSE(Near(pixel({r.x - 20, r.y + r.height * 0.5f}), spell1));
}

}  // namespace
}  // namespace Zelt::App::UI
