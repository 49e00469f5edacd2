#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HomeKeysFixture.h"
#include "engine/scene/Lifecycle.h"
#include "engine/testkit/UiNodes.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "core/text/TextTable.h"
#include "home/hub/HomeScene.h"

namespace Zelt::App::Home::Testing {
namespace {

using Type = HomeSelectableUIType;

// The home scene's own menu row on the shipped "Home" keys, English texts.
class HomeMenuRowTest : public HomeKeysFixture {
protected:
    HomeMenuRowTest() {
        {
            // Components wake once the row stands, as in the loaded scene.
            Engine::LifecycleBatch batch;
            menu = &BuildHomeMenuRow(Engine::Test::MakeCanvas("Canvas", 0));
        }
        app.StepFrames(2);
    }
    HomeButton& Button(Type type) const { return *menu->Find(type); }
    Type Focused() const {
        for (Type type : {Type::Dungeon, Type::Commission, Type::StyleEnhance, Type::CostumeChange, Type::History,
                          Type::Setting, Type::BGMSetting})
            if (Engine::Ui::EventSystem::Instance().CurrentSelected() == &Button(type).GetNode()) return type;
        return Type::None;
    }
    // The focus after each tap of key, starting where it is.
    std::vector<Type> Walk(const char* key, int taps) {
        std::vector<Type> seen;
        for (int i = 0; i < taps; ++i) {
            input.Tap(key);
            app.StepFrames(2);
            seen.push_back(Focused());
        }
        return seen;
    }

    HomeMenuView* menu = nullptr;
};

TEST_F(HomeMenuRowTest, LockedButtonsAreSkippedByTheKeysAndLookLocked) {
    const std::vector<Type> locked = {Type::Commission, Type::StyleEnhance, Type::CostumeChange, Type::History};
    struct Case {
        bool lock;
        std::vector<Type> right;  // from "Set out", one Right at a time (the last Right stays at the end)
        std::vector<Type> left;   // then back, one Left at a time
    };
    const std::vector<Case> cases = {
        {false,
         {Type::Commission, Type::StyleEnhance, Type::CostumeChange, Type::History, Type::Setting, Type::BGMSetting,
          Type::BGMSetting},
         {Type::Setting, Type::History, Type::CostumeChange, Type::StyleEnhance, Type::Commission, Type::Dungeon,
          Type::Dungeon}},
        {true, {Type::Setting, Type::BGMSetting, Type::BGMSetting}, {Type::Setting, Type::Dungeon, Type::Dungeon}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock ? "locked" : "open");
        menu->SetHomeButtonsLockStatus(c.lock);
        Button(Type::Dungeon).Selected(false);
        app.StepFrames(1);
        EXPECT_EQ(Walk("Keyboard/RightArrow", static_cast<int>(c.right.size())), c.right);
        EXPECT_EQ(Walk("Keyboard/LeftArrow", static_cast<int>(c.left.size())), c.left);
        for (Type type : locked) {
            HomeButton& button = Button(type);
            EXPECT_EQ(button.Interactable(), !c.lock) << static_cast<int>(type);
            const Engine::Color fill = button.GetNode().GetComponent<Engine::Ui::Image>()->GetColor();
            EXPECT_EQ(fill == HomeMenuView::k_lockedColor, c.lock) << static_cast<int>(type);
            EXPECT_EQ(button.Label->GetColor() == HomeMenuView::k_lockedTextColor, c.lock) << static_cast<int>(type);
        }
        // An open button keeps its own look.
        const Engine::Color open = Button(Type::Setting).GetNode().GetComponent<Engine::Ui::Image>()->GetColor();
        EXPECT_FALSE(open == HomeMenuView::k_lockedColor);
    }
}

}  // namespace
}  // namespace Zelt::App::Home::Testing

namespace Zelt::App::Home::Testing {
namespace {

TEST_F(HomeMenuRowTest, ALanguageChangeRelabelsTheOpenMenuWithTheDungeonButtonsOwnKey) {
    menu->SetupDungeonButtonText(true);
    const std::string english = Button(Type::Setting).Label->GetText();
    const std::string story = Button(Type::Dungeon).Label->GetText();
    auto change = Engine::LocaleService::SetLocaleAsync("ja");
    ASSERT_TRUE(app.StepUntil([&] { return change.IsDone(); }, 10));
    app.StepFrames(1);
    EXPECT_NE(Button(Type::Setting).Label->GetText(), english);
    EXPECT_NE(Button(Type::Dungeon).Label->GetText(), story);
    // Still the story key, not the plain dungeon one.
    EXPECT_EQ(Button(Type::Dungeon).Label->GetText(), TextTable::GetUIText("Home_DungeonStory"));
}

}  // namespace
}  // namespace Zelt::App::Home::Testing
