#include <gtest/gtest.h>

#include <string>

#include "app/scenes/StagePoseTrack.h"
#include "engine/anim/ClipDirector.h"
#include "engine/anim/Timeline.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::SceneManagement {
namespace {

// A timeline of one pose clip that moves its picture by dx to the right and back over `seconds`.
std::string Sway(float dx, float seconds) {
    const std::string d = std::to_string(dx), s = std::to_string(seconds);
    return R"({"duration":)" + s + R"(,"tracks":[{"name":"Model","kind":"pose","output":"SceneNode","clips":[)"
           R"({"start":0,"duration":)" + s + R"(,"x":{"keys":[{"time":0,"value":0},{"time":0.5,"value":)" + d +
           R"(},{"time":1,"value":0}]},"alpha":{"keys":[{"time":0,"value":1},{"time":0.5,"value":0.5},{"time":1,"value":1}]}}]}]})";
}

class StagePoseTrackTest : public ::testing::Test {
protected:
    StagePoseTrackTest() {
        RegisterStagePoseTrack();
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        picture = &Engine::SceneNode::CreateUi("Picture", &canvas);
        picture->GetRectTransform()->SetAnchoredPosition({100.0f, 20.0f});
    }
    Engine::ClipDirector& Director(const char* name, float dx, float seconds) {
        auto& director = Engine::SceneNode::Create(name).AddComponent<Engine::ClipDirector>(
            Engine::Timeline::FromJson(std::string_view(Sway(dx, seconds))));
        director.Bind(*director.GetTimeline()->OutputTracks().front(), picture);
        director.SetWrapMode(Engine::DirectorWrapMode::None);
        return director;
    }
    Engine::Vector2 At() const { return picture->GetRectTransform()->AnchoredPosition(); }

    Engine::Test::TestApp app;
    Engine::SceneNode* picture = nullptr;
};

// The second timeline starts while the first holds the picture off its rest: it must not take that
// pose for the rest, whichever of them ends last.
TEST_F(StagePoseTrackTest, OverlappingTimelinesShareTheRestPoseAndTheLastToStopPutsItBack) {
    for (bool firstEndsLast : {false, true}) {
        SCOPED_TRACE(firstEndsLast ? "the first ends last" : "the second ends last");
        auto& first = Director("First", 40.0f, firstEndsLast ? 1.0f : 0.5f);
        auto& second = Director("Second", -30.0f, firstEndsLast ? 0.4f : 1.0f);
        first.Play();
        app.StepFrames(12);
        ASSERT_GT(At().x, 110.0f) << "the first moves the picture";
        second.Play();
        ASSERT_TRUE(app.StepUntil([&] { return !first.IsPlaying() && !second.IsPlaying(); }, 120));
        app.StepFrames(1);
        EXPECT_NEAR(At().x, 100.0f, 1e-3);
        EXPECT_NEAR(At().y, 20.0f, 1e-3);
        auto* group = picture->GetComponent<Engine::Ui::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_NEAR(group->Alpha(), 1.0f, 1e-4);
    }
}

// A picture that moved between two plays rests where it was when the second began.
TEST_F(StagePoseTrackTest, ALaterPlayTakesThePictureWhereItRestsThen) {
    auto& sway = Director("Sway", 40.0f, 0.3f);
    sway.Play();
    ASSERT_TRUE(app.StepUntil([&] { return !sway.IsPlaying(); }, 60));
    EXPECT_NEAR(At().x, 100.0f, 1e-3);
    picture->GetRectTransform()->SetAnchoredPosition({-50.0f, 0.0f});
    auto& again = Director("Again", 40.0f, 0.3f);
    again.Play();
    ASSERT_TRUE(app.StepUntil([&] { return !again.IsPlaying(); }, 60));
    EXPECT_NEAR(At().x, -50.0f, 1e-3);
}

}  // namespace
}  // namespace Zelt::App::SceneManagement
