#include "sound_settings/settings/SettingsTestSupport.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/Lifecycle.h"
#include "engine/ui/RectMath.h"
#include "ui/common/FocusHighlight.h"

namespace Zelt::App::Settings::Testing {
namespace {

using Direction = UI::SelectableUIGroup::Direction;

// Two toggle rows above a slider row: vibration (On, Off) over card skip (Off, On), and a volume
// slider below whose item links up to the card-skip row.
class SettingLinksTest : public SettingsFixture {
protected:
    SettingLinksTest() {
        auto batch = std::make_unique<LifecycleBatch>();
        SceneNode& canvas = SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Ui::Canvas>();
        group = &canvas.AddComponent<SettingUIGroup>();
        vibration = &MakeRow(canvas, SettingType::Vibration, {0, 1}, 100);
        cardSkip = &MakeRow(canvas, SettingType::CardSkip, {0, 1}, 0);
        auto& sliderNode = SettingLayout::MakeSliderNode(canvas, "Slider", {0, -100}, {400, 40});
        slider = &sliderNode.AddComponent<VolumeSlider>(SettingType::SEVolume, SoundType::SE);
        // Explicit links straight down the columns.
        for (std::size_t i = 0; i < 2; ++i) {
            Widget(*vibration, i)->SetDown(Widget(*cardSkip, i));
            Widget(*cardSkip, i)->SetUp(Widget(*vibration, i));
            Widget(*cardSkip, i)->SetDown(slider);
        }
        slider->SetUp(Widget(*cardSkip, 1));
        vibration->Links().downTransition = Engine::Handle<SettingToggleGroup>(cardSkip);
        cardSkip->Links().upTransition = Engine::Handle<SettingToggleGroup>(vibration);
        LinkGroupData sliderLinks;
        sliderLinks.upTransition = Engine::Handle<SettingToggleGroup>(cardSkip);
        group->Links().Setup({vibration, cardSkip}, {{static_cast<int>(SettingType::SEVolume), sliderLinks}});
        // The group takes its list once it is awake.
        batch.reset();
        group->Initialize({Widget(*vibration, 0), Widget(*vibration, 1), Widget(*cardSkip, 0), Widget(*cardSkip, 1), slider});
    }

    SettingToggleGroup& MakeRow(SceneNode& canvas, SettingType type, std::vector<int> values, float y) {
        auto& row = UI::TemplateLayout::Place(SceneNode::CreateUi("Row", &canvas), {0, y}, {800, 60});
        auto& toggleGroup = row.AddComponent<SettingToggleGroup>(type);
        std::vector<UI::SelectableUIBase*> widgets;
        float x = -100;
        for (int value : values) {
            widgets.push_back(&SettingLayout::MakeToggle<SettingToggle>(row, "Toggle", "", {x, 0}, {150, 50}, type, value));
            x += 200;
        }
        toggleGroup.SetWidgets(widgets);
        return toggleGroup;
    }
    static UI::SelectableUIBase* Widget(SettingToggleGroup& row, std::size_t i) { return row.Widgets()[i].Get(); }
    void Focus(UI::SelectableUIBase* ui) {
        const auto list = group->ControlUIList();
        static_cast<UI::SelectableUIGroup*>(group)->Selected(static_cast<int>(std::find(list.begin(), list.end(), ui) - list.begin()));
    }
    UI::SelectableUIBase* Current() {
        UI::SelectableUIBase* current = nullptr;
        group->TryGetCurrentUI(current);
        return current;
    }

    SettingUIGroup* group = nullptr;
    SettingToggleGroup* vibration = nullptr;
    SettingToggleGroup* cardSkip = nullptr;
    VolumeSlider* slider = nullptr;
};

TEST_F(SettingLinksTest, UpAndDownLandOnTheChosenToggleOfTheLinkedRow) {
    // Card skip has On (index 1) chosen: Down from vibration's first toggle goes there, not below it.
    group->SetActiveIndex(static_cast<int>(SettingType::CardSkip), 1);
    Focus(Widget(*vibration, 0));
    group->OnInputSelected(0, -1);
    EXPECT_EQ(Current(), Widget(*cardSkip, 1));
    // Vibration has nothing chosen yet: Up falls back to the explicit link.
    Focus(Widget(*cardSkip, 0));
    group->OnInputSelected(0, 1);
    EXPECT_EQ(Current(), Widget(*vibration, 0));
    // The slider's own item links up to the card-skip row's choice.
    group->SetActiveIndex(static_cast<int>(SettingType::CardSkip), 0);
    Focus(slider);
    group->OnInputSelected(0, 1);
    EXPECT_EQ(Current(), Widget(*cardSkip, 0));
}

// The focused slider still shows its value: the empty part of the bar keeps the track's colour and
// the focus shows around the bar.
TEST_F(SettingLinksTest, TheFocusedSliderStillShowsItsValue) {
    slider->SetValue(8);
    Focus(slider);
    app.StepFrames(1);
    SoftwareRenderer renderer;
    renderer.Draw();
    const Vector2 size = renderer.TargetSize();
    const Rect bar = Ui::RectMath::ScreenRect(*slider->GetNode().GetRectTransform());
    auto pixel = [&](float x, float y) {
        return renderer.GetPixel(static_cast<int>(x), static_cast<int>(size.y - y - 1));
    };
    auto near = [](Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
    };
    const float midY = bar.y + bar.height * 0.5f;
    EXPECT_TRUE(near(pixel(bar.x + bar.width * 0.4f, midY), SettingLayout::k_toggleOnColor));    // filled
    EXPECT_TRUE(near(pixel(bar.x + bar.width * 0.9f, bar.y + 3), SettingLayout::k_toggleOffColor));  // empty
    EXPECT_TRUE(near(pixel(bar.x - 2, midY), UI::k_focusFrameColor));                             // the mark
}

TEST_F(SettingLinksTest, ATypeRegisteredTwiceLogsAnErrorAndKeepsTheFirstRow) {
    auto& other = MakeRow(group->GetNode(), SettingType::Vibration, {0}, -200);
    SettingLinkTable table;
    table.Setup({vibration, &other}, {});
    EXPECT_TRUE(app.Log().Contains("SettingToggleGroup: 指定された要素はすでに登録されています\u3000Vibration"));
    table.SetActiveIndex(static_cast<int>(SettingType::Vibration), 1);
    EXPECT_EQ(vibration->ActiveIndex(), 1);
    EXPECT_EQ(other.ActiveIndex(), -1);
    EXPECT_EQ(table.GroupOf(static_cast<int>(SettingType::Vibration)), vibration);
    // An index past the row's widgets is ignored, -1 through the focus group too.
    table.SetActiveIndex(static_cast<int>(SettingType::Vibration), 2);
    EXPECT_EQ(vibration->ActiveIndex(), 1);
    group->SetActiveIndex(static_cast<int>(SettingType::Vibration), -1);
    EXPECT_EQ(vibration->ActiveIndex(), 1);
    // An unknown id has no link.
    EXPECT_EQ(table.GetLinkUI(99, Direction::Up), nullptr);
}

}  // namespace
}  // namespace Zelt::App::Settings::Testing
