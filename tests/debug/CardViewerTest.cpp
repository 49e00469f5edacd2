// The card viewer over the sample master data: every card face in its tab, the large view, and the
// load-test components over the catalogue.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battlescene/SampleWorld.h"
#include "debug/viewer/CardViewer.h"
#include "debug/viewer/LoadTests.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "master/records/Card.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/SpecialCard.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/faces/CommonCardUIImage.h"

namespace Zelt::App::Viewer {
namespace {

// The viewer pointer is not owning: the node it belongs to was created while the app was running,
// so it must not be used once TearDown has reset the app.
class CardViewerTest : public ::testing::Test {
protected:
    // The steps build on each other: sample data first, then the app, then a canvas for the viewer
    // to be built on. A failed ASSERT here ends SetUp and GoogleTest skips the test body, so the
    // tests may rely on an initialized viewer.
    void SetUp() override {
        ASSERT_TRUE(SampleWorld::Enter());
        app = std::make_unique<Engine::Test::TestApp>(Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        viewer = &CardViewer::Build(canvas);
        auto init = viewer->Initialize();
        ASSERT_TRUE(app->StepUntil([&] { return init.IsDone(); }, 600));
        init.Result();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp, so that the app and its nodes are gone before
        // the sample world is left.
        app.reset();
        SampleWorld::Leave();
    }
    std::unique_ptr<Engine::Test::TestApp> app;
    CardViewer* viewer = nullptr;
};

TEST_F(CardViewerTest, EachTabListsEveryFaceOfItsTableAtLevelOne) {
    std::vector<std::string> cards;
    for (const auto& card : Mst::MstMemoryManager::Card()->All()) cards.push_back(card->ID().Str());
    std::vector<std::string> specials;
    for (const auto& card : Mst::MstMemoryManager::SpecialCard()->All()) specials.push_back(card->ID().Str());
    ASSERT_FALSE(cards.empty());
    ASSERT_FALSE(specials.empty());
    app->StepFrames(5);
    EXPECT_EQ(viewer->CurrentTab(), CardViewer::TabType::NORMAL);
    // Reads the sleeves anew at each call, so the same lambda serves both tabs after a toggle.
    auto names = [&] {
        std::vector<std::string> out;
        for (auto* sleeve : viewer->Sleeves()) out.push_back(sleeve->Name());
        return out;
    };
    // Vector equality checks order and count as well as the IDs: the tab has to follow the order
    // of the table.
    EXPECT_EQ(names(), cards);
    for (auto* sleeve : viewer->Sleeves()) {
        auto* face = sleeve->GetComponentInChildren<UI::CommonCardUIImage>();
        ASSERT_NE(face, nullptr) << sleeve->Name();
        EXPECT_EQ(face->Level(), 1) << sleeve->Name();
    }
    // The current tab again: the list stays as it is.
    const auto before = viewer->Sleeves();
    viewer->ToggleTab(CardViewer::TabType::NORMAL);
    // This compares node pointers, not names, so a list made again with new nodes for the same
    // cards would not count as unchanged.
    EXPECT_EQ(viewer->Sleeves(), before);
    viewer->ToggleTab(CardViewer::TabType::SPECIAL);
    app->StepFrames(2);
    EXPECT_EQ(names(), specials);
    EXPECT_NE(viewer->Sleeves().front()->GetComponentInChildren<UI::CommonSpecialCardUIImage>(), nullptr);
}

TEST_F(CardViewerTest, TheLargeViewKeepsTheLastChoiceAndIgnoresTheSameID) {
    app->StepFrames(2);
    auto sleeves = viewer->Sleeves();
    // The test clicks the sleeve at index 1, so the list needs two entries.
    ASSERT_GE(sleeves.size(), 2u);
    sleeves[1]->GetComponent<Engine::Ui::Button>()->OnClick().Invoke();
    app->StepFrames(5);
    EXPECT_EQ(viewer->CurrentCardId(), sleeves[1]->Name());
    EXPECT_EQ(viewer->DetailSetups(), 1);
    sleeves[1]->GetComponent<Engine::Ui::Button>()->OnClick().Invoke();
    // A special card of the same ID is the same choice too.
    auto again = viewer->UpdateCardDetail(sleeves[1]->Name(), true, 1);
    app->StepFrames(2);
    // Three requests for the same ID, two clicks and one direct call flagged as special, add up to
    // a single setup of the large view.
    EXPECT_EQ(viewer->DetailSetups(), 1);
    // Across a tab change the large view stays (the tab's sleeves are made anew).
    const std::string chosen = sleeves[1]->Name();
    // The name was copied beforehand because the toggle replaces the sleeves, after which the
    // pointers in the local list must not be followed.
    viewer->ToggleTab(CardViewer::TabType::SPECIAL);
    app->StepFrames(2);
    EXPECT_EQ(viewer->CurrentCardId(), chosen);
}

TEST(LoadTestComponentsTest, AFolderlessTimelineTestLogsOnceAtStart) {
    Engine::Test::TestApp app;
    auto& node = Engine::SceneNode::Create("TimelineTest");
    node.AddComponent<LoadTestTimeline>();
    // Three frames with one expected line show that the message comes once and not on each frame.
    app.StepFrames(3);
    int errors = 0;
    for (const auto& line : app.Log().Lines(Engine::LogLevel::Error)) errors += line.find("対象フォルダが設定されていません") != std::string::npos;
    EXPECT_EQ(errors, 1);
    auto& set = Engine::SceneNode::Create("Assigned");
    // The folder is assigned after AddComponent has returned but before the next frame, so the
    // component's check may not run during AddComponent.
    set.AddComponent<LoadTestTimeline>().m_folder = "Timelines";
    app.StepFrames(2);
    // Counts the error lines of the whole log, so the one from the first component is the only one
    // allowed.
    EXPECT_EQ(app.Log().Lines(Engine::LogLevel::Error).size(), 1u);
}

TEST(LoadTestComponentsTest, ALoadPlacesItsInstanceAndADestroyedOneNever) {
    Engine::Test::TestApp app;
    Engine::Stowage::RegisterTemplate("LoadTest/Probe", [](Engine::SceneNode& root) { root.SetName("Probe"); });
    auto& node = Engine::SceneNode::Create("Loader");
    auto& loader = node.AddComponent<LoadTestSceneNode>();
    // As with the folder above, the key is set after the component exists and is picked up by a
    // later frame.
    loader.key = "LoadTest/Probe";
    ASSERT_TRUE(app.StepUntil([&] { return loader.Instantiated(); }, 60));
    EXPECT_EQ(node.GetTransform().ChildCount(), 1);
    EXPECT_EQ(Engine::Stowage::UseCount("LoadTest/Probe"), 1);
    Engine::Destroy(node);
    app.StepFrames(2);
    EXPECT_EQ(Engine::Stowage::UseCount("LoadTest/Probe"), 0) << "the handle goes with the component";
    // Destroyed before its load has finished: no instance, nothing held.
    auto& early = Engine::SceneNode::Create("Early");
    auto& second = early.AddComponent<LoadTestSceneNode>();
    second.key = "LoadTest/Probe";
    // One frame is enough to start the load. The node is then destroyed straight away, before the
    // test gives the load further frames.
    app.StepFrames(1);
    ASSERT_TRUE(second.LoadStarted());
    Engine::Destroy(early);
    // The extra frames give the pending load time to arrive after its owner is gone. An instance
    // or a handle kept at that point would show in the use count.
    app.StepFrames(5);
    EXPECT_EQ(Engine::Stowage::UseCount("LoadTest/Probe"), 0);
    // An empty key loads nothing.
    auto& none = Engine::SceneNode::Create("None");
    auto& idle = none.AddComponent<LoadTestSceneNode>();
    app.StepFrames(2);
    EXPECT_FALSE(idle.LoadStarted());
}

}  // namespace
}  // namespace Zelt::App::Viewer
