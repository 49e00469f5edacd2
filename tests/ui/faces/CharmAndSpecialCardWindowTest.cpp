#include <gtest/gtest.h>

#include "ui/faces/FaceTestSupport.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;
using Save::Parameter::CharmData;
using Save::Parameter::SpecialCardData;

class CharmAndSpecialCardWindowTest : public Testing::FaceFixture {
protected:
    CharmAndSpecialCardWindowTest() {
        world.charms = {"charm_guard"};
        world.specials = {{"sp_moth", "蛾"}};
        Publish();
        MakeInputManager("Title");
    }
};

TEST_F(CharmAndSpecialCardWindowTest, CharmWindowRarityScrollAndMissingCharm) {
    EXPECT_EQ(CharmInformationWindow::GetRarityText(4), "(SR)");
    EXPECT_EQ(CharmInformationWindow::GetRarityText(9), "()");
    auto& window = Instantiate<CharmInformationWindow>(FaceTemplates::k_charmInformationWindowKey);
    Await(window.SetupTask(std::make_shared<CharmData>("charm_guard", false)));
    EXPECT_EQ(window.SubText(), "");  // no sub abilities
    Await(window.SetupTask(std::make_shared<CharmData>("charm_none", false)));
    EXPECT_TRUE(Logged("CharmInformationWindow.Setup:cannot find Charm master. id=[charm_none]"));

    auto* scroll = window.GetNode().GetComponentInChildren<Ui::ScrollRect>(IncludeInactive::Yes);
    scroll->SetVerticalNormalizedPosition(0.9f);
    window.Scroll(0.3f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    window.Scroll(-2.0f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);
}

TEST_F(CharmAndSpecialCardWindowTest, SpecialCardWindowListsAndWaits) {
    auto& window = Instantiate<SpecialCardWindow>(FaceTemplates::k_specialCardWindowKey);
    app.StepFrames(1);
    EXPECT_FALSE(window.GetNode().ActiveSelf());
    // Nothing to list: the empty message, and no submit even when asked for.
    Await(window.OpenTask({}, true));
    EXPECT_TRUE(window.Faces().empty());
    auto child = [&](const std::string& name) -> SceneNode* {
        for (Transform* t : window.GetTransform().Children())
            if (t->GetNode().Name() == name) return &t->GetNode();
        return nullptr;
    };
    EXPECT_FALSE(child("SubmitButton")->ActiveSelf());
    EXPECT_TRUE(child("MessageEmpty")->ActiveSelf());
    EXPECT_FALSE(child("MessageValid")->ActiveSelf());
    Await(window.OpenTask({std::make_shared<SpecialCardData>("sp_moth")}, false));
    ASSERT_EQ(window.Faces().size(), 1u);
    EXPECT_EQ(window.Faces()[0]->NameText(), "蛾");

    auto wait = window.WaitCloseTask();
    app.StepFrames(1);
    Tap("Keyboard/Enter");  // the submit button is hidden: nothing
    EXPECT_FALSE(wait.IsDone());
    Tap("Keyboard/Escape");
    EXPECT_EQ(Await(std::move(wait)), 0);
    Await(window.CloseTask());
    EXPECT_EQ(Count("se_sys_WindowOpen"), 2);
    EXPECT_EQ(Count("se_sys_WindowClose"), 1);
}

}  // namespace
}  // namespace Zelt::App::UI
