#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ui/RectMath.h"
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
    // "charm_guard" with the main ability "最大HP+8。" and `subs` drawn sub abilities of the same text.
    std::shared_ptr<CharmData> GuardWithSubs(std::size_t subs) {
        m_master->charms = {{"charm_guard", "ab_main", "", -1}};
        m_master->charmAbilities.clear();
        for (const char* id : {"ab_main", "ab_sub"}) {
            Save::Parameter::MstCharmAbilityRow row;
            row.id = id;
            row.type = 3;
            row.typeValue = "8";
            m_master->charmAbilities.push_back(row);
            m_master->glossaryTexts[id] = "最大HP+8。";
        }
        return std::make_shared<CharmData>("charm_guard",
                                           std::make_shared<std::vector<std::string>>(std::vector<std::string>(subs, "ab_sub")));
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

    // Texts longer than the text area, so that there is something to scroll.
    Await(window.SetupTask(GuardWithSubs(40)));

    auto* scroll = window.GetNode().GetComponentInChildren<Ui::ScrollRect>(IncludeInactive::Yes);
    scroll->SetVerticalNormalizedPosition(0.9f);
    window.Scroll(0.3f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    window.Scroll(-2.0f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);
}

// The same text drawn as a sub ability must not read as a repeated line: the sub abilities stand below
// a rule in their own colour. The window's height follows its texts (no empty lower half for a charm
// without sub abilities), its top edge stays where it was placed, and it never grows past its full size.
TEST_F(CharmAndSpecialCardWindowTest, SubAbilitiesStandApartAndTheWindowFitsItsTexts) {
    auto& window = Instantiate<CharmInformationWindow>(FaceTemplates::k_charmInformationWindowKey);
    RectTransform& root = *window.GetNode().GetRectTransform();
    root.SetAnchoredPosition({100, 50});
    const float fullHeight = root.SizeDelta().y;
    const float top = 50 + fullHeight * 0.5f;
    auto screen = [](const SceneNode& node) { return Ui::RectMath::ScreenRect(*node.GetRectTransform()); };
    std::function<SceneNode*(SceneNode&, const char*)> below = [&](SceneNode& node, const char* name) -> SceneNode* {
        for (Transform* t : node.GetTransform().Children()) {
            if (t->GetNode().Name() == name) return &t->GetNode();
            if (SceneNode* found = below(t->GetNode(), name)) return found;
        }
        return nullptr;
    };
    auto find = [&](const char* name) { return below(window.GetNode(), name); };
    SceneNode* rule = find("SubAbilityRule");
    ASSERT_NE(rule, nullptr);
    auto* main = find("MainAbility")->GetComponent<Ui::Text>();
    auto* sub = find("SubAbilities")->GetComponent<Ui::Text>();
    auto* base = find("BaseCharm")->GetComponent<Ui::Image>();
    EXPECT_GE(base->GetColor().a, 1.0f) << "what stands behind would read through";

    struct Case {
        const char* what;
        std::size_t subs;
    };
    float plainHeight = 0;
    for (const Case& c : {Case{"no sub ability", 0}, Case{"one drawn sub ability", 1}, Case{"sub abilities past the text area", 40}}) {
        SCOPED_TRACE(c.what);
        Await(window.SetupTask(GuardWithSubs(c.subs)));
        app.StepFrames(1);
        EXPECT_EQ(window.MainText(), "最大HP+8。");
        EXPECT_FLOAT_EQ(root.AnchoredPosition().y + root.SizeDelta().y * 0.5f, top) << "the top edge moved";
        EXPECT_LE(root.SizeDelta().y, fullHeight);
        EXPECT_EQ(rule->ActiveInHierarchy(), c.subs > 0);
        if (c.subs == 0) {
            plainHeight = root.SizeDelta().y;
            EXPECT_LT(plainHeight, fullHeight * 0.75f) << "an empty text area";
            continue;
        }
        EXPECT_GT(root.SizeDelta().y, plainHeight);
        // Rule between the two texts; the sub abilities in another colour than the main one.
        const Rect mainRect = screen(main->GetNode()), ruleRect = screen(*rule), subRect = screen(sub->GetNode());
        EXPECT_LE(ruleRect.YMax(), mainRect.y);
        EXPECT_LE(subRect.YMax(), ruleRect.y);
        const Color a = main->GetColor(), b = sub->GetColor();
        EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.2f);
        if (c.subs > 1) {
            EXPECT_FLOAT_EQ(root.SizeDelta().y, fullHeight) << "a long text scrolls in the full window";
        }
    }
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
