#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ShellTestSupport.h"
#include "app/loading/SceneLoadingScreen.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipSet.h"

namespace Zelt::App::ShellTest {
namespace {

using SceneManagement::UI::LoadingMark;
using SceneManagement::UI::SceneLoadingScreen;
using SceneManagement::UI::SceneLoadingWipe;

class LoadingTest : public ShellTest {
protected:
    LoadingTest() {
        auto& system = *Engine::SceneNode::Find("!System");
        auto& markNode = Engine::SceneNode::Create("LoadingMark", &system);
        m_markUI = &Engine::SceneNode::Create("LoadingUI", &markNode);
        m_mark = &markNode.AddComponent<LoadingMark>();
        m_mark->Setup(m_markUI, 2.0f);
        auto& screenNode = Engine::SceneNode::Create("Screen", &system);
        m_player = &screenNode.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(
            R"({"default":"Default","states":[{"name":"Default","length":0},{"name":"in","length":0.1},{"name":"out","length":0.1},
                {"name":"showCard","length":0.1},{"name":"showIdle","length":1,"loop":true},{"name":"hideCard","length":0.1}]})"));
        m_screen = &screenNode.AddComponent<SceneLoadingScreen>();
        m_screen->Setup(m_player, nullptr, 2.0f);
        Engine::Stowage::RegisterTemplate("WipeAsset/Loading", [](Engine::SceneNode& root) {
            root.AddComponent<SceneLoadingWipe>();
        });
        m_app.StepFrames(1);
    }

    Engine::SceneNode* m_markUI = nullptr;
    LoadingMark* m_mark = nullptr;
    Engine::ClipPlayer* m_player = nullptr;
    SceneLoadingScreen* m_screen = nullptr;
};

TEST_F(LoadingTest, ShortLoadShowsNoMarkAndNoCard) {
    BootDone();
    std::vector<std::string> states;
    auto change = m_manager->ChangeSceneWithWipeTask("Home", "WipeAsset/Loading");
    bool markSeen = false;
    while (!change.IsDone()) {
        m_app.StepFrames(1);
        markSeen = markSeen || m_markUI->ActiveSelf();
        for (const auto& s : m_player->States())
            if (s.IsPlaying() && (states.empty() || states.back() != s.Name())) states.push_back(s.Name());
    }
    EXPECT_FALSE(markSeen);
    EXPECT_FALSE(m_screen->IsShowCard());
    // The wipe's release puts the screen back to rest.
    EXPECT_THAT(states, ::testing::ElementsAre("in", "out", "Default"));
}

TEST_F(LoadingTest, LongLoadShowsTheMarkAfterItsDelayAndHidesItAtTheEnd) {
    AddScene("Slow", 300);  // five seconds of start-up
    BootDone();
    auto change = m_manager->ChangeSceneTask("Slow");
    m_app.StepFrames(60);
    EXPECT_FALSE(m_markUI->ActiveSelf());
    m_app.StepFrames(90);
    EXPECT_TRUE(m_markUI->ActiveSelf());
    Run(change, 400);
    m_app.StepFrames(2);
    EXPECT_FALSE(m_markUI->ActiveSelf());
}

TEST_F(LoadingTest, LoadingBeforeTheSystemIsInitialisedShowsNoMark) {
    m_app.StepFrames(200);  // the manager counts itself busy for the boot
    EXPECT_TRUE(m_manager->IsLoading());
    EXPECT_FALSE(m_markUI->ActiveSelf());
}

TEST_F(LoadingTest, WithoutCandidatesNoCardIsDrawn) {
    EXPECT_EQ(m_screen->GetCardData(), nullptr);
}

}  // namespace
}  // namespace Zelt::App::ShellTest
