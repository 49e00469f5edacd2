#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/StagePoseTrack.h"
#include "battle_view/direction/TokenAnimEventView.h"
#include "battle_view/direction/TokenTimelines.h"
#include "engine/assets/Stowage.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/RectTransform.h"

namespace Zelt::App::Battle::Direction {
namespace {

namespace E = Zelt::Engine;
using E::Test::SameColor;

// Drawn on the 200 × 100 render-test screen: a model is a red square centred at (100, 50), 20 pixels a
// side before any scale, over a grey ground.
class ScaledModelPixelsTest : public E::Test::RenderTest {
protected:
    ScaledModelPixelsTest() {
        ColorBox("Ground", *canvas, E::Rect{0.0f, 0.0f, 200.0f, 100.0f}, k_ground);
        model = &ColorBox("Model", *canvas, E::Rect{100.0f, 50.0f, 20.0f, 20.0f}, E::Test::kRed).GetNode();
        model->GetRectTransform()->SetPivot({0.5f, 0.5f});
    }
    // A drawn point's colour, x to the right of the model's centre.
    E::Color Across(float x) {
        Draw();
        return At(100.0f + x, 50.0f);
    }

    static inline const E::Color k_ground{0.2f, 0.2f, 0.2f, 1.0f};
    E::SceneNode* model = nullptr;
};

// The bridge gives a scaled model's effect link the inverse scale: an effect hung there keeps its
// authored 10 pixels while the model around it is drawn twice its size.
TEST_F(ScaledModelPixelsTest, AnEffectOnALinkOfATwiceScaledModelKeepsItsAuthoredSize) {
    model->SetActive(false);
    model->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    auto& link = Box("ef_link_Center", *model, E::Rect{10.0f, 10.0f, 10.0f, 10.0f});
    link.GetRectTransform()->SetPivot({0.5f, 0.5f});
    ColorBox("Effect", link, E::Rect{0.0f, 0.0f, 10.0f, 10.0f}, E::Test::kGreen);
    model->AddComponent<TokenAnimEventView>();
    model->SetActive(true);

    EXPECT_TRUE(SameColor(Across(0.0f), E::Test::kGreen));
    EXPECT_TRUE(SameColor(Across(3.0f), E::Test::kGreen));
    // Uncompensated, the effect would reach 10 pixels from the centre.
    EXPECT_TRUE(SameColor(Across(8.0f), E::Test::kRed)) << "the effect was drawn at the model's scale";
    EXPECT_TRUE(SameColor(Across(-8.0f), E::Test::kRed));
    EXPECT_TRUE(SameColor(Across(18.0f), E::Test::kRed)) << "the model itself is drawn twice its size";
    EXPECT_TRUE(SameColor(Across(23.0f), k_ground));
}

// A character timeline that the director cache loads and binds to the model scales what is drawn while
// it plays, and the model is drawn at its own size again when it ends.
TEST_F(ScaledModelPixelsTest, ATimelineFromTheDirectorCacheScalesTheDrawnModelWhileItPlays) {
    SceneManagement::RegisterStagePoseTrack();
    const std::string clip = R"({"duration":0.5,"tracks":[{"name":"Model","kind":"pose","output":"SceneNode","clips":[)"
                             R"({"start":0,"duration":0.5,"scale":{"keys":[{"time":0,"value":1.5},{"time":1,"value":1.5}]}}]}]})";
    const std::vector<std::uint8_t> bytes(clip.begin(), clip.end());
    E::Stowage::RegisterBuilder<E::TextAsset>("CommonCharacterTimelines/grow.playable",
                                               [bytes] { return std::make_shared<E::TextAsset>(bytes); });
    auto& player = model->AddComponent<TokenTimelineEventView>();
    player.SetTargetObjects({model});
    EXPECT_TRUE(SameColor(Across(13.0f), k_ground));

    auto play = player.LoadAndPlayTask("grow");
    ASSERT_TRUE(app.StepUntil([&] { return player.PlayedCount() == 1; }, 10));
    app.StepFrames(3);
    EXPECT_TRUE(SameColor(Across(13.0f), E::Test::kRed)) << "the model is drawn half as large again";
    EXPECT_TRUE(SameColor(Across(-13.0f), E::Test::kRed));
    EXPECT_TRUE(SameColor(Across(17.0f), k_ground));
    EXPECT_EQ(player.HopCount(), 0);

    ASSERT_TRUE(app.StepUntil([&] { return play.IsDone(); }, 60));
    app.StepFrames(1);
    EXPECT_TRUE(SameColor(Across(13.0f), k_ground));
    EXPECT_TRUE(SameColor(Across(8.0f), E::Test::kRed));
}

}  // namespace
}  // namespace Zelt::App::Battle::Direction
