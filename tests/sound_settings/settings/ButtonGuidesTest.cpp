/*
 * Checks which button pictures and controller-only hints show for the device in use. The fixture
 * builds the changers in a small UI tree without an input wrapper. A test then either makes the
 * wrapper and steps frames, so the changers pick up the device by themselves, or calls OnChangeUI
 * directly with a controller type. Either way the result is read back from the active flags of the
 * roots and the hint.
 */
#include "sound_settings/settings/SettingsTestSupport.h"

#include "sound_settings/settings/ButtonGuides.h"

namespace Zelt::App::Settings::Testing {
namespace {

// One icon changer with its five roots and one hint changer with one hint, made before the input
// wrapper exists.
class ButtonGuidesTest : public SettingsFixture {
protected:
    ButtonGuidesTest() {
        SceneNode& canvas = SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Ui::Canvas>();
        std::array<SceneNode*, 5> roots{};
        for (auto& root : roots) {
            root = &SceneNode::CreateUi("Root", &canvas);
            this->roots.push_back(root);
        }
        auto& iconNode = SceneNode::CreateUi("Icons", &canvas);
        // Both changer nodes stay inactive until the end of the constructor, so each changer
        // already has its roots or hints when its node becomes active.
        iconNode.SetActive(false);
        icons = &iconNode.AddComponent<GuideButtonUIChanger>();
        icons->SetRoots(roots);
        hint = &SceneNode::CreateUi("Hint", &canvas);
        auto& textNode = SceneNode::CreateUi("Hints", &canvas);
        textNode.SetActive(false);
        textNode.AddComponent<GuideButtonUITextChanger>().SetControllerOnlyUIs({hint});
        iconNode.SetActive(true);
        textNode.SetActive(true);
    }
    // Which roots show, as a bit per root (PS5, Switch, Xbox, PC, Deck).
    int Shown() const {
        int bits = 0;
        // Root i sets bit i, so roots 0 and 3 active together give 1 + 8 = 9. Comparing with a
        // single shifted bit therefore also proves that the other four roots are off.
        for (std::size_t i = 0; i < roots.size(); ++i) bits |= roots[i]->ActiveSelf() ? 1 << i : 0;
        return bits;
    }

    std::vector<SceneNode*> roots;
    GuideButtonUIChanger* icons = nullptr;
    SceneNode* hint = nullptr;
};

TEST_F(ButtonGuidesTest, GuidesStayBlankUntilTheInputWrapperExistsThenFollowTheLatestController) {
    app.StepFrames(3);
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(hint->ActiveSelf());
    MakeInputManager("SettingMenu");
    app.StepFrames(2);
    // The wrapper's first value is the PlayStation pad.
    EXPECT_EQ(Shown(), 1 << GuideButtonUIChanger::PlayStation5);
    EXPECT_TRUE(hint->ActiveSelf());
    // One key press is enough to move the guides from the pad to the PC set, and the hint goes off
    // with it.
    Tap("Keyboard/A");
    EXPECT_EQ(Shown(), 1 << GuideButtonUIChanger::Pc);
    EXPECT_FALSE(hint->ActiveSelf());
}

TEST_F(ButtonGuidesTest, EveryKindShowsItsOwnSetAndInvalidShowsNoneButKeepsTheHints) {
    struct Case {
        ControllerType type;
        int shown;
        bool hint;
    };
    const Case cases[] = {
        {ControllerType::DualShockController, 1 << GuideButtonUIChanger::PlayStation5, true},
        {ControllerType::XInput, 1 << GuideButtonUIChanger::Xbox, true},
        {ControllerType::SwitchController, 1 << GuideButtonUIChanger::NintendoSwitch, true},
        {ControllerType::KeyboardAndMouse, 1 << GuideButtonUIChanger::Pc, false},
        {ControllerType::SteamDeck, 1 << GuideButtonUIChanger::SteamDeck, true},
        {ControllerType::Invalid, 0, true},
    };
    // The cases share one fixture, so each call must also undo the one before. SteamDeck comes
    // after the keyboard and has to bring the hint back, and Invalid then starts with a root and
    // the hint both on.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        icons->OnChangeUI(c.type);
        SceneNode::Find("Hints")->GetComponent<GuideButtonUITextChanger>()->OnChangeUI(c.type);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(hint->ActiveSelf(), c.hint);
    }
}

TEST_F(ButtonGuidesTest, AHintChangerSwitchedOffStaysHiddenForGood) {
    auto& node = SceneNode::CreateUi("Off", SceneNode::Find("Canvas"));
    node.SetActive(false);
    auto* offHint = &SceneNode::CreateUi("OffHint", &node);
    node.AddComponent<GuideButtonUITextChanger>(false).SetControllerOnlyUIs({offHint});
    node.SetActive(true);
    MakeInputManager("SettingMenu");
    // The fixture's own hint is on two frames after the wrapper is made, as the first test shows,
    // so three frames would reveal this one too.
    app.StepFrames(3);
    EXPECT_FALSE(offHint->ActiveSelf());
}

}  // namespace
}  // namespace Zelt::App::Settings::Testing
