/*
 * Drives a dropdown through the event system and through its own calls, and checks that value,
 * caption, list and change signal stay in step. The fixture builds a fresh dropdown with three
 * options for each test, so the value starts at 0 with the caption "Low".
 */
#include "UiTestSupport.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Zelt::Engine::Test {
namespace {

class DropdownTest : public UiTest {
protected:
    DropdownTest() {
        SceneNode& node = ImageBox("quality", *canvas, {0, 500, 200, 40});
        dropdown = &node.AddComponent<Ui::Dropdown>();
        caption = &Box("caption", node, {0, 0, 200, 40}).AddComponent<Ui::Text>();
        caption->SetFont(Ui::FontAsset::FixedAdvance());
        dropdown->SetCaptionText(caption);
        // The template holds a single toggle with a text below it; the shown list has one such
        // item for each option.
        SceneNode& list = ImageBox("template", node, {0, -200, 200, 200});
        SceneNode& item = ImageBox("item", list, {0, 160, 200, 40});
        item.AddComponent<Ui::Toggle>();
        Box("label", item, {0, 0, 200, 40}).AddComponent<Ui::Text>().SetFont(Ui::FontAsset::FixedAdvance());
        dropdown->SetTemplate(&list);
        dropdown->AddOptions({"Low", "Mid", "High"});
    }

    // Call this only while a list is shown, since List() is dereferenced unchecked. Items come in
    // option order, so an index here is a dropdown value.
    std::vector<Ui::Toggle*> Items() const {
        std::vector<Ui::Toggle*> items;
        for (Ui::Toggle* t : dropdown->List()->GetComponentsInChildren<Ui::Toggle>()) items.push_back(t);
        return items;
    }

    Ui::Dropdown* dropdown = nullptr;
    Ui::Text* caption = nullptr;
};

TEST_F(DropdownTest, PickingAnItemSetsTheValueAndHidesTheList) {
    EXPECT_EQ(caption->GetText(), "Low");
    std::vector<int> values;
    auto c = dropdown->OnValueChanged().Connect([&](int v) { values.push_back(v); });
    SceneNode* shown = nullptr;
    auto s = dropdown->ListShown().Connect([&](SceneNode& list) { shown = &list; });

    // Submit acts on the selected node, so the dropdown has to be selected first.
    dropdown->Select();
    Ui::EventSystem::Instance().Submit();
    ASSERT_TRUE(dropdown->IsShown());
    EXPECT_EQ(shown, dropdown->List());
    const auto items = Items();  // the template's own item stays inactive
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0]->IsOn());
    EXPECT_EQ(items[2]->GetNode().GetComponentInChildren<Ui::Text>()->GetText(), "High");

    items[2]->SetIsOn(true);
    EXPECT_FALSE(dropdown->IsShown());
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(caption->GetText(), "High");
    EXPECT_EQ(values, (std::vector<int>{2}));

    // Cancelling closes the list without a pick: the value stays 2 and the signal does not fire,
    // as the final check of values shows.
    dropdown->Show();
    Ui::EventSystem::Instance().Cancel();
    EXPECT_FALSE(dropdown->IsShown());
    dropdown->SetValueSilently(7);  // clamped
    EXPECT_EQ(dropdown->Value(), 2);
    // Clearing is not silent: the value falls from 2 to 0 and the signal adds the 0, whereas the
    // silent set before it added nothing.
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_EQ(caption->GetText(), "");
    EXPECT_EQ(values, (std::vector<int>{2, 0}));
}

TEST_F(DropdownTest, WithoutATemplateNothingShowsAndTheGapIsLogged) {
    dropdown->SetTemplate(nullptr);
    dropdown->Show();
    EXPECT_FALSE(dropdown->IsShown());
    EXPECT_EQ(app.Log().Lines(LogLevel::Error),
              (std::vector<std::string>{"The dropdown 'quality' has no list template."}));
}

}  // namespace
}  // namespace Zelt::Engine::Test
