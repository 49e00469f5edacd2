/*
 * Checks two rules of the texture graphic on a live canvas: whether it takes part in pointer hit
 * tests, and which UV rectangles its setter accepts.
 */
#include <cmath>

#include "UiTestSupport.h"
#include "engine/runtime/Errors.h"
#include "engine/ui/TextureImage.h"

namespace Zelt::Engine::Test {
namespace {

class TextureImageTest : public UiTest {};

TEST_F(TextureImageTest, IsARaycastTargetLikeOtherGraphics) {
    ImageBox("below", *canvas, {0, 0, 100, 100});
    auto& raw = Box("raw", *canvas, {0, 0, 100, 100}).AddComponent<Ui::TextureImage>();
    // Names the frontmost hit, or gives an empty string when nothing is hit, so a miss fails the
    // comparison instead of reading an empty list.
    const auto top = [&] {
        auto hits = Ui::EventSystem::Instance().HitTestAll({50, 50});
        return hits.empty() ? std::string() : hits.front().node->Name();
    };
    EXPECT_EQ(top(), "raw");
    raw.SetRaycastTarget(false);
    EXPECT_EQ(top(), "below");
}

TEST_F(TextureImageTest, UvRectMustBeFinite) {
    auto& raw = Box("raw", *canvas, {0, 0, 10, 10}).AddComponent<Ui::TextureImage>();
    EXPECT_EQ(raw.UvRect(), (Rect{0, 0, 1, 1}));
    raw.SetUvRect({1, 0, -1, 1});  // mirrored
    EXPECT_EQ(raw.UvRect(), (Rect{1, 0, -1, 1}));
    // Both refused calls must leave the mirrored rectangle in place, which the last comparison
    // checks.
    EXPECT_THROW(raw.SetUvRect({0, NAN, 1, 1}), ArgumentError);
    EXPECT_THROW(raw.SetUvRect({0, 0, INFINITY, 1}), ArgumentError);
    EXPECT_EQ(raw.UvRect(), (Rect{1, 0, -1, 1}));
}

}  // namespace
}  // namespace Zelt::Engine::Test
