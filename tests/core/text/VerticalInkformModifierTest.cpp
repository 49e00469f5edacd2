#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/text/VerticalInkformModifier.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"

namespace Zelt::UI {
namespace {

using namespace Engine;

// One line of text whose glyphs are cells of side 1 (the fixed font at size 1), the line's top at y = 0.
class VerticalInkformModifierTest : public Test::UiTest {
protected:
    std::vector<Ui::GlyphQuad> Build(const std::string& source, bool vertical = true) {
        SceneNode& node = Box("Vertical", *canvas, Rect(0, 0, 20, 10));
        node.GetRectTransform()->SetPivot({0, 1});
        auto& text = node.AddComponent<Ui::Text>();
        text.SetFont(Ui::FontAsset::FixedAdvance(1.0f));
        text.SetFontSize(1.0f);
        text.SetText(source);
        if (vertical) node.AddComponent<VerticalInkformModifier>();
        return text.BuildGlyphs();
    }

    static Vector2 Centre(const Ui::GlyphQuad& q) {
        return {(q.corners[1].x + q.corners[3].x) / 2.0f, (q.corners[1].y + q.corners[3].y) / 2.0f};
    }
};

TEST_F(VerticalInkformModifierTest, HalfWidthBracketsAndDashesStayAsLaidOut) {
    for (const char* source : {"Ab1 ?", "「…」←―"}) {
        const auto plain = Build(source, false);
        const auto turned = Build(source);
        ASSERT_EQ(plain.size(), turned.size());
        for (std::size_t i = 0; i < plain.size(); ++i)
            EXPECT_EQ(plain[i].corners, turned[i].corners) << source << i;
    }
}

TEST_F(VerticalInkformModifierTest, FullWidthGlyphsTurnAboutTheirCellAndTheLongVowelMirrors) {
    const auto plain = Build("字ー", false);
    const auto turned = Build("字ー");
    ASSERT_EQ(turned.size(), 2u);
    // The cell of 字: x 0..1, y -1..0, centre (0.5, -0.5). A quarter turn counter-clockwise takes
    // bottom-left, top-left, top-right, bottom-right to bottom-right, bottom-left, top-left, top-right.
    const std::array<Vector2, 4> kanji{Vector2{1, -1}, Vector2{0, -1}, Vector2{0, 0}, Vector2{1, 0}};
    EXPECT_EQ(turned[0].corners, kanji);
    // ー in the next cell flips top to bottom: bottom corners swap with top ones.
    const auto& p = plain[1].corners;
    const std::array<Vector2, 4> mirrored{p[1], p[0], p[3], p[2]};
    EXPECT_EQ(turned[1].corners, mirrored);
    EXPECT_TRUE(app.Log().Contains("VerticalInkformModifier.ModifyMesh:"));
}

TEST_F(VerticalInkformModifierTest, SmallKanaTurnAboutTheirOwnCentreAndShift) {
    const auto plain = Build("あゃ", false);
    const auto turned = Build("あゃ");
    const auto& q = plain[1];
    const float w = q.corners[2].x - q.corners[0].x;
    const float h = q.corners[2].y - q.corners[0].y;
    const Vector2 cursor{q.corners[0].x, 0.0f};
    // Defaults: padding 1, spacing 1, one unit per pixel.
    EXPECT_EQ(Centre(turned[1]), (Vector2{cursor.x + w / 2.0f - 0.5f, cursor.y - h / 2.0f + 1.0f}));
    // Turned, not mirrored: the old bottom-left corner becomes the bottom-right one.
    const Vector2 c = Centre(turned[1]);
    EXPECT_EQ(turned[1].corners[0], (Vector2{c.x + h / 2.0f, c.y - w / 2.0f}));
}

TEST_F(VerticalInkformModifierTest, AnEmptyTextIsLeftAlone) { EXPECT_TRUE(Build("").empty()); }

}  // namespace
}  // namespace Zelt::UI
