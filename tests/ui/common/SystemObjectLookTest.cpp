// The system objects' look: a canvas group's alpha follows the playing state's keys, and texts made
// before the string tables follow their keys.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipSet.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"
#include "app/TestContent.h"
#include "engine/locale/LocaleService.h"
#include "engine/ui/Text.h"
#include "ui/common/ClipStateFade.h"
#include "ui/common/LocalizedUiText.h"

namespace Zelt::App::UI {
namespace {

using namespace Engine;

class ClipStateFadeTest : public ::testing::Test {
protected:
    ClipStateFadeTest() {
        SceneNode& node = SceneNode::CreateUi("Faded");
        player = &node.AddComponent<ClipPlayer>(ClipSet::FromJson(
            R"({"default":"Default","states":[{"name":"Default","length":0},{"name":"in","length":1},
                {"name":"out","length":1},{"name":"other","length":1}]})"));
        group = &node.AddComponent<Ui::CanvasGroup>();
        group->SetAlpha(0.25f);
        fade = &node.AddComponent<ClipStateFade>();
        fade->SetClipPlayer(player);
        fade->SetGroup(group);
        fade->Map("in", {{0, 0}, {0.5f, 1}, {1, 1}}).Map("out", 1, 0);
    }

    Engine::Test::TestApp app{{.seed = 3}};
    ClipPlayer* player = nullptr;
    Ui::CanvasGroup* group = nullptr;
    ClipStateFade* fade = nullptr;
};

TEST_F(ClipStateFadeTest, KeysInterpolateAndHoldTheirEnds) {
    struct Case {
        const char* state;
        float t;
        float alpha;
    };
    for (const Case& c : {Case{"in", -1, 0}, Case{"in", 0.25f, 0.5f}, Case{"in", 0.5f, 1}, Case{"in", 0.9f, 1},
                          Case{"out", 0.75f, 0.25f}, Case{"out", 2, 0}, Case{"unmapped", 0.5f, 1}}) {
        SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.t));
        EXPECT_FLOAT_EQ(fade->Evaluate(c.state, c.t), c.alpha);
    }
}

TEST_F(ClipStateFadeTest, TheGroupFollowsThePlayingStateAndHoldsItsEnd) {
    app.StepFrames(2);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.25f);  // no mapped state has played yet
    player->Play("in");
    app.StepFrames(15);  // a quarter of a second
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.04f);
    app.StepFrames(60);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    player->Play("out");
    app.StepFrames(30);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.04f);
    app.StepFrames(60);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    // An unmapped state leaves the picture as the last mapped one left it.
    player->Play("other");
    app.StepFrames(10);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
}

// A state that starts and ends within one slow frame is never seen playing: its end still has to be
// the picture's, and a state played earlier must not win over it.
TEST_F(ClipStateFadeTest, AStateThatCameAndWentWithinOneSlowFrameStillGivesItsEnd) {
    struct Case {
        const char* name;
        const char* before;  // played and run to its end first
        const char* quick;   // played, then one frame longer than its length
        float alpha;
    };
    const Case cases[] = {
        {"out after a held in", "in", "out", 0.0f},
        {"in after a held out", "out", "in", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->Play(c.before);
        app.StepFrames(90);
        ASSERT_FLOAT_EQ(group->Alpha(), c.before == std::string("in") ? 1.0f : 0.0f);
        player->Play(c.quick);
        FrameLoop::RunFrame(1.5f);
        ASSERT_FALSE(player->IsPlaying(c.quick));
        EXPECT_FLOAT_EQ(group->Alpha(), c.alpha);
        app.StepFrames(2);
        EXPECT_FLOAT_EQ(group->Alpha(), c.alpha) << "and it holds";
    }
    // An unmapped state that came and went leaves the last mapped one's end.
    player->Play("other");
    FrameLoop::RunFrame(1.5f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
}

}  // namespace
}  // namespace Zelt::App::UI

namespace Zelt::App::UI {
namespace {

TEST(LocalizedUiTextTest, ATextMadeBeforeTheTablesFollowsItsKeyOnEveryLanguageChange) {
    Engine::Test::TestApp app{{.seed = 3}};
    Engine::LocaleService::SetTablesRoot(App::Testing::ContentPath("content/locale"));
    Engine::SceneNode& node = Engine::SceneNode::CreateUi("Caption");
    auto& text = node.AddComponent<Engine::Ui::Text>();
    text.SetText("…");
    node.AddComponent<LocalizedUiText>("Common_Loading");
    app.StepFrames(1);
    EXPECT_EQ(text.GetText(), "…");  // no table yet: left as it was, never the bare key
    for (const auto& [locale, expected] : std::vector<std::pair<std::string, std::string>>{
             {"ja", "読み込み中…"}, {"en-US", "Loading…"}, {"zh-TW", "讀取中…"}, {"zh-CN", "读取中…"}}) {
        auto change = Engine::LocaleService::SetLocaleAsync(locale);
        ASSERT_TRUE(app.StepUntil([&] { return change.IsDone(); }, 10));
        EXPECT_EQ(text.GetText(), expected) << locale;
    }
    Engine::LocaleService::Reset();
}

}  // namespace
}  // namespace Zelt::App::UI
